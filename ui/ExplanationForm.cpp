/*
 * Computes an explanation on a worker thread and shows it in a list box. The worker touches no
 * widgets: it gathers strings and posts them to Finish, which joins it and fills the list.
 */
#include "ui/ExplanationForm.h"

#include "analysis/Explanation.h"
#include "analysis/Texts.h"
#include "ui/QtText.h"

using namespace Analizator;

TExplanationForm::TExplanationForm(QWidget* owner, TExpressionForms forms, std::string variables)
    : TForm(owner) {
    setWindowTitle(QStringLiteral("Jak to policzono"));
    ListBox1 = MakeLinesWindow(this, QSize(720, 480), 32);
    Thread = std::thread([this, forms = std::move(forms), variables = std::move(variables)] {
        std::vector<std::string> lines;
        if (!forms.FromMinterms) {
            lines.push_back(ExpressionLabel + forms.Expression);
        }
        for (bool product : {false, true}) {
            if (product) {
                lines.emplace_back();
            }
            // The loop's reference to Lines keeps the temporary result alive, so its texts can be
            // moved out.
            for (TExplanationLine& line : ExplainMinimalForm(forms, variables, product).Lines) {
                lines.push_back(std::move(line.Text));
            }
        }
        // Queued, so Finish runs in the window's thread, where widgets may be changed.
        QMetaObject::invokeMethod(
            this, [this, lines = std::move(lines)]() mutable { Finish(std::move(lines)); },
            Qt::QueuedConnection);
    });
}

TExplanationForm::~TExplanationForm() {
    // The method has no way to stop: it ends within tenths of a second.
    if (Thread.joinable()) {
        // Closed before Finish ran: waiting keeps `this` valid for the worker, and Qt drops the
        // call still queued.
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
