/*
 * Turns the evaluation of one table row into readable lines and lists them in a window.
 * DescribeRowRoad puts the row's digits into the expression, lets FollowRoad hand over each
 * rewrite, and has StepLine word it. The lines stay in Windows-1250 throughout, so the Polish
 * literals pass through Words before they are joined to them; TStepsForm copies the finished lines
 * into its list.
 */
#include "Steps.h"

#include "Expression.h"
#include "QtText.h"
#include "Road.h"
#include "Table.h"

#include <QShortcut>
#include <QVBoxLayout>

#include <array>

namespace {

// The program's own words, as the Windows-1250 lines of the list.
std::string Words(std::u8string_view text) {
    return Windows1250FromQString(QStringFromUtf8(text));
}

// Stages are named by the operator they resolve.
std::string StageName(int stage) {
    static constexpr std::array<std::string_view, 8> Names{"~0", "~1", "zestawienie", "*",
                                                           "+",  "^",  ">",           "="};
    // Stages count from 1, so stage 4 reads index 3, "*"; a number outside 1 to 8 gives "?"
    // instead of reading past the array.
    if (stage < 1 || stage > static_cast<int>(Names.size())) {
        return "?";
    }
    return std::string(Names[static_cast<std::size_t>(stage - 1)]);
}

std::string Quoted(std::string_view text) {
    return Words(u8"„") + std::string(text) + Words(u8"”");
}

std::string StepLine(const TStep& step) {
    const std::string at = std::to_string(step.Position);
    std::string line;
    switch (step.Kind) {
    case TStepKind::Rule:
        line = "etap " + std::to_string(step.Stage) + " (" + StageName(step.Stage) +
               "): " + Quoted(step.Pattern) + Words(u8" zastąpione przez ") +
               Quoted(step.Replacement) + " od pozycji " + at;
        break;
    case TStepKind::Group:
        line = Words(u8"grupa od pozycji ") + at + Words(u8" zastąpiona wynikiem");
        break;
    case TStepKind::Marker:
        line = "znacznik " + Quoted("?") + " od pozycji " + at;
        break;
    }
    return line + ": " + step.Text;
}

} // namespace

std::vector<std::string> DescribeRowRoad(std::string_view expression, std::string_view variables,
                                         std::string_view row, const TRoadBudget& budget) {
    // The row begins with one digit per variable; the smaller size keeps a row shorter than that
    // whole.
    const std::string_view digits = row.substr(0, std::min(variables.size(), row.size()));
    const std::string substituted = SubstituteValues(expression, variables, digits);
    std::vector<std::string> lines{substituted};
    std::size_t bytes = 0;
    bool cut = false;
    FollowRoad(substituted, [&](const TStep& step) {
        // Every step costs a copy of the whole text: stop at the first one that would not fit.
        std::string line = StepLine(step);
        // The first line is the substituted expression, not a step, hence the minus one: with a
        // budget of 2 steps, the third call finds 3 lines and stops. The byte count covers step
        // lines alone.
        if (lines.size() - 1 >= budget.Steps || bytes + line.size() > budget.TextBytes) {
            cut = true;
            return false;
        }
        bytes += line.size();
        lines.push_back(std::move(line));
        return true;
    });
    if (cut) {
        // The result follows the digits and the separator; the bound keeps substr from throwing on
        // a row that ends sooner.
        const std::size_t resultAt = std::min(row.size(), digits.size() + RowSeparator.size());
        lines.push_back(Words(u8"dalsze kroki nie są pokazane (liczba pokazanych kroków: ") +
                        std::to_string(lines.size() - 1) +
                        "); wynik: " + std::string(row.substr(resultAt)));
    }
    // The row itself closes the list, whether or not steps were cut.
    lines.emplace_back(row);
    return lines;
}

TStepsForm::TStepsForm(QWidget* owner, std::string_view expression, std::string_view variables,
                       std::string_view row)
    : TForm(owner) {
    // Closing frees the form, so a pointer kept to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose, true);
    const std::string_view digits = row.substr(0, std::min(variables.size(), row.size()));
    setWindowTitle(QStringLiteral("Kroki wiersza ") + QStringFromWindows1250(digits));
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
