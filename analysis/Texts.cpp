#include "analysis/Texts.h"

#include "analysis/Wording.h"

#include <algorithm>
#include <array>

namespace Analizator {

namespace {

constexpr const char* OpenQuote = AsWindows1250<"„">;
constexpr const char* CloseQuote = AsWindows1250<"”">;

std::string Quoted(std::string_view text) {
    std::string quoted(OpenQuote);
    quoted.append(text).append(CloseQuote);
    return quoted;
}

// "„text”"; a text longer than 40 characters by its beginning: "„…” (początek)".
std::string QuotedBeginning(std::string_view text) {
    constexpr std::size_t Shown = 40;
    if (text.size() <= Shown) {
        return Quoted(text);
    }
    return OpenQuote + std::string(text.substr(0, Shown)) + AsWindows1250<"…” (początek)">;
}

// The rows over `variableCount` variables with the noun that follows them: in digits while
// they fit 64 bits and one more, past that as the power of two that a reader can take in,
// which Polish reads with the genitive plural ("2^70 wierszy").
std::string RowCount(std::size_t variableCount, std::string_view one, std::string_view few,
                     std::string_view many) {
    if (variableCount <= 64) {
        return CountText(PowerOfTwoText(variableCount), one, few, many);
    }
    return "2^" + std::to_string(variableCount) + " " + std::string(many);
}

// "z M wierszy": the genitive after "z", "wiersza" after 1 alone.
std::string RowsOfAll(std::size_t variableCount) {
    return RowCount(variableCount, "wiersza", "wierszy", "wierszy");
}

std::string RowsNamed(std::size_t variableCount) {
    return RowCount(variableCount, "wiersz", "wiersze", "wierszy");
}

// Stages are named by the operator they resolve.
std::string_view StageName(int stage) {
    static constexpr std::array<std::string_view, 8> Names{"~0", "~1", "zestawienie", "*",
                                                           "+",  "^",  ">",           "="};
    if (stage < 1 || stage > static_cast<int>(Names.size())) {
        return "?";
    }
    return Names[static_cast<std::size_t>(stage - 1)];
}

constexpr const char* ListOfRows = AsWindows1250<"Lista wierszy: ">;

// "1 znak", "2 znaki", "5 znaków", "22 znaki".
std::string Characters(std::uint64_t count) {
    return CountText(count, "znak", "znaki", AsWindows1250<"znaków">);
}

// "U+4E2D, U+1F600", upper-case hex digits, at least four.
std::string CodePoints(const std::vector<char32_t>& kinds, bool more) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string names;
    for (char32_t kind : kinds) {
        if (!names.empty()) {
            names += ", ";
        }
        std::string digits;
        for (char32_t rest = kind; rest != 0 || digits.size() < 4; rest >>= 4) {
            digits.insert(digits.begin(), Hex[rest & 0x0F]);
        }
        names += "U+" + digits;
    }
    return more ? names + " i inne" : names;
}

} // namespace

std::string_view CheckErrorLine(TCheckCode checkCode) {
    switch (checkCode) {
    case TCheckCode::UnequalParentheses:
        // The misspelling is deliberate: see the header.
        return AsWindows1250<"Nieprawidłowa liczba nawiasów otwierających i zamykająych">;
    case TCheckCode::DoubledOperator:
        return "Dwa operatory obok siebie!";
    case TCheckCode::Acceptable:
        break;
    }
    return {};
}

std::string ProgressLine(std::uint64_t done, std::uint64_t total) {
    return std::to_string(done) + " z " + CountText(total, "wiersza", "wierszy", "wierszy");
}

std::string TableEndLine(const TTableSummary& summary, std::size_t variableCount) {
    switch (summary.End) {
    case TTableEnd::TooLarge:
        return AsWindows1250<"Za dużo zmiennych dla tabeli: "> +
               CountText(variableCount, "zmienna", "zmienne", "zmiennych") + " to " +
               RowsNamed(variableCount) + ".";
    case TTableEnd::OutOfMemory:
        return AsWindows1250<"Zabrakło pamięci: tabela przerwana po "> +
               std::to_string(summary.Rows) + " z " + RowsOfAll(variableCount) + ".";
    case TTableEnd::Cancelled:
        return "Analiza przerwana po " + std::to_string(summary.Rows) + " z " +
               RowsOfAll(variableCount) + ".";
    case TTableEnd::Complete:
        break;
    }
    return {};
}

std::string StepHead(const TStep& step) {
    const std::string at = std::to_string(step.Position);
    std::string line;
    switch (step.Kind) {
    case TStepKind::Rule:
        line = "etap " + std::to_string(step.Stage) + " (" + std::string(StageName(step.Stage)) +
               "): " + Quoted(step.Pattern) + AsWindows1250<" zastąpione przez "> +
               Quoted(step.Replacement) + " od pozycji " + at;
        break;
    case TStepKind::Group:
        line = "grupa od pozycji " + at + AsWindows1250<" zastąpiona wynikiem">;
        break;
    case TStepKind::Marker:
        line = "znacznik " + Quoted("?") + " od pozycji " + at;
        break;
    }
    return line + ": ";
}

std::string StepLine(const TStep& step) {
    std::string line = StepHead(step);
    line.append(step.Text);
    return line;
}

std::string StepsTitle(std::string_view variables, std::string_view row) {
    return "Kroki wiersza " + std::string(row.substr(0, std::min(variables.size(), row.size())));
}

std::string RoadCutLine(std::size_t shown, std::string_view result) {
    return AsWindows1250<"dalsze kroki nie są pokazane (liczba pokazanych kroków: "> +
           std::to_string(shown) + "); wynik: " + std::string(result);
}

std::string RoadShownLine(std::size_t shown, std::size_t mostSteps, std::uint64_t mostBytes) {
    return AsWindows1250<"dalsze kroki nie są pokazane (liczba pokazanych kroków: "> +
           std::to_string(shown) + AsWindows1250<", najwyżej "> +
           CountText(mostSteps, AsWindows1250<"krok">, AsWindows1250<"kroki">,
                     AsWindows1250<"kroków">) +
           " lub " + ByteSizeText(mostBytes) + AsWindows1250<"); całą drogę wypisuje --steps-all">;
}

std::string RoadTooLargeCause(std::uint64_t freeBytes) {
    return AsWindows1250<"cała droga wiersza nie zmieści się w wolnym miejscu systemu plików ("> +
           ByteSizeText(freeBytes) + ")";
}

std::string MintermAndDontCareLine(std::uint32_t row) {
    return "Wiersz " + std::to_string(row) +
           AsWindows1250<" jest zarazem mintermem i wierszem obojętnym; może być tylko jednym z "
                         "nich.">;
}

std::string FormsCancelledLine() {
    return "Tworzenie postaci przerwane.";
}

std::string FormsOutOfMemoryLine() {
    return AsWindows1250<"Zabrakło pamięci na postaci.">;
}

std::string TooManyFormsVariablesLine(std::size_t variableCount, std::size_t most) {
    return AsWindows1250<"Postaci tworzy się dla najwyżej "> +
           CountText(most, "zmiennej", "zmiennych", "zmiennych") + "; tu jest ich " +
           std::to_string(variableCount) + " (" + RowsNamed(variableCount) + ").";
}

std::string TooManyFormsValuesLine(std::size_t expressions, std::uint64_t rows, std::uint64_t least,
                                   std::uint64_t most) {
    std::string line = AsWindows1250<"Za dużo wartości: "> +
                       CountText(expressions, AsWindows1250<"wyrażenie">,
                                 AsWindows1250<"wyrażenia">, AsWindows1250<"wyrażeń">) +
                       " po " + CountText(rows, "wierszu", "wiersze", "wierszy");
    if (rows < least) {
        line += (expressions == 1
                     ? ", liczone za co najmniej "
                     : AsWindows1250<", każde liczone za co najmniej ">)+std::to_string(least) +
                AsWindows1250<" wartości,">;
    }
    return line + " to " + std::to_string(std::uint64_t{expressions} * std::max(rows, least)) +
           AsWindows1250<" wartości; postaci tworzy się dla najwyżej "> + std::to_string(most) +
           AsWindows1250<" wartości wszystkich kolumn razem.">;
}

std::string FormsTextTooLongLine(std::uint64_t textBytes, std::uint64_t mostBytes) {
    return AsWindows1250<"Postaci kanoniczne zajęłyby "> +
           std::to_string((textBytes + (1 << 20) - 1) >> 20) +
           AsWindows1250<" MB; mieści się najwyżej "> + std::to_string(mostBytes >> 20) + " MB.";
}

std::string NotBinaryLine(std::string_view digits, std::string_view value) {
    return "Brak postaci: wynik " +
           (digits.empty() ? std::string("jedynego wiersza") : "wiersza " + std::string(digits)) +
           " to " + QuotedBeginning(value) + ", nie 0 ani 1.";
}

std::string UnnamedVariablesLine(std::string_view variables) {
    return "Brak postaci: zmienne " + QuotedBeginning(variables) +
           AsWindows1250<" nie są różnymi literami, którymi wzór mógłby je nazwać.">;
}

std::string RowListNotNumberLine(std::string_view text, std::size_t at) {
    std::string line = ListOfRows + ("na pozycji " + std::to_string(at + 1));
    if (at < text.size()) {
        return line + " jest " + QuotedBeginning(text.substr(at, 1)) + ", a nie numer wiersza.";
    }
    return line + " brak numeru wiersza.";
}

std::string RowListPastEndLine(std::uint64_t row, bool tooFar, std::uint64_t rowCount) {
    return ListOfRows +
           ("wiersza " + (tooFar ? std::string("tak dalekiego") : std::to_string(row))) +
           AsWindows1250<" nie ma; wiersze są numerowane od 0 do "> + std::to_string(rowCount - 1) +
           ".";
}

std::string RowListBackwardsLine(std::uint64_t first, std::uint64_t last) {
    return ListOfRows +
           ("zakres " + std::to_string(first) + "-" + std::to_string(last) + " biegnie wstecz.");
}

std::string DontCaresLine(std::string_view why) {
    return AsWindows1250<"Wiersze obojętne: "> + std::string(why);
}

std::string DontCaresOneExpressionLine() {
    return DontCaresLine(AsWindows1250<"wyrażenie ma być jedno, bez „;”.">);
}

std::string MinimalFormLabel(bool proven, bool product, std::string_view size) {
    std::string label = proven ? "Minimalna" : "Uproszczona";
    label += AsWindows1250<" postać ">;
    label += product ? "koniunkcyjna" : "alternatywna";
    std::string notes = proven ? "" : AsWindows1250<"minimalności nie udowodniono">;
    if (!size.empty()) {
        notes += (notes.empty() ? "" : "; ") + std::string(size);
    }
    return label + (notes.empty() ? "" : " (" + notes + ")") + ": ";
}

std::string SharedFormLabel(bool proven, std::string_view size) {
    return std::string(proven ? "Minimalna" : "Uproszczona") +
           AsWindows1250<" wspólna postać alternatywna ("> +
           (proven ? "" : AsWindows1250<"minimalności nie udowodniono; ">)+std::string(size) + ")";
}

std::string SharedPartLabel(std::size_t part) {
    return AsWindows1250<"Część "> + std::to_string(part) + ": ";
}

std::string SharedMissingLine(std::size_t part) {
    return AsWindows1250<"Brak wspólnej postaci: wyrażenie "> + std::to_string(part) +
           " nie ma postaci.";
}

std::string SharedOnePartLine() {
    return AsWindows1250<"Wspólną postać tworzy się dla co najmniej dwóch wyrażeń rozdzielonych "
                         "„;”.">;
}

std::string TooManySharedInputsLine(std::size_t inputs, std::size_t most) {
    return AsWindows1250<"Wspólną postać tworzy się dla najwyżej "> +
           CountText(most, "zmiennej", "zmiennych", "zmiennych") + "; tu jest ich " +
           std::to_string(inputs) + ".";
}

std::string TooManySharedOutputsLine(std::size_t outputs, std::size_t most) {
    return AsWindows1250<"Wspólną postać tworzy się dla najwyżej "> +
           CountText(most, AsWindows1250<"wyrażenia">, AsWindows1250<"wyrażeń">,
                     AsWindows1250<"wyrażeń">) +
           "; tu jest ich " + std::to_string(outputs) + ".";
}

std::string FormSize(std::size_t terms, std::size_t literals, bool sums) {
    return (sums ? CountText(terms, "suma", "sumy", "sum")
                 : CountText(terms, "iloczyn", "iloczyny", AsWindows1250<"iloczynów">)) +
           ", " +
           CountText(literals, AsWindows1250<"literał">, AsWindows1250<"literały">,
                     AsWindows1250<"literałów">);
}

std::string PasteTooLongLine(std::size_t length, std::size_t most) {
    return "Wklejony tekst ma " + Characters(length) + AsWindows1250<"; pole mieści najwyżej "> +
           std::to_string(most) + AsWindows1250<". Pole pozostało bez zmian.">;
}

void TUnheld::Add(char32_t character) {
    ++Count;
    if (std::find(Kinds.begin(), Kinds.end(), character) != Kinds.end()) {
        return;
    }
    if (Kinds.size() < KindsListed) {
        Kinds.push_back(character);
    } else {
        MoreKinds = true;
    }
}

void TUnheld::Add(const TUnheld& other) {
    // The other's count holds repeats that its kinds do not show.
    const std::size_t count = Count + other.Count;
    for (char32_t character : other.Kinds) {
        Add(character);
    }
    Count = count;
    MoreKinds = MoreKinds || other.MoreKinds;
}

void TLeftOut::Add(const TLeftOut& other) {
    Unheld.Add(other.Unheld);
    AfterLineBreak += other.AfterLineBreak;
    Full = Full || other.Full;
}

TLeftOut LeftOutOf(std::u16string_view text) {
    TLeftOut leftOut;
    bool broken = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\n' || unit == u'\r') {
            broken = true;
            continue;
        }
        char32_t point = unit;
        if (unit >= 0xD800 && unit < 0xE000) {
            const bool pair = unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                              text[i + 1] < 0xE000;
            point = pair ? 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00)
                         : 0xFFFD;
            i += pair ? 1 : 0;
        }
        if (broken) {
            ++leftOut.AfterLineBreak;
        } else if (!HeldByWindows1250(point)) {
            leftOut.Unheld.Add(point);
        }
    }
    return leftOut;
}

std::string LeftOutLine(const TLeftOut& leftOut, std::size_t most) {
    std::string line;
    if (leftOut.Full) {
        line = AsWindows1250<"Pole jest pełne: mieści najwyżej "> + Characters(most) +
               AsWindows1250<"; dalszych znaków nie dopisano.">;
    }
    const std::size_t unheld = leftOut.Unheld.Count;
    const std::size_t afterLineBreak = leftOut.AfterLineBreak;
    std::string omitted;
    if (unheld > 0) {
        const std::string names = CodePoints(leftOut.Unheld.Kinds, leftOut.Unheld.MoreKinds);
        omitted = Characters(unheld) +
                  (unheld == 1
                       ? AsWindows1250<", którego nie ma w Windows-1250">
                       : AsWindows1250<", których nie ma w Windows-1250">)+(afterLineBreak > 0
                                                                                ? " (" + names + ")"
                                                                                : ": " + names);
    }
    if (afterLineBreak > 0) {
        omitted += (omitted.empty() ? "" : ", i ") + Characters(afterLineBreak) +
                   AsWindows1250<" po końcu wiersza">;
    }
    if (!omitted.empty()) {
        line += (line.empty() ? "" : " ") + (AsWindows1250<"Pominięto "> + omitted) + ".";
    }
    return line;
}

std::string FormsMakingLabel() {
    return AsWindows1250<"Tworzenie postaci… (Esc przerywa)">;
}

std::string FormsStoppedLabel() {
    return "Przerwano.";
}

std::string MintermsPromptLabel() {
    return AsWindows1250<"Wpisz zmienne i numery wierszy, w których kolumna ma 1; Enter tworzy "
                         "postaci.">;
}

std::string CopyRefusedLine(std::uint64_t lines) {
    return AsWindows1250<"Za mało pamięci, by skopiować "> +
           CountText(lines, "wiersz", "wiersze", "wierszy") + ".";
}

std::string SaveWhileRunningLine() {
    return AsWindows1250<"Zapis niemożliwy: tabela jest jeszcze tworzona.">;
}

std::string SaveWhileSavingLine(std::string_view fileName) {
    return AsWindows1250<"Zapis niemożliwy: trwa zapis pliku "> + Quoted(fileName) + ".";
}

std::string SaveFailedLine(std::string_view fileName, std::string_view cause) {
    return AsWindows1250<"Nie można zapisać pliku "> + Quoted(fileName) + ": " +
           std::string(cause) + ".";
}

} // namespace Analizator
