// The window with the canonical and minimal forms of every expression of the last run, and
// the Karnaugh map of one of them.
#pragma once

#include "Forms.h"
#include "KarnaughMap.h"
#include "NormalForms.h"

#include <QComboBox>

#include <atomic>
#include <string>
#include <thread>

// A window of its own, owned by `owner` and deleted once closed, titled "Postaci kanoniczne i
// siatka Karnaugha". It makes the forms of `expression` over `variables` (the last run's
// texts, Windows-1250) off the window's thread and then lists, for each expression, the lines
// of DescribeForms in ListBox1, where they can be selected and copied; ComboBox1 chooses the
// expression whose Karnaugh map KarnaughMap1 draws with its minimal form's products as groups
// (2 to 6 variables; otherwise Label1 says why there is no map). While the forms are being
// made Label1 says so and Esc stops them; otherwise Esc closes the window. Closing it stops
// the making within milliseconds.
class TNormalFormsForm : public TForm {
public:
    TNormalFormsForm(QWidget* owner, std::string expression, std::string variables,
                     TFormsOptions options = {});
    ~TNormalFormsForm() override;

    TListBox* ListBox1;
    QComboBox* ComboBox1;
    QLabel* Label1;
    TKarnaughMap* KarnaughMap1;

    // Whether the forms are still being made.
    bool IsMaking() const { return Making; }
    // Esc: stops the making at once (ListBox1 then says that it stopped; the thread ends
    // within milliseconds), or closes the window.
    void OnCancel();
    // The report once made.
    const TFormsReport& Report() const { return Forms; }

private:
    void Finish(TFormsReport&& report);
    void ShowMap(int expression);
    void StopMaking();

    std::string Variables;
    TFormsReport Forms;
    std::thread Thread;
    std::atomic<bool> Cancel{false};
    bool Making = false;
};
