#include "ui/NormalFormsForm.h"

#include "analysis/Texts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Analizator;

TNormalFormsForm::TNormalFormsForm(QWidget* owner, std::string expression, std::string variables,
                                   TFormsOptions options)
    : TForm(owner), Expression(std::move(expression)), Variables(std::move(variables)),
      Options(std::move(options)) {
    Build();
    Start();
}

TNormalFormsForm::TNormalFormsForm(QWidget* owner, std::string variables)
    : TForm(owner), Variables(std::move(variables)), FromMinterms(true) {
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
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMaximumWidth(420);
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItem(QStringLiteral("grupy postaci alternatywnej (jedynki)"));
    ComboBox2->addItem(QStringLiteral("grupy postaci koniunkcyjnej (zera)"));
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    KarnaughMap1 = new TKarnaughMap(this);
    KarnaughMap1->OnCellClicked = [this](std::uint32_t row) { CycleCell(row); };
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(KarnaughMap1);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Base);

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
    layout->addWidget(ComboBox2, 0, Qt::AlignLeft);
    layout->addWidget(Label1);
    layout->addWidget(scroll, 3);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowMap(index); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ShowMapGroups(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { OnCancel(); });
    ComboBox1->setEnabled(false);
}

void TNormalFormsForm::Start() {
    ListBox1->Items.Clear();
    ComboBox1->blockSignals(true);
    ComboBox1->clear();
    ComboBox1->blockSignals(false);
    ComboBox1->setEnabled(false);
    Forms = {};
    MapExpression = -1;
    KarnaughMap1->SetGrid({});
    Label1->setText(QStringFromWindows1250(FormsMakingLabel()));
    Cancel = false;
    Making = true;
    Thread = std::thread([this, expression = Expression, variables = Variables, minterms = Minterms,
                          fromMinterms = FromMinterms, options = Options]() mutable {
        options.Cancel = &Cancel;
        TFormsReport report = fromMinterms ? MakeFormsOfMinterms(variables, minterms, options)
                                           : MakeForms(expression, variables, options);
        QMetaObject::invokeMethod(
            this, [this, report = std::move(report)]() mutable { Finish(std::move(report)); },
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
    Options.DontCare = std::move(dontCare);
    Variables = variables;
    Minterms = std::move(minterms);
    StopMaking();
    Start();
    return true;
}

TNormalFormsForm::~TNormalFormsForm() {
    StopMaking();
}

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

void TNormalFormsForm::Finish(TFormsReport&& report) {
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
    for (std::size_t i = 0; i < Forms.Expressions.size(); ++i) {
        if (i > 0) {
            ListBox1->Items.Add("");
        }
        for (const std::string& line : DescribeForms(Forms.Expressions[i], true)) {
            ListBox1->Items.Add(line);
        }
    }
    const TUtf8Encoder encoder;
    for (const TExpressionForms& forms : Forms.Expressions) {
        // A long expression is named by its beginning.
        const std::string_view shown = std::string_view(forms.Expression).substr(0, 80);
        ComboBox1->addItem(
            forms.FromMinterms
                ? QStringLiteral("mintermy")
                : QStringFromWindows1250(shown, &encoder) +
                      (forms.Expression.size() > shown.size() ? QStringLiteral("…") : QString()));
    }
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
    Label1->setText(QStringFromWindows1250(map.Caption));
    KarnaughMap1->resize(KarnaughMap1->sizeHint());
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
        MapDontCare[row] = true;
    } else {
        MapColumn[row] = true;
    }
    ShowMapGroups();
}
