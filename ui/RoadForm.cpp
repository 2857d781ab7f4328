/*
 * Fills a window with the step lines that DescribeRowRoad makes for one table row, all of them in
 * the constructor, before the window can be shown.
 */
#include "ui/RoadForm.h"

#include "analysis/Table.h"
#include "analysis/Texts.h"
#include "ui/QtText.h"

using namespace Analizator;

TRoadForm::TRoadForm(QWidget* owner, std::string_view expression, std::string_view variables,
                     std::string_view row)
    : TForm(owner) {
    setWindowTitle(QStringFromWindows1250(RoadTitle(variables, row)));
    ListBox1 = MakeLinesWindow(this, QSize(640, 320), 24);
    for (const std::string& line : DescribeRowRoad(expression, variables, row)) {
        ListBox1->Items.Add(line);
    }
}
