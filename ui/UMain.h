// The main window: the expression field, the variable list with its check box, the button
// that starts a run, and the result list.
#pragma once

#include "Forms.h"
#include "Run.h"

class TForm1 : public TForm, private TRunControls {
public:
    TForm1();

    TLabel* Label1;
    TLabel* Label2;
    TButton* Button1;
    TListBox* ListBox1;
    TEdit* Edit1;
    TEdit* Edit2;
    TCheckBox* CheckBox1;

    // Click of Button1 (mouse, Enter, Alt+U): starts a run.
    void OnAnalyze();
    // Creation of the window: sets the operator hint of Edit1.
    void F1Create();
    // One run: from Edit1, CheckBox1 and Edit2 to the lines of ListBox1.
    void Analyze();

private:
    std::string ReadExpression() override;
    bool ReadVariablesTypedByHand() override;
    std::string ReadVariables() override;
    void WriteVariables(const std::string& variables) override;
    void ClearLines() override;
    void AddLine(std::string_view line) override;
};

// The one main window, while it exists.
extern TForm1* Form1;
