#include "ui/RoadForm.h"

#include "analysis/Table.h"
#include "analysis/Texts.h"
#include "ui/QtText.h"

#include <QShortcut>
#include <QVBoxLayout>

using namespace Analizator;

TRoadForm::TRoadForm(QWidget* owner, std::string_view expression, std::string_view variables,
                     std::string_view row)
    : TForm(owner) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringFromWindows1250(RoadTitle(variables, row)));
    resize(640, 320);
    if (owner != nullptr) {
        move(owner->geometry().topLeft() + QPoint(24, 24));
    }
    ListBox1 = new TListBox(this, 0);
    ListBox1->SetFont(FixedFont());
    ListBox1->SetItemHeight(14);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1);
    for (const std::string& line : DescribeRowRoad(expression, variables, row)) {
        ListBox1->Items.Add(line);
    }
    ListBox1->setFocus();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}
