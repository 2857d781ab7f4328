// The window that shows how the minimal forms of one expression are found, step by step.
#pragma once

#include "analysis/NormalForms.h"
#include "ui/Forms.h"

#include <string>
#include <thread>

// A window of its own, owned by `owner` and deleted once closed, titled "Jak to policzono",
// that lists in the fixed-pitch font, where they can be selected and copied, the expression
// (unless its column was typed as minterms), then the lines of ExplainMinimalForm for the
// minimal sum of `forms` over `variables` and, after an empty line, for the minimal product;
// made off the window's thread. Esc closes it; closing waits for the making, at most a few
// tenths of a second at eight variables.
class TExplanationForm : public TForm {
public:
    TExplanationForm(QWidget* owner, Analizator::TExpressionForms forms, std::string variables);
    ~TExplanationForm() override;

    TListBox* ListBox1;
    // Whether the lines are still being made.
    bool IsMaking() const { return Making; }

private:
    void Finish(std::vector<std::string>&& lines);

    std::thread Thread;
    bool Making = true;
};
