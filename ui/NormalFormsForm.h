// The window with the canonical and minimal forms of every expression of the last run, and
// the Karnaugh map of one of them.
#pragma once

#include "analysis/Comparison.h"
#include "analysis/NormalForms.h"
#include "ui/Forms.h"
#include "ui/KarnaughMap.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The expressions that the forms window's chooser offers, each named (by its first 80
// characters) only when the chooser shows it: a run may have tens of thousands of them.
class TExpressionNames final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // Offers the expressions of `report`, which must outlive the offer; null offers none.
    void Offer(const Analizator::TFormsReport* report);
    int rowCount(const QModelIndex& parent = {}) const override;
    // An expression's name for the display and edit roles; nothing for any other.
    QVariant data(const QModelIndex& index, int role) const override;
    // How many names have been made since the last offer.
    std::size_t NamesMade() const { return Made; }

private:
    const Analizator::TFormsReport* Report = nullptr;
    mutable std::size_t Made = 0;
};

// A window of its own, owned by `owner` and deleted once closed, titled "Postaci kanoniczne i
// siatka Karnaugha". It makes the forms of `expression` over `variables` (the last run's
// texts, Windows-1250) off the window's thread and then lists, for each expression, the lines
// of DescribeForms in ListBox1 (each minimal form with its proof), where they can be selected
// and copied; for two or more ';'-separated expressions the list opens with the lines of
// CompareExpressions (each part after the first against the first, with the same don't-cares)
// and an empty line, and ends with an empty line and the shared minimal form's lines
// (MakeSharedReport, SharedReportLines), both made on the same thread with the forms. ComboBox1
// chooses the expression whose Karnaugh map KarnaughMap1 draws (2 to 6 variables; otherwise Label1
// says why there is no map) and ComboBox2 whose groups it draws: the minimal sum's, around the 1s,
// or the minimal product's, around the 0s. Edit1 ("Obojętne:") takes the don't-care rows,
// as row numbers ("2, 7, 12-15") or as an expression over the variables, where it gives 1;
// Enter makes the forms anew with them (Label1 says what is wrong with a faulty entry). A
// click on a cell of the map cycles it 0 -> 1 -> X for the map on screen alone, whose groups
// then are those of that function. Button1 ("Zapisz siatkę…", also in the map's context
// menu) saves the map shown, enabled while one is drawn. Button2 ("Jak to policzono") shows
// the method step by step for the expression ComboBox1 chooses (ShowExplanation). While the
// forms are being made Label1 says so and Esc stops them; otherwise Esc closes the window.
// Closing it stops the making within milliseconds.
class TNormalFormsForm : public TForm {
public:
    TNormalFormsForm(QWidget* owner, std::string expression, std::string variables,
                     Analizator::TFormsOptions options = {});
    // The window on no run: Edit2 ("Zmienne:", at first `variables`) and Edit3 ("Mintermy:",
    // row numbers) give the column whose forms Enter makes.
    TNormalFormsForm(QWidget* owner, std::string variables);
    ~TNormalFormsForm() override;

    TListBox* ListBox1;
    QComboBox* ComboBox1;
    // ComboBox1's model.
    TExpressionNames* ExpressionNames;
    QComboBox* ComboBox2;
    QLabel* Label1;
    TKarnaughMap* KarnaughMap1;
    QLineEdit* Edit1;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    TButton* Button1;
    TButton* Button2;

    // Whether the forms are still being made.
    bool IsMaking() const { return Making; }
    // Esc: stops the making at once (ListBox1 then says that it stopped; the thread ends
    // within milliseconds), or closes the window.
    void OnCancel();
    // The report once made.
    const Analizator::TFormsReport& Report() const { return Forms; }
    // Enter in a field: reads the fields and makes the forms anew; false, with Label1 saying
    // why, when a field cannot be read.
    bool Remake();

    // "Zapisz siatkę…": while a map is drawn and no map is being saved, asks AskFileName for
    // a file, takes its format from ChooseMapFileFormat and returns at once, the map shown
    // (after any clicks), with its groups and the line below it, being written off the
    // window's thread by WriteWholeFile. Nothing is said once the file is written; a failure
    // adds one line to ListBox1 naming the file and the cause (SaveFailedLine) and leaves no
    // file. Closing the window waits for the write.
    void SaveMap();
    bool IsSaving() const { return Saving; }

    // "Jak to policzono": for the expression ComboBox1 chooses, with forms and 2 to 8
    // variables (otherwise Button2 is greyed), opens a TExplanationForm of its own.
    void ShowExplanation();
    // Asks where to save: offers `filters` (separated by ";;"), `selectedFilter` chosen at
    // first, sets `selectedFilter` to the one chosen and returns the name; an empty name
    // saves nothing. The file dialog, titled "Zapisz siatkę", unless replaced.
    std::function<QString(const QString& filters, QString& selectedFilter)> AskFileName;

private:
    void Build();
    void Start();
    // The report and its lines, made off the window's thread.
    void Finish(Analizator::TFormsReport&& report, std::vector<Analizator::TRowBlock>&& lines);
    void ShowMap(int expression);
    void ShowMapGroups();
    void CycleCell(std::uint32_t row);
    void StopMaking();
    void FinishSaveMap(const QString& fileName, const QString& failure);
    void OfferMapSave();
    void OfferExplanation();

    std::string Expression;
    std::string Variables;
    bool FromMinterms = false;
    std::vector<std::uint32_t> Minterms;
    Analizator::TFormsOptions Options;
    Analizator::TFormsReport Forms;
    // The function the map shows, which clicks change.
    std::vector<bool> MapColumn;
    std::vector<bool> MapDontCare;
    // The line below the map shown, which a saved map carries.
    std::string MapCaption;
    int MapExpression = -1;
    std::thread Thread;
    std::atomic<bool> Cancel{false};
    bool Making = false;
    // "Zapisz siatkę…" in the map's context menu.
    QAction* SaveMapAction = nullptr;
    std::thread SaveThread;
    bool Saving = false;
    // The dialog starts where this window's last map went, in its format.
    QString LastMapName;
    QString LastMapFilter;
};
