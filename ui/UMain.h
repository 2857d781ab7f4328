// The main window: the expression field, the variable list with its check box, the button
// that starts a run, and the result list.
#pragma once

#include "analysis/Run.h"
#include "ui/Forms.h"
#include "ui/TableFile.h"

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TForm1 : public TForm {
public:
    TForm1();
    ~TForm1() override;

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
    // One run: Edit1.Text, CheckBox1.Checked and Edit2.Text read into the run's request, then
    // what StartRun returns written back (Edit2.Text, ListBox1.Items.Clear and Add). A table that
    // may take more than a few tens of milliseconds is made off the window's thread and added as it
    // comes, with ProgressBar1 over the lower edge of the list after a moment; a run still going is
    // cancelled first.
    void Analyze();
    // Esc: cancels a copy being made; else a save being written (no file is made, and a file
    // already there stays as it was); else a run still going (the rows made so far stay,
    // followed by one line that says after how many of how many rows it stopped).
    void OnCancel();
    // Whether a table is still being made, a copy of the list, or a file being written.
    bool IsRunning() const { return RunActive; }
    bool IsCopying() const { return CopyJob.Active; }
    bool IsSaving() const { return SaveJob.Active; }

    // Whether the list holds rows of its last run's table, or that table is still being
    // made; then the list's menu offers "Zapisz jako…".
    bool HoldsTable() const;
    // "Zapisz jako…": while the table is still being made, or another file is being written,
    // adds one line that says so and does nothing else. Otherwise asks AskFileName for a
    // file, takes its format from ChooseTableFileFormat, and returns at once, the file being
    // written off the window's thread: every row of the last run's table that the list holds
    // (of a stopped run the rows it kept), not the selection, and no line that is not a row,
    // such as why a run stopped or a message that came among the rows. Nothing is added to
    // the list once the file is written; a failure adds one line naming the file and the
    // cause, and leaves no file. A new run lets the save go on; closing the window stops it,
    // leaving no file.
    void SaveAs();
    // Whether line `line` of the list is a row of the last run's table (of a run still going,
    // one of the rows shown so far).
    bool IsTableRow(std::size_t line) const;
    // "Pokaż kroki": when line `line` is a row of the last run's table, opens at once a window
    // of its own (TRoadForm) with the road of that row alone, whatever else the list holds
    // and whether or not the run is still going; the main window goes on working meanwhile.
    void ShowRoad(std::size_t line);
    // "Postaci kanoniczne i siatka Karnaugha": while the list holds a table or one is being
    // made, opens at once a window of its own (TNormalFormsForm) with the forms of the last
    // run's expression over its variable list; on an empty list, the same window taking a
    // column by its minterms over the variables typed; the main window goes on working
    // meanwhile.
    void ShowForms();
    // Asks where to save: offers `filters` (separated by ";;", as QFileDialog takes them),
    // `selectedFilter` chosen at first, sets `selectedFilter` to the one chosen and returns
    // the name; an empty name saves nothing. The file dialog unless replaced.
    std::function<QString(const QString& filters, QString& selectedFilter)> AskFileName;

    // Shows rows done of all rows during a long run, copy or save.
    QProgressBar* ProgressBar1;
    // While a table is still arriving, shows the window's own last line (a refused save or
    // paste), which would be lost among the rows; the list gets it after the table's end.
    QLabel* Label3;

    // Adds one of the window's own lines to the list; while a table is still arriving, shows
    // it on Label3 and holds it until the table ends, then adds it after the table's last
    // line. Never a row of the table, so never saved with it.
    void Say(const std::string& line);

private:
    void StopRun();
    // Adds the lines held during the run that has ended, and hides Label3.
    void ShowHeldLines();
    void ReceiveRows(std::uint64_t run, Analizator::TRowBlock&& rows);
    void FinishRun(std::uint64_t run, const Analizator::TTableSummary& summary);
    void ShowArrivedRows();
    void ShowProgressSoon(std::uint64_t run);
    // Copies lines of the list to the clipboard; a big copy is made off the window's thread.
    void StartCopy(std::vector<TLineRange> ranges);
    void FinishCopy(std::uint64_t copy, TClipboardText&& text);
    void TakeCopy(TClipboardText&& text);
    void StartSave(const QString& fileName, Analizator::TTableFormat format);
    void FinishSave(std::uint64_t save, const TTableFileResult& result);
    // A copy or a save made off the window's thread: its thread, what it is told and what it
    // tells, and the number that its posted result carries, so that the result of a job
    // stopped meanwhile is dropped.
    struct TListJob {
        std::thread Thread;
        std::atomic<bool> Cancel{false};
        std::atomic<std::uint64_t> Progress{0};
        std::uint64_t Number = 0;
        std::uint64_t Total = 0;
        bool Active = false;
        // Whether it has gone on long enough to show the progress bar.
        bool Shown = false;
    };
    // Starts a job of `total` units whose thread the caller then starts; returns its number.
    // After a moment the progress bar shows it.
    std::uint64_t BeginJob(TListJob& job, std::uint64_t total);
    // Cancels the job's thread if it runs and waits for it; what it posted is dropped.
    void StopJob(TListJob& job);
    // Shows on ProgressBar1 the copy, else the save, else the run, the one that Esc stops,
    // once one of them has gone on for a moment; hides it when none is going.
    void UpdateProgress();
    // Records the list's lines from `first` up to `end` as rows of the table.
    void NoteTableRows(std::size_t first, std::size_t end);
    std::uint64_t TableRowsShown() const;

    // ListBox1.Items.Add: one line, and a block of the table's rows, noted as such.
    void AddLine(std::string_view line);
    void AddLines(Analizator::TRowBlock&& rows);
    // Adds the line that says why the run's table stopped short, if it did.
    void AddEndLine(const Analizator::TTableSummary& summary);

    std::unique_ptr<Analizator::TBackgroundTable> Producer;
    // Rows of a run that was stopped may still be on their way; they carry its number.
    std::uint64_t RunNumber = 0;
    bool RunActive = false;
    bool RunShown = false;
    std::uint64_t RowsTotal = 0;
    std::size_t VariableCount = 0;
    // The job of the last run that made a table, and the lines of the list that are rows of
    // its table: other lines may come among them, such as a refused paste.
    std::string RunExpression;
    std::string RunVariables;
    std::vector<TLineRange> TableRows;
    TListJob CopyJob;
    TListJob SaveJob;
    QString SaveName;
    // The dialog starts where the last save went, in its format.
    QString LastSaveName;
    QString LastSaveFilter;
    // Updates ProgressBar1 while a copy or a save goes on.
    QTimer* ProgressTimer;
    std::vector<std::string> HeldLines;
    // Rows that arrived since the list was last updated.
    std::vector<Analizator::TRowBlock> Arrived;
    bool UpdatePending = false;
    bool Draining = false;
};

// The one main window, while it exists.
extern TForm1* Form1;
