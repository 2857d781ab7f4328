#include "NormalFormsForm.h"

#include "Messages.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

TNormalFormsForm::TNormalFormsForm(QWidget* owner, std::string expression, std::string variables,
                                   TFormsOptions options)
    : TForm(owner), Variables(std::move(variables)) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("Postaci kanoniczne i siatka Karnaugha"));
    resize(620, 600);
    if (owner != nullptr) {
        move(owner->geometry().topLeft() + QPoint(32, 32));
    }
    ListBox1 = new TListBox(this, 0);
    ListBox1->SetFont(FixedFont());
    ListBox1->SetItemHeight(14);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMaximumWidth(420);
    Label1 = new QLabel(this);
    Label1->setWordWrap(true);
    KarnaughMap1 = new TKarnaughMap(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(KarnaughMap1);
    scroll->setWidgetResizable(false);
    scroll->setBackgroundRole(QPalette::Base);

    auto* chooser = new QHBoxLayout();
    auto* caption = new QLabel(QStringLiteral("Siatka Karnaugha wyrażenia:"), this);
    caption->setBuddy(ComboBox1);
    chooser->addWidget(caption);
    chooser->addWidget(ComboBox1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ListBox1, 2);
    layout->addLayout(chooser);
    layout->addWidget(Label1);
    layout->addWidget(scroll, 3);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowMap(index); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { OnCancel(); });

    ComboBox1->setEnabled(false);
    Label1->setText(QStringLiteral("Tworzenie postaci… (Esc przerywa)"));
    Making = true;
    Thread = std::thread([this, expression = std::move(expression), options]() mutable {
        options.Cancel = &Cancel;
        TFormsReport report = MakeForms(expression, Variables, options);
        QMetaObject::invokeMethod(
            this, [this, report = std::move(report)]() mutable { Finish(std::move(report)); },
            Qt::QueuedConnection);
    });
    ListBox1->setFocus();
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
    Label1->setText(QStringLiteral("Przerwano."));
}

void TNormalFormsForm::Finish(TFormsReport&& report) {
    if (!Making) {
        // Stopped by Esc: the thread's last act was to post this.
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
        for (const std::string& line : DescribeForms(Forms.Expressions[i])) {
            ListBox1->Items.Add(line);
        }
    }
    const TUtf8Encoder encoder;
    for (const TExpressionForms& forms : Forms.Expressions) {
        // A long expression is named by its beginning.
        const std::string_view shown = std::string_view(forms.Expression).substr(0, 80);
        ComboBox1->addItem(
            QStringFromWindows1250(shown, &encoder) +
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
    const std::size_t n = Variables.size();
    if (!forms.Missing.empty()) {
        KarnaughMap1->SetFunction({}, {}, {});
        Label1->setText(QStringLiteral("Brak siatki: kolumna nie ma postaci."));
    } else if (n < TKarnaughMap::FewestVariables || n > TKarnaughMap::MostVariables) {
        KarnaughMap1->SetFunction({}, {}, {});
        Label1->setText(QStringLiteral("Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu "
                                       "jest ich %1.")
                            .arg(n));
    } else {
        KarnaughMap1->SetFunction(Variables, forms.Column, forms.MinimalProducts);
        Label1->setText((forms.Proven ? QStringLiteral("Grupy postaci minimalnej: ")
                                      : QStringLiteral("Grupy postaci uproszczonej: ")) +
                        QStringFromWindows1250(forms.Minimal));
    }
    KarnaughMap1->resize(KarnaughMap1->sizeHint());
}
