#include "ui/ExplanationForm.h"

#include "analysis/Explanation.h"
#include "analysis/Texts.h"
#include "ui/QtText.h"

#include <QShortcut>
#include <QVBoxLayout>

using namespace Analizator;

TExplanationForm::TExplanationForm(QWidget* owner, TExpressionForms forms, std::string variables)
    : TForm(owner) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("Jak to policzono"));
    resize(720, 480);
    if (owner != nullptr) {
        move(owner->geometry().topLeft() + QPoint(32, 32));
    }
    ListBox1 = new TListBox(this, 0);
    ListBox1->SetFont(FixedFont());
    ListBox1->SetItemHeight(14);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1);
    ListBox1->setFocus();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    Thread = std::thread([this, forms = std::move(forms), variables = std::move(variables)] {
        std::vector<std::string> lines;
        if (!forms.FromMinterms) {
            lines.push_back(ExpressionLabel + forms.Expression);
        }
        for (bool product : {false, true}) {
            if (product) {
                lines.emplace_back();
            }
            for (TExplanationLine& line : ExplainMinimalForm(forms, variables, product).Lines) {
                lines.push_back(std::move(line.Text));
            }
        }
        QMetaObject::invokeMethod(
            this, [this, lines = std::move(lines)]() mutable { Finish(std::move(lines)); },
            Qt::QueuedConnection);
    });
}

TExplanationForm::~TExplanationForm() {
    // The method has no way to stop: it ends within tenths of a second.
    if (Thread.joinable()) {
        Thread.join();
    }
}

void TExplanationForm::Finish(std::vector<std::string>&& lines) {
    // The thread's last act was to post this.
    Thread.join();
    Making = false;
    for (const std::string& line : lines) {
        ListBox1->Items.Add(line);
    }
}
