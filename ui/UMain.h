// The main window: the expression field, the variable list with its check box, the button
// that starts a run, and the result list.
#pragma once

#include "Forms.h"
#include "Run.h"

#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

class TForm1 : public TForm, private TRunControls {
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
    // One run: from Edit1, CheckBox1 and Edit2 to the lines of ListBox1. A table that may
    // take more than a few tens of milliseconds is made off the window's thread and added as
    // it comes, with ProgressBar1 over the lower edge of the list after a moment; a run still
    // going is cancelled first.
    void Analyze();
    // Esc: cancels a run still going (the rows made so far stay, followed by one line that
    // says after how many of how many rows it stopped), or a copy being made.
    void OnCancel();
    // Whether a table is still being made, or a copy of the list.
    bool IsRunning() const { return RunActive; }
    bool IsCopying() const { return CopyActive; }

    // Shows rows done of all rows during a long run or copy.
    QProgressBar* ProgressBar1;

private:
    void StopRun();
    void ReceiveRows(std::uint64_t run, TRowBlock&& rows);
    void FinishRun(std::uint64_t run, const TTableSummary& summary);
    void ShowArrivedRows();
    void ShowProgressSoon(std::uint64_t run);
    // Copies lines of the list to the clipboard; a big copy is made off the window's thread.
    void StartCopy(std::vector<TLineRange> ranges);
    void StopCopy();
    void FinishCopy(std::uint64_t copy, TClipboardText&& text);

    std::string ReadExpression() override;
    bool ReadVariablesTypedByHand() override;
    std::string ReadVariables() override;
    void WriteVariables(const std::string& variables) override;
    void ClearLines() override;
    void AddLine(std::string_view line) override;
    void AddLines(TRowBlock&& rows) override;

    std::unique_ptr<TBackgroundTable> Producer;
    // Rows of a run that was stopped may still be on their way; they carry its number.
    std::uint64_t RunNumber = 0;
    bool RunActive = false;
    std::uint64_t RowsTotal = 0;
    std::size_t VariableCount = 0;
    std::thread Copier;
    std::atomic<bool> CopyCancel{false};
    std::atomic<std::uint64_t> CopyProgress{0};
    std::uint64_t CopyNumber = 0;
    bool CopyActive = false;
    QTimer* CopyTimer;
    // Rows that arrived since the list was last updated.
    std::vector<TRowBlock> Arrived;
    bool UpdatePending = false;
    bool Draining = false;
};

// The one main window, while it exists.
extern TForm1* Form1;
