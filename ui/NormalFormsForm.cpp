#include "ui/NormalFormsForm.h"

#include "analysis/Explanation.h"
#include "analysis/SharedReport.h"
#include "analysis/Texts.h"
#include "ui/ExplanationForm.h"
#include "ui/FileDialog.h"
#include "ui/MapFile.h"
#include "ui/Messages.h"
#include "ui/TableFile.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListView>
#include <QProxyStyle>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

using namespace Analizator;

namespace {

// Lines go to the list in blocks of about this size: a block's offsets are 32 bits.
constexpr std::size_t LineBlockBytes = std::size_t{64} << 20;
// A chooser of up to this many expressions is as wide as its longest name, which takes
// every name to measure.
constexpr int MeasuredNames = 256;

// The comparison's lines and an empty line (or its one line where it was refused, as for want
// of memory), then the lines of DescribeForms for every expression of a complete report, an
// empty line between two, then an empty line and the shared form's lines where there are
// any; fewer once `cancel` is set.
std::vector<TRowBlock> FormsLines(const TComparison& comparison, const TFormsReport& report,
                                  const TFormsWanted& wanted,
                                  const std::vector<std::string>& shared,
                                  const std::atomic<bool>& cancel) {
    std::vector<TRowBlock> blocks(1);
    switch (comparison.End) {
    case TComparisonEnd::Complete:
        for (const TPartComparison& part : comparison.Parts) {
            blocks.back().AppendLine(part.Line);
        }
        if (!comparison.Parts.empty()) {
            blocks.back().AppendLine("");
        }
        break;
    case TComparisonEnd::Faulty:
    case TComparisonEnd::TooLarge:
    case TComparisonEnd::OutOfMemory:
        blocks.back().AppendLine(comparison.Line);
        blocks.back().AppendLine("");
        break;
    case TComparisonEnd::OnePart:
    case TComparisonEnd::Cancelled:
        break;
    }
    for (std::size_t i = 0; i < report.Expressions.size() && !cancel; ++i) {
        if (blocks.back().Bytes().size() > LineBlockBytes) {
            blocks.emplace_back();
        }
        if (i > 0) {
            blocks.back().AppendLine("");
        }
        for (const std::string& line : DescribeForms(report.Expressions[i], true, wanted)) {
            blocks.back().AppendLine(line);
        }
    }
    if (!shared.empty() && !cancel) {
        blocks.back().AppendLine("");
        for (const std::string& line : shared) {
            blocks.back().AppendLine(line);
        }
    }
    return blocks;
}

// A style whose chooser of many names opens as a list under it, which shows the names of
// its rows in view, rather than as a popup over it, which is first made as wide as the widest
// of all the names.
class TManyNamesStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (const auto* chooser = qobject_cast<const QComboBox*>(widget);
            hint == SH_ComboBox_Popup && chooser != nullptr && chooser->count() > MeasuredNames) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void TExpressionNames::Offer(const TFormsReport* report) {
    beginResetModel();
    Report = report;
    Made = 0;
    endResetModel();
}

int TExpressionNames::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || Report == nullptr
               ? 0
               : static_cast<int>(std::min<std::size_t>(Report->Expressions.size(), INT_MAX));
}

QVariant TExpressionNames::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() ||
        index.row() >= rowCount()) {
        return {};
    }
    ++Made;
    const TExpressionForms& forms = Report->Expressions[static_cast<std::size_t>(index.row())];
    if (forms.FromMinterms) {
        return QStringLiteral("mintermy");
    }
    // A long expression is named by its beginning.
    const std::string_view shown = std::string_view(forms.Expression).substr(0, 80);
    return QStringFromWindows1250(shown) +
           (forms.Expression.size() > shown.size() ? QStringLiteral("…") : QString());
}

TNormalFormsForm::TNormalFormsForm(QWidget* owner, std::string expression, std::string variables,
                                   TFormsOptions options)
    : TForm(owner), Expression(std::move(expression)), Variables(std::move(variables)),
      Options(std::move(options)) {
    Options.Wanted.Proof = true;
    Options.Wanted.ProofProduct = true;
    Build();
    Start();
}

TNormalFormsForm::TNormalFormsForm(QWidget* owner, std::string variables)
    : TForm(owner), Variables(std::move(variables)), FromMinterms(true) {
    Options.Wanted.Proof = true;
    Options.Wanted.ProofProduct = true;
    Build();
    Label1->setText(QStringFromWindows1250(MintermsPromptLabel()));
    Edit3->setFocus();
}

void TNormalFormsForm::Build() {
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("Postaci kanoniczne i siatka Karnaugha"));
    resize(620, 640);
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().topLeft() + QPoint(32, 32));
    }
    ListBox1 = new TListBox(this, 0);
    ListBox1->SetFont(FixedFont());
    ListBox1->SetItemHeight(14);
    ComboBox1 = new QComboBox(this);
    ExpressionNames = new TExpressionNames(ComboBox1);
    ComboBox1->setModel(ExpressionNames);
    // The list of names lays out one row like every other, not each of tens of thousands.
    if (auto* names = qobject_cast<QListView*>(ComboBox1->view())) {
        names->setUniformItemSizes(true);
    }
    auto* style = new TManyNamesStyle();
    style->setParent(ComboBox1);
    ComboBox1->setStyle(style);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMaximumWidth(420);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItem(QStringLiteral("grupy postaci alternatywnej (jedynki)"));
    ComboBox2->addItem(QStringLiteral("grupy postaci koniunkcyjnej (zera)"));
    Button1 = new TButton(this, 1);
    Button1->SetCaption(u8"Zapisz &siatkę…");
    Button1->OnClick = [this] { SaveMap(); };
    Button2 = new TButton(this, 2);
    Button2->SetCaption(u8"&Jak to policzono");
    Button2->OnClick = [this] { ShowExplanation(); };
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    KarnaughMap1 = new TKarnaughMap(this);
    KarnaughMap1->OnCellClicked = [this](std::uint32_t row) { CycleCell(row); };
    AskFileName = [this](const QString& filters, QString& selectedFilter) {
        return AskSaveFileName(this, QStringFromUtf8(u8"Zapisz siatkę"), LastMapName, filters,
                               selectedFilter);
    };
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(KarnaughMap1);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Base);
    // The map's menu, on the map and on the room around it.
    SaveMapAction = new QAction(QStringFromUtf8(u8"Zapisz siatkę…"), this);
    connect(SaveMapAction, &QAction::triggered, this, [this] { SaveMap(); });
    KarnaughMap1->addAction(SaveMapAction);
    scroll->addAction(SaveMapAction);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    const auto field = [this, layout](const QString& label, QLineEdit*& edit) {
        auto* row = new QHBoxLayout();
        edit = new QLineEdit(this);
        auto* caption = new QLabel(label, this);
        caption->setBuddy(edit);
        row->addWidget(caption);
        row->addWidget(edit, 1);
        layout->addLayout(row);
        connect(edit, &QLineEdit::returnPressed, this, [this] { Remake(); });
    };
    if (FromMinterms) {
        field(QStringLiteral("&Zmienne:"), Edit2);
        Edit2->setText(QStringFromWindows1250(Variables));
        field(QStringLiteral("&Mintermy:"), Edit3);
    }
    field(QStringLiteral("&Obojętne:"), Edit1);
    Edit1->setPlaceholderText(QStringLiteral("numery wierszy (2, 7, 12-15) albo wyrażenie"));
    layout->addWidget(ListBox1, 2);
    auto* chooser = new QHBoxLayout();
    auto* caption = new QLabel(QStringLiteral("Siatka Karnaugha wyrażenia:"), this);
    caption->setBuddy(ComboBox1);
    chooser->addWidget(caption);
    chooser->addWidget(ComboBox1, 1);
    layout->addLayout(chooser);
    // On a row of its own: beside the expressions it would widen the window past a small screen.
    auto* groups = new QHBoxLayout();
    groups->addWidget(ComboBox2);
    groups->addStretch(1);
    groups->addWidget(Button2);
    groups->addWidget(Button1);
    layout->addLayout(groups);
    layout->addWidget(Label1);
    layout->addWidget(scroll, 3);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowMap(index); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ShowMapGroups(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { OnCancel(); });
    ComboBox1->setEnabled(false);
    OfferMapSave();
    OfferExplanation();
}

void TNormalFormsForm::Start() {
    ListBox1->Items.Clear();
    ComboBox1->blockSignals(true);
    ExpressionNames->Offer(nullptr);
    ComboBox1->blockSignals(false);
    ComboBox1->setEnabled(false);
    Forms = {};
    MapExpression = -1;
    KarnaughMap1->SetGrid({});
    OfferMapSave();
    OfferExplanation();
    Label1->setText(QStringFromWindows1250(FormsMakingLabel()));
    Cancel = false;
    Making = true;
    Thread = std::thread([this, expression = Expression, variables = Variables, minterms = Minterms,
                          fromMinterms = FromMinterms, options = Options]() mutable {
        options.Cancel = &Cancel;
        TFormsReport report = fromMinterms ? MakeFormsOfMinterms(variables, minterms, options)
                                           : MakeForms(expression, variables, options);
        std::vector<TRowBlock> lines;
        if (report.End == TFormsEnd::Complete) {
            // A column typed by its minterms is one expression: nothing to compare or share.
            TComparison comparison;
            std::vector<std::string> shared;
            if (report.Expressions.size() > 1 && !Cancel) {
                comparison = CompareExpressions(expression, variables, options);
                TMinimizeOptions minimize = options.Minimize;
                minimize.Cancel = &Cancel;
                const TSharedReport made = MakeSharedReport(
                    report, variables.size(), options.DontCare, true, false, minimize);
                if (made.Sum.End != TSharedEnd::Cancelled) {
                    shared = SharedReportLines(made, variables, true);
                }
            }
            lines = FormsLines(comparison, report, options.Wanted, shared, Cancel);
        }
        QMetaObject::invokeMethod(
            this,
            [this, report = std::move(report), lines = std::move(lines)]() mutable {
                Finish(std::move(report), std::move(lines));
            },
            Qt::QueuedConnection);
    });
    ListBox1->setFocus();
}

bool TNormalFormsForm::Remake() {
    // Nothing changes until every field is read.
    const std::string variables = FromMinterms ? Windows1250FromQString(Edit2->text()) : Variables;
    std::vector<std::uint32_t> minterms;
    const auto refuse = [this](const std::string& error) {
        Label1->setText(QStringFromWindows1250(error));
        return false;
    };
    const std::size_t n = variables.size();
    if (n > FormsVariableLimit) {
        return refuse(MakeFormsOfMinterms(variables, {}).Line);
    }
    std::string error;
    if (FromMinterms && !ParseRowList(Windows1250FromQString(Edit3->text()), n, minterms, error)) {
        return refuse(error);
    }
    const std::string free = Windows1250FromQString(Edit1->text());
    std::vector<bool> dontCare;
    if (free.find_first_not_of(" \t") != std::string::npos) {
        std::vector<std::uint32_t> rows;
        // Digits, ranges and separators alone are row numbers; anything else an expression.
        if (free.find_first_not_of("0123456789,;- \t") == std::string::npos) {
            if (!ParseRowList(free, n, rows, error)) {
                return refuse(error);
            }
            dontCare.assign(std::size_t{1} << n, false);
            for (std::uint32_t row : rows) {
                dontCare[row] = true;
            }
        } else if (!DontCaresWhere(free, variables, dontCare, error)) {
            return refuse(error);
        }
    }
    // A row cannot be 1 and free at once: say which, as the command line does.
    if (const std::optional<std::uint32_t> both = MintermThatIsDontCare(minterms, dontCare)) {
        return refuse(MintermAndDontCareLine(*both));
    }
    Options.DontCare = std::move(dontCare);
    Variables = variables;
    Minterms = std::move(minterms);
    StopMaking();
    Start();
    return true;
}

TNormalFormsForm::~TNormalFormsForm() {
    StopMaking();
    // A map's file is a few kilobytes: it is written whole rather than left half made.
    if (SaveThread.joinable()) {
        SaveThread.join();
    }
    // The report goes before the chooser that offers it.
    ExpressionNames->Offer(nullptr);
}

// Asks the thread to stop and blocks until it has. Finish uses it too, when the thread has already
// posted its report and the wait is short.
void TNormalFormsForm::StopMaking() {
    if (Thread.joinable()) {
        Cancel = true;
        Thread.join();
    }
    Making = false;
}

void TNormalFormsForm::OnCancel() {
    if (!Making) {
        close();
        return;
    }
    // The thread sees the flag within milliseconds; it is joined when its last post comes,
    // so that Esc never waits for it.
    Cancel = true;
    Making = false;
    ListBox1->Items.Add(FormsCancelledLine());
    Label1->setText(QStringFromWindows1250(FormsStoppedLabel()));
}

void TNormalFormsForm::Finish(TFormsReport&& report, std::vector<TRowBlock>&& lines) {
    if (!Making) {
        // Stopped by Esc, or made anew: the thread's last act was to post this.
        if (Thread.joinable()) {
            Thread.join();
        }
        return;
    }
    // The thread's last act was to post this.
    StopMaking();
    Forms = std::move(report);
    if (Forms.End != TFormsEnd::Complete) {
        ListBox1->Items.Add(Forms.Line);
        Label1->setText(QStringLiteral(""));
        return;
    }
    for (TRowBlock& block : lines) {
        ListBox1->Items.AddBlock(std::move(block));
    }
    // Many names are not measured: the chooser takes the width the window gives it.
    ComboBox1->setSizeAdjustPolicy(Forms.Expressions.size() <= MeasuredNames
                                       ? QComboBox::AdjustToContents
                                       : QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->blockSignals(true);
    ExpressionNames->Offer(&Forms);
    ComboBox1->blockSignals(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(Forms.Expressions.size() > 1);
    ShowMap(0);
}

void TNormalFormsForm::ShowMap(int expression) {
    if (Making || expression < 0 ||
        static_cast<std::size_t>(expression) >= Forms.Expressions.size()) {
        return;
    }
    const TExpressionForms& forms = Forms.Expressions[static_cast<std::size_t>(expression)];
    MapExpression = expression;
    MapColumn = forms.Column;
    MapDontCare = DontCareColumn(forms);
    ShowMapGroups();
    OfferExplanation();
}

void TNormalFormsForm::OfferExplanation() {
    const bool chosen = !Making && MapExpression >= 0 &&
                        static_cast<std::size_t>(MapExpression) < Forms.Expressions.size() &&
                        Forms.Expressions[static_cast<std::size_t>(MapExpression)].Missing.empty();
    Button2->setEnabled(chosen && Variables.size() >= ExplanationLeastVariables &&
                        Variables.size() <= ExplanationMostVariables);
}

void TNormalFormsForm::ShowExplanation() {
    if (!Button2->isEnabled()) {
        return;
    }
    auto* explanation = new TExplanationForm(
        this, Forms.Expressions[static_cast<std::size_t>(MapExpression)], Variables);
    explanation->show();
}

void TNormalFormsForm::ShowMapGroups() {
    if (Making || MapExpression < 0) {
        return;
    }
    TFormsMap map =
        MakeChangedFormsMap(Forms.Expressions[static_cast<std::size_t>(MapExpression)], Variables,
                            ComboBox2->currentIndex() == 1 ? TMapGroups::Zeros : TMapGroups::Ones,
                            MapColumn, MapDontCare);
    KarnaughMap1->SetGrid(std::move(map.Grid));
    MapCaption = std::move(map.Caption);
    Label1->setText(QStringFromWindows1250(MapCaption));
    KarnaughMap1->resize(KarnaughMap1->sizeHint());
    OfferMapSave();
}

void TNormalFormsForm::OfferMapSave() {
    const bool offered = KarnaughMap1->HasMap() && !Saving;
    Button1->setEnabled(offered);
    SaveMapAction->setEnabled(offered);
    // Without a map there is no map's menu; while one is saved, its entry is greyed.
    for (QObject* object : SaveMapAction->associatedObjects()) {
        if (auto* area = qobject_cast<QWidget*>(object)) {
            area->setContextMenuPolicy(KarnaughMap1->HasMap() ? Qt::ActionsContextMenu
                                                              : Qt::NoContextMenu);
        }
    }
}

void TNormalFormsForm::SaveMap() {
    if (!KarnaughMap1->HasMap() || Saving) {
        return;
    }
    // What is shown now is saved, whatever the clicks change while the dialog is open.
    const TFormsMap map{KarnaughMap1->Shown(), MapCaption};
    const QStringList filters = MapFileFilters();
    QString filter = filters.contains(LastMapFilter) ? LastMapFilter : filters.front();
    QString fileName = AskFileName(filters.join(QStringLiteral(";;")), filter);
    // The dialog may have closed the window's forms anew meanwhile, or a save begun.
    if (fileName.isEmpty() || Saving) {
        return;
    }
    const TMapFileFormat format = ChooseMapFileFormat(fileName, filter);
    LastMapName = fileName;
    LastMapFilter = filter;
    std::string text = MapFileText(map, format);
    if (SaveThread.joinable()) {
        SaveThread.join();
    }
    Saving = true;
    OfferMapSave();
    SaveThread = std::thread([this, fileName, text = std::move(text)] {
        const TTableFileResult result = WriteWholeFile(fileName, text);
        QMetaObject::invokeMethod(
            this, [this, fileName, failure = result.Failure] { FinishSaveMap(fileName, failure); },
            Qt::QueuedConnection);
    });
}

void TNormalFormsForm::FinishSaveMap(const QString& fileName, const QString& failure) {
    // The thread's last act was to post this.
    SaveThread.join();
    Saving = false;
    OfferMapSave();
    if (!failure.isEmpty()) {
        ListBox1->Items.Add(
            SaveFailedLine(FileNameForList(fileName), Windows1250FromQString(failure)));
        ListBox1->scrollTo(ListBox1->model()->index(
            static_cast<int>(std::min<std::size_t>(ListBox1->Items.Count() - 1, INT_MAX)), 0));
    }
}

void TNormalFormsForm::CycleCell(std::uint32_t row) {
    if (Making || row >= MapColumn.size()) {
        return;
    }
    // 0 -> 1 -> X -> 0.
    if (MapDontCare[row]) {
        MapDontCare[row] = false;
        MapColumn[row] = false;
    } else if (MapColumn[row]) {
        // The column's flag stays set under the X, so the test for X has to come before the test
        // for 1; the next click clears both flags.
        MapDontCare[row] = true;
    } else {
        MapColumn[row] = true;
    }
    // Makes the groups anew, or returns to the forms' own if this click restored the original map.
    ShowMapGroups();
}
