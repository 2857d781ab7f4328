#include "UMain.h"

TForm1* Form1 = nullptr;

namespace {

const TFontSpec WindowFont{"MS Sans Serif", -11, TFontCharset::Default};
const TFontSpec FixedFont{"Courier New", -11, TFontCharset::EastEurope};

} // namespace

TForm1::TForm1() {
    SetCaption("Analizator wyrażeń logicznych");
    SetBounds(192, 107, 544, 385);
    // Client area of the same window under a standard sizeable frame, for window systems
    // that draw no frame of their own.
    SetClientSize(536, 358);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(MakeFont(WindowFont));

    Label1 = new TLabel(this);
    Label1->SetBounds(8, 16, 53, 13);
    Label1->SetCaption("Wyrażenie:");

    Label2 = new TLabel(this);
    Label2->SetBounds(224, 56, 42, 13);
    Label2->SetCaption("Rezultat:");

    Button1 = new TButton(this, 1);
    Button1->SetBounds(455, 38, 75, 17);
    Button1->SetCaption("Analiz&uj");
    Button1->SetDefault(true);
    Button1->OnClick = [this] { OnAnalyze(); };

    ListBox1 = new TListBox(this, 4);
    ListBox1->SetBounds(8, 96, 521, 257);
    ListBox1->SetFont(FixedFont);
    ListBox1->SetItemHeight(14);

    Edit1 = new TEdit(this, 0);
    Edit1->SetBounds(72, 12, 457, 22);
    Edit1->SetFont(FixedFont);
    Edit1->SetShowHint(true);
    Edit1->SetParentShowHint(false);

    Edit2 = new TEdit(this, 3);
    Edit2->SetBounds(8, 73, 225, 22);
    Edit2->SetFont(FixedFont);

    CheckBox1 = new TCheckBox(this, 2);
    CheckBox1->SetBounds(8, 54, 73, 17);
    CheckBox1->SetCaption("Zmienne:");

    ApplyTabOrder();
    F1Create();
}

void TForm1::F1Create() {
    Edit1->SetHint("Operatory: \r\n"
                   "* - (lub bezpośrednio) AND\r\n"
                   "+ - OR\r\n"
                   "^ - XOR\r\n"
                   "= - XNOR\r\n"
                   "> - Implikacja\r\n"
                   "; - ogranicznik wyrażeń");
}

void TForm1::OnAnalyze() {
    Analyze();
}

void TForm1::Analyze() {
    RunAnalysis(*this);
}

std::string TForm1::ReadExpression() {
    return Edit1->Text();
}

bool TForm1::ReadVariablesTypedByHand() {
    return CheckBox1->Checked();
}

std::string TForm1::ReadVariables() {
    return Edit2->Text();
}

void TForm1::WriteVariables(const std::string& variables) {
    Edit2->SetText(variables);
}

void TForm1::ClearLines() {
    ListBox1->Items.Clear();
}

void TForm1::AddLine(std::string_view line) {
    ListBox1->Items.Add(line);
}
