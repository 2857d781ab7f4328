/*
 * Turns the outcomes of table building, form making, comparison, PLA reading, saving and
 * minimization into Polish sentences encoded in Windows-1250. The functions that return text keep
 * no state between calls: callers pass in numbers, patterns and flags, and get back a finished
 * line, a label ending in a colon, or empty text when there is nothing to say. Literals with
 * Polish letters or typographic signs go through AsWindows1250, and nouns after a number mostly
 * get their ending from CountText, which takes the forms for one, few and many. The small helpers
 * in the unnamed namespaces supply quoting, row counts and number lists shared by several
 * sentences. State is gathered just for left-out characters: LeftOutOf scans a text, the Add
 * methods merge the results, and LeftOutLine words the total.
 */
#include "analysis/Texts.h"

#include "analysis/Explanation.h"
#include "analysis/Wording.h"

#include <algorithm>
#include <array>

namespace Analizator {

namespace {

// Both quotes are plain char pointers, so one operand of each + next to them must be a
// std::string; two pointers can't be added. The same holds for the other AsWindows1250 texts, and
// it is why some sums below are put in brackets.
constexpr const char* OpenQuote = AsWindows1250<"„">;
constexpr const char* CloseQuote = AsWindows1250<"”">;

std::string Quoted(std::string_view text) {
    std::string quoted(OpenQuote);
    quoted.append(text).append(CloseQuote);
    return quoted;
}

// "„text”"; a text longer than 40 characters by its beginning: "„…” (początek)".
std::string QuotedBeginning(std::string_view text) {
    // The limit counts bytes, and Windows-1250 uses one byte for each character, so the cut can't
    // split a letter. A text of exactly 40 characters is still quoted whole; one of 41 loses its
    // last character and gets the closing note.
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
    // For 64 variables the count is 18446744073709551616, one more than std::uint64_t can hold, so
    // it must not be computed as an ordinary integer here. From 65 on the line reads "2^65
    // wierszy", and `one` and `few` are not used.
    if (variableCount <= 64) {
        return CountText(PowerOfTwoText(variableCount), one, few, many);
    }
    return "2^" + std::to_string(variableCount) + " " + std::string(many);
}

// "z M wierszy": the genitive after "z", "wiersza" after 1 alone.
std::string RowsOfAll(std::size_t variableCount) {
    // The forms for few and many are the same genitive, so the choice matters just for a count of
    // 1, which is the table with no variables.
    return RowCount(variableCount, "wiersza", "wierszy", "wierszy");
}

// Counts rows as a plain quantity: 0 variables give "1 wiersz", 2 give "4 wiersze" and 3 give "8
// wierszy".
std::string RowsNamed(std::size_t variableCount) {
    return RowCount(variableCount, "wiersz", "wiersze", "wierszy");
}

// Stages are named by the operator they resolve.
std::string_view StageName(int stage) {
    // The order is that of the stage numbers, which start at 1: stage 4 is at index 3, "*". A
    // stage added or moved elsewhere must be moved here too.
    static constexpr std::array<std::string_view, 8> Names{"~0", "~1", "zestawienie", "*",
                                                           "+",  "^",  ">",           "="};
    // The range is checked on the signed value, before the cast below; a stage of 0 or less would
    // otherwise turn into a huge index.
    if (stage < 1 || stage > static_cast<int>(Names.size())) {
        return "?";
    }
    return Names[static_cast<std::size_t>(stage - 1)];
}

// Begins each sentence about a faulty list of rows, so that they read alike.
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
        // Digits come out lowest first, hence the insertion at the front. The loop runs on after
        // `rest` is zero until there are four digits, so 0x41 gives "0041" and 0 gives "0000",
        // while 0x1F600 takes five digits.
        for (char32_t rest = kind; rest != 0 || digits.size() < 4; rest >>= 4) {
            digits.insert(digits.begin(), Hex[rest & 0x0F]);
        }
        names += "U+" + digits;
    }
    // The list holds only some of the kinds when `more` is set, and the ending says that there
    // were others.
    return more ? names + " i inne" : names;
}

} // namespace

// The views point at static text, so a caller may keep them. An acceptable expression gives an
// empty view, which a caller can use as the sign that there is nothing to report.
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

// Both numbers are printed as they come, for example "5 z 8 wierszy". The noun follows `total`,
// not `done`, since it stands after "z".
std::string ProgressLine(std::uint64_t done, std::uint64_t total) {
    return std::to_string(done) + " z " + CountText(total, "wiersza", "wierszy", "wierszy");
}

// The rows already made come from the summary, but the full number is worked out from
// `variableCount`, as it may be too large for an integer: 70 variables give "70 zmiennych to 2^70
// wierszy". A complete table gives empty text.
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

// Ends in ": ", ready for the text after the step, which StepLine appends. The position is printed
// as stored, without adding 1, so the step must already hold the number meant for the reader.
std::string StepHead(const TStep& step) {
    const std::string at = std::to_string(step.Position);
    std::string line;
    switch (step.Kind) {
    case TStepKind::Rule:
        // The stage appears both as a number and as its operator, for example "etap 4 (*)". A
        // stage outside 1 to 8 still gives a line, with "?" in the brackets.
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

// The row text is expected to begin with one digit for each variable, so its first
// variables.size() characters name the row: "abc" and a row starting with "101" give "Kroki
// wiersza 101". With no variables nothing follows the words.
std::string RoadTitle(std::string_view variables, std::string_view row) {
    return "Kroki wiersza " + std::string(row.substr(0, std::min(variables.size(), row.size())));
}

// Adds the final result, because the last step, where the reader would have seen it, is among
// those not shown.
std::string RoadCutLine(std::size_t shown, std::string_view result) {
    return AsWindows1250<"dalsze kroki nie są pokazane (liczba pokazanych kroków: "> +
           std::to_string(shown) + "); wynik: " + std::string(result);
}

// Names both limits, in steps and in bytes, since reaching either one ends the listing, and then
// the option that prints the whole road.
std::string RoadShownLine(std::size_t shown, std::size_t mostSteps, std::uint64_t mostBytes) {
    return AsWindows1250<"dalsze kroki nie są pokazane (liczba pokazanych kroków: "> +
           std::to_string(shown) + AsWindows1250<", najwyżej "> +
           CountText(mostSteps, AsWindows1250<"krok">, AsWindows1250<"kroki">,
                     AsWindows1250<"kroków">) +
           " lub " + ByteSizeText(mostBytes) + AsWindows1250<"); całą drogę wypisuje --steps-all">;
}

// Begins in lower case and has no full stop, which is the shape SaveFailedLine needs for its
// `cause`: that function puts a colon before it and a full stop after it.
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

// The row count in brackets shows how large the request is: 9 variables stand next to "512
// wierszy".
std::string TooManyFormsVariablesLine(std::size_t variableCount, std::size_t most) {
    return AsWindows1250<"Postaci tworzy się dla najwyżej "> +
           CountText(most, "zmiennej", "zmiennych", "zmiennych") + "; tu jest ich " +
           std::to_string(variableCount) + " (" + RowsNamed(variableCount) + ").";
}

// Shows the sum behind the refusal: the number of expressions times the rows of one expression,
// where each expression is charged for at least `least` values however few rows it has.
std::string TooManyFormsValuesLine(std::size_t expressions, std::uint64_t rows, std::uint64_t least,
                                   std::uint64_t most) {
    std::string line = AsWindows1250<"Za dużo wartości: "> +
                       CountText(expressions, AsWindows1250<"wyrażenie">,
                                 AsWindows1250<"wyrażenia">, AsWindows1250<"wyrażeń">) +
                       " po " + CountText(rows, "wierszu", "wiersze", "wierszy");
    // Without this clause the total would look wrong to a reader who multiplies the two numbers
    // just given. The word "każde" is left out for a single expression.
    if (rows < least) {
        line += (expressions == 1
                     ? ", liczone za co najmniej "
                     : AsWindows1250<", każde liczone za co najmniej ">)+std::to_string(least) +
                AsWindows1250<" wartości,">;
    }
    // With 3 expressions, 4 rows and a `least` of 64 the total is 3 * 64 = 192, not 12. Widening
    // `expressions` first makes the product a 64-bit one even where std::size_t has 32 bits.
    return line + " to " + std::to_string(std::uint64_t{expressions} * std::max(rows, least)) +
           AsWindows1250<" wartości; postaci tworzy się dla najwyżej "> + std::to_string(most) +
           AsWindows1250<" wartości wszystkich kolumn razem.">;
}

std::string FormsTextTooLongLine(std::uint64_t textBytes, std::uint64_t mostBytes) {
    return AsWindows1250<"Postaci kanoniczne zajęłyby "> +
           std::to_string((textBytes + (1 << 20) - 1) >> 20) +
           AsWindows1250<" MB; mieści się najwyżej "> + std::to_string(mostBytes >> 20) + " MB.";
}

// Empty `digits` mean a table without variables, whose single row has no digits to name it by. The
// result can be long, so at most 40 characters of it are quoted.
std::string NotBinaryLine(std::string_view digits, std::string_view value) {
    return "Brak postaci: wynik " +
           (digits.empty() ? std::string("jedynego wiersza") : "wiersza " + std::string(digits)) +
           " to " + QuotedBeginning(value) + ", nie 0 ani 1.";
}

std::string UnnamedVariablesLine(std::string_view variables) {
    return "Brak postaci: zmienne " + QuotedBeginning(variables) +
           AsWindows1250<" nie są różnymi literami, którymi wzór mógłby je nazwać.">;
}

// `at` counts from 0 and the sentence counts from 1. For the text "1,x" and `at` 2 it says that
// position 3 holds „x” and not a row number.
std::string RowListNotNumberLine(std::string_view text, std::size_t at) {
    std::string line = ListOfRows + ("na pozycji " + std::to_string(at + 1));
    // `at` equal to the length means that the text ended where a number was due. There is no
    // character to quote then, so the sentence just says that the number is lacking.
    if (at < text.size()) {
        return line + " jest " + QuotedBeginning(text.substr(at, 1)) + ", a nie numer wiersza.";
    }
    return line + " brak numeru wiersza.";
}

// When `tooFar` is set, `row` is not read at all and words stand in for the number. `rowCount`
// must be at least 1, because the last row number is rowCount - 1: 8 rows are numbered 0 to 7.
std::string RowListPastEndLine(std::uint64_t row, bool tooFar, std::uint64_t rowCount) {
    return ListOfRows +
           ("wiersza " + (tooFar ? std::string("tak dalekiego") : std::to_string(row))) +
           AsWindows1250<" nie ma; wiersze są numerowane od 0 do "> + std::to_string(rowCount - 1) +
           ".";
}

// The caller has to make sure that `first` is greater than `last`, as in "5-3"; the order is not
// checked here.
std::string RowListBackwardsLine(std::uint64_t first, std::uint64_t last) {
    return ListOfRows +
           ("zakres " + std::to_string(first) + "-" + std::to_string(last) + " biegnie wstecz.");
}

// Nothing is added after `why`, so it must be a complete sentence with its own full stop, as the
// one in DontCaresOneExpressionLine is.
std::string DontCaresLine(std::string_view why) {
    return AsWindows1250<"Wiersze obojętne: "> + std::string(why);
}

std::string DontCaresOneExpressionLine() {
    return DontCaresLine(AsWindows1250<"wyrażenie ma być jedno, bez „;”.">);
}

// Each kind of fault reads just the fields that it needs, and `Wanted` and `Number` change their
// meaning from kind to kind, so whoever fills in a fault must follow the case for its kind. The
// switch has no default, which lets compilers that check enumerations point out a kind without a
// case; such a value would give just the file and line heading.
std::string PlaFaultLine(const TPlaFault& fault) {
    std::string line = "Plik PLA, wiersz " + std::to_string(fault.Line) + ": ";
    switch (fault.Kind) {
    case TPlaFaultKind::TooManyInputs:
        // The count is quoted from `Text`, while `Wanted` holds the highest number allowed.
        return line + fault.Text +
               AsWindows1250<" to za dużo wejść: tablicę tworzy się dla "
                             "najwyżej "> +
               std::to_string(fault.Wanted) + ".";
    case TPlaFaultKind::TooManyOutputs:
        return line + fault.Text + AsWindows1250<" to za dużo wyjść: czyta się najwyżej "> +
               std::to_string(fault.Wanted) + ".";
    case TPlaFaultKind::NoOutputs:
        return line + AsWindows1250<".o 0: potrzebne jest co najmniej 1 wyjście.">;
    case TPlaFaultKind::NotNumber:
        return line + fault.Directive + AsWindows1250<" wymaga jednej liczby, a jest "> +
               Quoted(fault.Text) + ".";
    case TPlaFaultKind::Repeated:
        return line + fault.Directive + AsWindows1250<" podano drugi raz.">;
    case TPlaFaultKind::NamesBeforeCount:
        // The directive must be spelled ".ilb", with its dot, to be matched with the number of
        // inputs; any other one is taken to name outputs.
        return line + fault.Directive + AsWindows1250<" przed "> +
               (fault.Directive == ".ilb" ? AsWindows1250<".i (liczbą wejść).">
                                          : AsWindows1250<".o (liczbą wyjść).">);
    case TPlaFaultKind::UnknownType:
        return line + AsWindows1250<"nieznany typ "> + Quoted(fault.Text) +
               AsWindows1250<" w .type; dostępne: f, fd, fr, fdr.">;
    case TPlaFaultKind::MultipleValued:
        return line + AsWindows1250<"pliki wielowartościowe (.mv) nie są obsługiwane.">;
    case TPlaFaultKind::StateMachine:
        return line + AsWindows1250<"automaty stanów ("> + fault.Directive +
               AsWindows1250<") nie są obsługiwane.">;
    case TPlaFaultKind::UnknownDirective:
        return line + AsWindows1250<"nieznane polecenie "> + Quoted(fault.Directive) + ".";
    case TPlaFaultKind::CubeBeforeInputs:
        return line + AsWindows1250<"kostka przed .i (liczbą wejść).">;
    case TPlaFaultKind::CubeBeforeOutputs:
        return line + AsWindows1250<"kostka przed .o (liczbą wyjść).">;
    case TPlaFaultKind::BadCharacter:
        // The position is printed as stored, with no 1 added. `Output` says which part of the cube
        // the character stood in, as the two parts accept different characters.
        return line + "znak " + Quoted(fault.Text) + " na pozycji " +
               std::to_string(fault.Position) +
               (fault.Output ? AsWindows1250<" nie należy do części wyjść (1, 4, 0, 3, -, 2 lub "
                                             "~).">
                             : AsWindows1250<" nie należy do części wejść (0, 1, - lub 2).">);
    case TPlaFaultKind::WrongWidth:
        // Here `Number` is the width found and `Wanted` the width that the declared inputs and
        // outputs call for.
        return line + "kostka ma " +
               CountText(fault.Number, "znak", "znaki", AsWindows1250<"znaków">) + " zamiast " +
               std::to_string(fault.Wanted) + ".";
    case TPlaFaultKind::MissingInputs:
        return line + AsWindows1250<"plik się kończy bez .i (liczby wejść).">;
    case TPlaFaultKind::MissingOutputs:
        return line + AsWindows1250<"plik się kończy bez .o (liczby wyjść).">;
    case TPlaFaultKind::OnAndOff:
        // Here `Wanted` is the number of the output and `Number` the row that was given both
        // values; neither is a limit.
        return line + AsWindows1250<"wyjście "> + std::to_string(fault.Wanted) +
               AsWindows1250<" ma w wierszu "> + std::to_string(fault.Number) +
               AsWindows1250<" tablicy zarazem 1 i 0.">;
    case TPlaFaultKind::FileTooLarge:
        // `Number` is the limit itself, not the size of the file, which is why the sentence can
        // say "ponad" and then "najwyżej tyle".
        return line + AsWindows1250<"plik ma ponad "> + ByteSizeText(fault.Number) +
               AsWindows1250<"; czyta się najwyżej tyle.">;
    case TPlaFaultKind::TooMuchExpansion:
        // `Number` is again a limit, counted in steps of 64 rows of one output, as the sentence
        // explains to the reader.
        return line + AsWindows1250<"rozwinięcie kostek w wiersze tablicy przekroczyło "> +
               CountText(fault.Number, "krok", "kroki", AsWindows1250<"kroków">) +
               AsWindows1250<" (po 64 wiersze jednego wyjścia); dalej się nie rozwija.">;
    }
    return line;
}

// Pairs the letters used as variables with the names from the file by position, as in "a = reset,
// b = start". The pairs stop at the shorter of the two lists.
std::string PlaLettersLine(std::string_view variables, const std::vector<std::string>& names) {
    std::string line = AsWindows1250<"Nazwy wejść z .ilb nie są różnymi pojedynczymi literami; "
                                     "zmienne to: ">;
    for (std::size_t i = 0; i < variables.size() && i < names.size(); ++i) {
        if (i > 0) {
            line += ", ";
        }
        line += variables[i];
        line += " = ";
        // A name from the file can be of any length, so just its first 40 characters go into the
        // line.
        line += names[i].substr(0, 40);
    }
    return line + ".";
}

// The limits are printed from the constants, so the sentence follows them when they change. Both
// counts are named, though exceeding one of them is enough for a refusal.
std::string PlaTableTooLargeLine(std::size_t variables, std::size_t expressions) {
    return AsWindows1250<"Plik PLA zapisuje się dla najwyżej "> + std::to_string(PlaInputLimit) +
           " zmiennych i " + std::to_string(PlaOutputLimit) + AsWindows1250<" wyrażeń; tu jest "> +
           CountText(variables, "zmienna", "zmienne", "zmiennych") + " i " +
           CountText(expressions, AsWindows1250<"wyrażenie">, AsWindows1250<"wyrażenia">,
                     AsWindows1250<"wyrażeń">) +
           ".";
}

std::string PlaNotBinaryLine(std::string_view digits, std::string_view value) {
    // Without variables the only row has no digits, as in NotBinaryLine. Both branches must be
    // std::string for the conditional to have one type.
    const std::string row =
        digits.empty() ? std::string("jedynego wiersza") : "wiersza " + std::string(digits);
    return AsWindows1250<"Plik PLA nie powstał: wynik "> + row + " to " + QuotedBeginning(value) +
           AsWindows1250<", a PLA zapisuje tylko 0 i 1.">;
}

std::string PlaOutputLine(std::string_view head) {
    return AsWindows1250<"Wyjście "> + std::string(head);
}

// `product` means the form that is a product of sums, not one whose terms are products. The
// unproven form is called "Uproszczona", so that the label never claims more than was proven.
std::string MinimalFormLabel(bool proven, bool product, std::string_view size) {
    std::string label = proven ? "Minimalna" : "Uproszczona";
    label += AsWindows1250<" postać ">;
    label += product ? "koniunkcyjna" : "alternatywna";
    // Up to two notes share one pair of brackets: the lack of proof and then the size, with "; "
    // between them if both are there. A proven form with an empty `size` gets no brackets at all.
    std::string notes = proven ? "" : AsWindows1250<"minimalności nie udowodniono">;
    if (!size.empty()) {
        notes += (notes.empty() ? "" : "; ") + std::string(size);
    }
    return label + (notes.empty() ? "" : " (" + notes + ")") + ": ";
}

std::string MapGroupsCaption(bool proven, bool zeros, bool changed) {
    std::string caption = zeros ? "Grupy zer " : "Grupy ";
    // A grid altered by clicks no longer shows the form that was computed, so `proven` is not used
    // for it; just the mention of zeros is kept.
    if (changed) {
        return caption + AsWindows1250<"siatki zmienionej kliknięciami: ">;
    }
    caption += proven ? "postaci minimalnej" : "postaci uproszczonej";
    // The adjective follows "postaci minimalnej" or "postaci uproszczonej", giving "Grupy zer
    // postaci minimalnej koniunkcyjnej: ". Groups of ones leave the kind of form unsaid.
    return caption + (zeros ? " koniunkcyjnej: " : ": ");
}

std::string MapSizeCaption(std::size_t fewest, std::size_t most, std::size_t variableCount) {
    return AsWindows1250<"Siatkę Karnaugha rysuje się dla "> + std::to_string(fewest) + " do " +
           std::to_string(most) + " zmiennych; tu jest ich " + std::to_string(variableCount) + ".";
}

// Differs from MinimalFormLabel in that the size is always printed, so it must not be empty, and
// in that no colon follows.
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

// Lists the numbers of the expressions that use a shared product: parts 1 and 3 give ": części 1,
// 3.", a single one the singular "część". The numbers keep the order in which they come.
std::string SharedProductLine(std::string_view product, const std::vector<std::uint32_t>& parts) {
    std::string line = "Iloczyn " + std::string(product) +
                       (parts.size() == 1 ? AsWindows1250<": część "> : AsWindows1250<": części ">);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        line += (i > 0 ? ", " : "") + std::to_string(parts[i]);
    }
    return line + ".";
}

std::string TooManySharedOutputsLine(std::size_t outputs, std::size_t most) {
    return AsWindows1250<"Wspólną postać tworzy się dla najwyżej "> +
           CountText(most, AsWindows1250<"wyrażenia">, AsWindows1250<"wyrażeń">,
                     AsWindows1250<"wyrażeń">) +
           "; tu jest ich " + std::to_string(outputs) + ".";
}

// `sums` is true for the product form, since its terms are sums; ExplanationCoverLine and
// ExplanationDiffersLine therefore pass their `product` here. Two products with five literals give
// "2 iloczyny, 5 literałów".
std::string FormSize(std::size_t terms, std::size_t literals, bool sums) {
    return (sums ? CountText(terms, "suma", "sumy", "sum")
                 : CountText(terms, "iloczyn", "iloczyny", AsWindows1250<"iloczynów">)) +
           ", " +
           CountText(literals, AsWindows1250<"literał">, AsWindows1250<"literały">,
                     AsWindows1250<"literałów">);
}

std::string ComparisonOnePartLine() {
    return AsWindows1250<"Do porównania potrzeba co najmniej dwóch wyrażeń rozdzielonych „;”.">;
}

namespace {

// Expression 1 is the one that the others are compared with. The full stop is left out, because
// EquivalentLine, MinimalLine, MinimalityUnprovenLine and NotMinimalLine each end the sentence in
// their own way.
std::string PartIsEquivalent(std::size_t part) {
    return AsWindows1250<"Wyrażenie "> + std::to_string(part) +
           AsWindows1250<" jest równoważne wyrażeniu 1">;
}

// Ends in a colon, after which UncomparedLine and UncomparedUnnamedLine give the reason.
std::string Uncompared(std::size_t part) {
    return AsWindows1250<"Wyrażenia "> + std::to_string(part) +
           AsWindows1250<" nie można porównać z wyrażeniem 1: ">;
}

} // namespace

std::string EquivalentLine(std::size_t part) {
    return PartIsEquivalent(part) + ".";
}

std::string MinimalLine(std::size_t part) {
    return PartIsEquivalent(part) + " i jest minimalne.";
}

std::string MinimalityUnprovenLine(std::size_t part) {
    return PartIsEquivalent(part) + "; czy jest minimalne, nie udowodniono.";
}

// The number of terms is weighed first, and literals are named only when it is equal. So 3
// products against 2 give "3 iloczyny zamiast 2", while 2 against 2 with 5 literals against 4 give
// "5 literałów zamiast 4". The caller must make sure that at least one of the two pairs differs.
std::string NotMinimalLine(std::size_t part, bool sums, std::size_t terms, std::size_t literals,
                           std::size_t fewestTerms, std::size_t fewestLiterals) {
    const std::string more =
        terms != fewestTerms
            ? (sums ? CountText(terms, "suma", "sumy", "sum")
                    : CountText(terms, "iloczyn", "iloczyny", AsWindows1250<"iloczynów">)) +
                  " zamiast " + std::to_string(fewestTerms)
            : CountText(literals, AsWindows1250<"literał">, AsWindows1250<"literały">,
                        AsWindows1250<"literałów">) +
                  " zamiast " + std::to_string(fewestLiterals);
    return PartIsEquivalent(part) + ", ale nie jest minimalne: " + more + ".";
}

std::string DifferingLine(std::size_t part, const std::vector<std::uint32_t>& rows,
                          std::string_view digits, bool firstValue) {
    // Just this many row numbers are written out, which keeps the line short for expressions that
    // differ in many rows.
    constexpr std::size_t Named = 16;
    std::string line = AsWindows1250<"Wyrażenie "> + std::to_string(part) +
                       AsWindows1250<" różni się od wyrażenia 1 w ">;
    // `firstValue` is what expression 1 gives in the first differing row. The other expression
    // must give the opposite there, so its value needs no parameter.
    const std::string values = AsWindows1250<"wyrażenie 1 daje "> +
                               std::string(firstValue ? "1" : "0") + AsWindows1250<", wyrażenie "> +
                               std::to_string(part) + " daje " + (firstValue ? "0" : "1") + ".";
    // This return has to come before rows.front() below, which needs at least one row.
    if (rows.empty()) {
        return line + "0 wierszach.";
    }
    // With no variables the table has one row and there are no digits to show, so the sentence
    // skips the list and goes straight to the two values.
    if (digits.empty()) {
        return line + "jedynym wierszu: " + values;
    }
    line += CountText(rows.size(), "wierszu", "wierszach", "wierszach");
    // For 20 differing rows this reads "w 20 wierszach, pierwsze 16: ", so the total is still
    // exact when the list is cut.
    line += rows.size() > Named ? ", pierwsze " + std::to_string(Named) + ": " : ": ";
    for (std::size_t i = 0; i < std::min(rows.size(), Named); ++i) {
        line += (i > 0 ? ", " : "") + std::to_string(rows[i]);
    }
    // `digits` belong to the first row of the list, so a caller has to derive them from
    // rows.front(). Row 3 of three variables gives "Wiersz 3 (011)".
    return line + ". Wiersz " + std::to_string(rows.front()) + " (" + std::string(digits) +
           "): " + values;
}

// `broken` is the expression whose result is neither 0 nor 1. It is passed apart from `part`,
// because expression 1 may be the cause just as well.
std::string UncomparedLine(std::size_t part, std::size_t broken, std::string_view digits,
                           std::string_view value) {
    return Uncompared(part) + "wynik " +
           (digits.empty() ? std::string("jedynego wiersza") : "wiersza " + std::string(digits)) +
           AsWindows1250<" w wyrażeniu "> + std::to_string(broken) + " to " +
           QuotedBeginning(value) + ", nie 0 ani 1.";
}

std::string UncomparedUnnamedLine(std::size_t part, std::string_view variables) {
    return Uncompared(part) + "zmienne " + QuotedBeginning(variables) +
           AsWindows1250<" nie są różnymi literami.">;
}

std::string MinimalProofLabel(bool product) {
    return product ? AsWindows1250<"Dowód minimalności postaci koniunkcyjnej: ">
                   : AsWindows1250<"Dowód minimalności postaci alternatywnej: ">;
}

// Words a lower bound that a reader can check by hand: if no two of the rows fit in one prime
// implicant, each row needs a term of its own, so 3 such rows call for at least 3 terms. For
// `sums` the rows are those with value 0 and the terms are sums.
std::string RowsProofLine(const std::vector<std::uint32_t>& rows, std::size_t literals, bool sums) {
    // No row to cover means a constant function, which needs no term at all, so there is no bound
    // to argue for.
    if (rows.empty()) {
        return sums ? AsWindows1250<"Funkcja nie ma wiersza z wartością 0, więc nie potrzeba "
                                    "żadnej sumy.">
                    : AsWindows1250<"Funkcja nie ma wiersza z wartością 1, więc nie potrzeba "
                                    "żadnego iloczynu.">;
    }
    const std::string terms = sums ? CountText(rows.size(), "sumy", "sum", "sum")
                                   : CountText(rows.size(), "iloczynu", AsWindows1250<"iloczynów">,
                                               AsWindows1250<"iloczynów">);
    std::string line;
    // A single row can't be worded as "no two of the rows", so it is stated by its value alone:
    // one row already demands one term.
    if (rows.size() == 1) {
        line = "Wiersz " + std::to_string(rows[0]) + AsWindows1250<" ma wartość "> +
               (sums ? "0" : "1") + AsWindows1250<", więc potrzeba co najmniej "> + terms;
    } else {
        line = AsWindows1250<"Żadne dwa z wierszy ">;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            line += (i > 0 ? ", " : "") + std::to_string(rows[i]);
        }
        line += AsWindows1250<" nie mieszczą się w jednym "> +
                std::string(sums ? "implicencie" : "implikancie") +
                AsWindows1250<" prostym, więc potrzeba co najmniej "> + terms;
    }
    // A second bound, on literals, is added when it is known; 0 stands for none. It rests on no
    // listed row lying in an implicant shorter than the term that covers it in the form, so these
    // terms can't be replaced by shorter ones.
    if (literals > 0) {
        const std::string shorter =
            sums ? AsWindows1250<"implicencie krótszym od obejmującej go sumy tej postaci">
                 : AsWindows1250<"implikancie krótszym od obejmującego go iloczynu tej postaci">;
        line += (rows.size() == 1 ? AsWindows1250<"; nie leży on w żadnym ">
                                  : AsWindows1250<"; żaden z nich nie leży w ">)+shorter +
                AsWindows1250<", więc potrzeba co najmniej "> +
                CountText(literals, AsWindows1250<"literału">, AsWindows1250<"literałów">,
                          AsWindows1250<"literałów">);
    }
    return line + ".";
}

// Zero nodes mean that the reductions of the chart settled everything and no search took place.
// Otherwise the number tells how many cases the search closed.
std::string SearchProofLine(std::uint64_t nodes) {
    if (nodes == 0) {
        return AsWindows1250<"Minimalność wynika z samych redukcji tablicy pokrycia (elementy "
                             "zasadnicze i dominacja), bez przeszukiwania.">;
    }
    return AsWindows1250<"Minimalność udowodniło przeszukanie pokryć z ograniczeniami, które "
                         "zamknęło "> +
           CountText(nodes, "przypadek", "przypadki", AsWindows1250<"przypadków">) + ".";
}

// Starts in lower case, so it can stand after a label that ends in a colon, as MinimalProofLabel's
// does.
std::string NoProofLine() {
    return AsWindows1250<"minimalności nie udowodniono.">;
}

std::string MinimalCountLine(std::uint64_t count, bool cut, std::size_t listed, bool product) {
    // A count of 1 proves that the form is the only one just when counting ran to its end; with
    // `cut` set, 1 is merely the least number there can be. The text ends in ": ", with a space,
    // so that the form can follow on the same line.
    if (count == 1 && !cut) {
        return product ? AsWindows1250<"Minimalna postać koniunkcyjna jest tylko jedna: ">
                       : AsWindows1250<"Minimalna postać alternatywna jest tylko jedna: ">;
    }
    std::string line = product ? "Minimalnych postaci koniunkcyjnych jest "
                               : "Minimalnych postaci alternatywnych jest ";
    line +=
        (cut ? "co najmniej " : "") + std::to_string(count) + (cut ? " (liczenie przerwano)" : "");
    // Says how many follow when not all are listed: 12 forms with 5 listed give "jest 12; oto 5 z
    // nich:".
    if (listed < count) {
        line += "; oto " + std::to_string(listed) + " z nich";
    }
    return line + ":";
}

std::string MinimalNotCountedLine(bool product, std::size_t variableCount, std::size_t most) {
    // Too many variables is the first reason tested. Past this point the missing proof is taken as
    // the reason without a further check, so the function should be called just when one of the
    // two holds.
    if (variableCount > most) {
        return std::string(product ? "Minimalne postaci koniunkcyjne"
                                   : "Minimalne postaci alternatywne") +
               AsWindows1250<" liczy się dla najwyżej "> +
               CountText(most, "zmiennej", "zmiennych", "zmiennych") + "; tu jest ich " +
               std::to_string(variableCount) + ".";
    }
    return std::string(product ? "Wszystkich minimalnych postaci koniunkcyjnych"
                               : "Wszystkich minimalnych postaci alternatywnych") +
           AsWindows1250<" nie policzono: minimalności nie udowodniono.">;
}

// Tells the reader that the paste was refused as a whole and the field kept its text, unlike
// LeftOutLine, which reports characters missing from a text that was taken in.
std::string PasteTooLongLine(std::size_t length, std::size_t most) {
    return "Wklejony tekst ma " + Characters(length) + AsWindows1250<"; pole mieści najwyżej "> +
           std::to_string(most) + AsWindows1250<". Pole pozostało bez zmian.">;
}

void TUnheld::Add(char32_t character) {
    // Each occurrence is counted, even when its kind is already listed, so `Count` may be far
    // larger than the list of kinds.
    ++Count;
    // Looking for the character comes before the check for room: a repeat of a listed kind must
    // not set `MoreKinds` when the list is full. Kinds stay in the order in which they were first
    // met.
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
    // The other's flag has to be carried over, because the kinds that it had no room for are not
    // in its list and the loop can't find them.
    MoreKinds = MoreKinds || other.MoreKinds;
}

// Counts add up and `Full` stays set once either side has it, so results from several inputs can
// be gathered into one message.
void TLeftOut::Add(const TLeftOut& other) {
    Unheld.Add(other.Unheld);
    AfterLineBreak += other.AfterLineBreak;
    Full = Full || other.Full;
}

// Splits the characters that a single-line Windows-1250 field can't take into two counts. For
// "a中", a line break and "b中" it finds one unheld character and two after the break. `Full` is
// left as it was, since it depends on the field and not on the text.
TLeftOut LeftOutOf(std::u16string_view text) {
    TLeftOut leftOut;
    bool broken = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The break itself is not counted as a character, and `broken` is not cleared again, so
        // whatever follows the first break counts as left out.
        if (unit == u'\n' || unit == u'\r') {
            broken = true;
            continue;
        }
        char32_t point = unit;
        // Units in this range are halves of UTF-16 pairs. The test for a next unit must come
        // before text[i + 1] is read, since a text may end with a lone first half.
        if (unit >= 0xD800 && unit < 0xE000) {
            const bool pair = unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                              text[i + 1] < 0xE000;
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its
            // partner is replaced by U+FFFD, and so is reported as one unheld character.
            point = pair ? 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00)
                         : 0xFFFD;
            // Steps over the second half, so that a pair counts as one character and not as two.
            i += pair ? 1 : 0;
        }
        // Past a line break it no longer matters whether Windows-1250 has the character: each one
        // is counted once, under the first reason that applies.
        if (broken) {
            ++leftOut.AfterLineBreak;
        } else if (!HeldByWindows1250(point)) {
            leftOut.Unheld.Add(point);
        }
    }
    return leftOut;
}

// Builds up to two sentences, one for a full field and one for the omitted characters, and gives
// empty text when nothing was left out. `most` is used just when the field is full.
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
        // The code points follow a colon when they end the sentence, but stand in brackets when
        // the part about the line break comes next: "Pominięto 2 znaki, których nie ma w
        // Windows-1250 (U+4E2D), i 3 znaki po końcu wiersza."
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
        // The brackets around the sum make `omitted` the std::string operand, without which two
        // char pointers would meet. The space is needed only after the sentence about the full
        // field.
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

// The negated verb takes the genitive in Polish, so the forms are "wiersza" and "wierszy", not the
// "wiersz" and "wiersze" of CopyRefusedLine.
std::string ClipboardRefusedLine(std::uint64_t lines) {
    return AsWindows1250<"Schowek nie przyjął "> +
           CountText(lines, "wiersza", "wierszy", "wierszy") + ".";
}

std::string SaveWhileRunningLine() {
    return AsWindows1250<"Zapis niemożliwy: tabela jest jeszcze tworzona.">;
}

// The name is that of the file still being saved, not of the one whose saving is refused.
std::string SaveWhileSavingLine(std::string_view fileName) {
    return AsWindows1250<"Zapis niemożliwy: trwa zapis pliku "> + Quoted(fileName) + ".";
}

// `cause` goes between a colon and a full stop, so it should come without an ending of its own.
std::string SaveFailedLine(std::string_view fileName, std::string_view cause) {
    return AsWindows1250<"Nie można zapisać pliku "> + Quoted(fileName) + ": " +
           std::string(cause) + ".";
}

std::string SaveTooLargeLine(std::string_view fileName, std::uint64_t bytes, bool atLeast,
                             std::uint64_t most) {
    constexpr std::uint64_t Megabyte = std::uint64_t{1} << 20;
    // An exact size is rounded up, while a lower bound is rounded down and gets "ponad" before it,
    // which keeps both statements true. For 2621440 bytes, that is 2.5 MB, the line says 3 MB in
    // the first case and "ponad 2 MB" in the second.
    const std::uint64_t size = bytes / Megabyte + (!atLeast && bytes % Megabyte != 0);
    return AsWindows1250<"Zapis niemożliwy: plik "> + Quoted(fileName) + AsWindows1250<" miałby "> +
           (atLeast ? "ponad " : "") + std::to_string(size) +
           AsWindows1250<" MB, a przeglądarka pobiera najwyżej "> +
           std::to_string(most / Megabyte) + " MB.";
}

std::string SaveNotDownloadedLine(std::string_view fileName) {
    return AsWindows1250<"Przeglądarka nie zapisała pliku "> + Quoted(fileName) + ".";
}

// Like the interrupted cases of TableEndLine it gives the rows reached and the full number, but
// names a failed worker thread as the cause.
std::string TableFailedLine(std::uint64_t rows, std::size_t variableCount) {
    return AsWindows1250<"Błąd wątku roboczego: tabela przerwana po "> + std::to_string(rows) +
           " z " + RowsOfAll(variableCount) + ".";
}

std::string JobFailedLine() {
    return AsWindows1250<"Błąd wątku roboczego: wynik nie powstał.">;
}

std::string ListFailedLine() {
    return AsWindows1250<"Błąd wątku listy: jej wiersze przepadły.">;
}

namespace {

// "0, 1, 2" (with `separator` between), the first ExplanationListLimit of them and " i
// jeszcze N" for the rest.
std::string NumberList(const std::vector<std::uint32_t>& numbers, std::string_view separator = ", ",
                       std::string_view prefix = "") {
    std::string out;
    // The cut keeps lines readable for long lists, and the ending gives the exact number left out:
    // three numbers past the limit give " i jeszcze 3".
    const std::size_t shown = std::min(numbers.size(), ExplanationListLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) {
            out += separator;
        }
        out += std::string(prefix) + std::to_string(numbers[i]);
    }
    if (shown < numbers.size()) {
        out += " i jeszcze " + std::to_string(numbers.size() - shown);
    }
    return out;
}

// Writes implicants under the same "P" names that ExplanationPrimeLine and the head of the chart
// use, for example "P1, P4".
std::string PrimeList(const std::vector<std::uint32_t>& primes) {
    return NumberList(primes, ", ", "P");
}

std::string Implicants(std::uint64_t count) {
    return CountText(count, "implikant", "implikanty", AsWindows1250<"implikantów">);
}

} // namespace

// For the product form the method runs unchanged on the rows with 0, and the title says so, as
// each implicant found must then be negated to become a sum. Rows that don't matter are mentioned
// just when there are some.
std::string ExplanationTitleLine(bool product, const std::vector<std::uint32_t>& rows,
                                 const std::vector<std::uint32_t>& dontCares) {
    std::string line =
        product ? AsWindows1250<"Postać koniunkcyjna"> : AsWindows1250<"Postać alternatywna">;
    line += AsWindows1250<" metodą Quine’a–McCluskeya">;
    if (product) {
        line += AsWindows1250<" (te same kroki na zerach funkcji; implikant zer, zanegowany, "
                              "jest sumą postaci)">;
    }
    line += product ? ", z wierszy z 0: " : ", z wierszy z 1: ";
    line += rows.empty() ? std::string(NoRows) : NumberList(rows);
    if (!dontCares.empty()) {
        line += AsWindows1250<"; obojętne: "> + NumberList(dontCares);
    }
    return line + ".";
}

// The digits swap their meaning in the product form, because negating an implicant of zeros turns
// each literal round. Over the variables abc the pattern 01- stands for not a and b in the sum of
// products, but for the sum of a and not b in the product of sums.
std::string ExplanationKeyLine(std::string_view variables, bool product, bool dontCares) {
    std::string line = AsWindows1250<"Cyfry w kolejności zmiennych "> + std::string(variables) +
                       (product ? ": 0 zmienna w sumie, 1 jej negacja, - jej brak"
                                : ": 1 zmienna, 0 jej negacja, - jej brak");
    return line + (dontCares ? AsWindows1250<"; * wiersz obojętny."> : ".");
}

// With no rows to cover the form has no terms: an empty product is 1 and an empty sum is 0.
std::string ExplanationConstantLine(bool product) {
    return product ? AsWindows1250<"Brak wierszy z 0: postać koniunkcyjna to 1.">
                   : AsWindows1250<"Brak wierszy z 1: postać alternatywna to 0.">;
}

// A group is numbered by how many digits 1 its rows have, so `ones` serves as both number and
// count. Rows 3 and 5, the latter one that doesn't matter, give "3 (011), 5 (101)*".
std::string ExplanationGroupLine(std::size_t ones, const std::vector<TExplanationItem>& items) {
    std::string line = "Grupa " + std::to_string(ones) + " (" +
                       CountText(ones, "jedynka", "jedynki", "jedynek") + "): ";
    const std::size_t shown = std::min(items.size(), ExplanationListLimit);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) {
            line += ", ";
        }
        line += std::to_string(items[i].Row) + " (" + items[i].Pattern + ")" +
                (items[i].DontCare ? "*" : "");
    }
    if (shown < items.size()) {
        line += " i jeszcze " + std::to_string(items.size() - shown);
    }
    return line;
}

// The stage number is also the number of dashes in the implicants made, since each joining
// replaces one differing digit by a dash. No new implicant means that joining has ended.
std::string ExplanationStageLine(std::size_t stage, std::size_t made, std::size_t shown) {
    std::string line = AsWindows1250<"Łączenie "> + std::to_string(stage) + ": ";
    if (made == 0) {
        return line + AsWindows1250<"żadna para nie różni się jedną cyfrą; koniec łączenia.">;
    }
    line += AsWindows1250<"pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z "> +
            std::to_string(stage) + " " + (stage == 1 ? AsWindows1250<"kreską"> : "kreskami") +
            "; nowych: " + std::to_string(made);
    if (shown < made) {
        line += " (pokazano pierwsze " + std::to_string(shown) + ")";
    }
    return line + ".";
}

std::string ExplanationMergeLine(const std::vector<std::uint32_t>& firstRows,
                                 std::string_view firstPattern,
                                 const std::vector<std::uint32_t>& secondRows,
                                 std::string_view secondPattern,
                                 const std::vector<std::uint32_t>& rows, std::string_view pattern) {
    // Rows are joined by a comma without a space, which keeps each implicant together as a unit:
    // "0,1 (00-) + 2,3 (01-) = 0,1,2,3 (0--)".
    return NumberList(firstRows, ",") + " (" + std::string(firstPattern) + ") + " +
           NumberList(secondRows, ",") + " (" + std::string(secondPattern) +
           ") = " + NumberList(rows, ",") + " (" + std::string(pattern) + ")";
}

std::string ExplanationPrimesLine(std::size_t count, bool product) {
    return std::string(product ? "Implikanty proste zer" : "Implikanty proste") +
           AsWindows1250<" (nie łączą się z żadnym innym): "> + std::to_string(count) + ".";
}

// Gives the implicant the number by which later lines and the chart refer to it, together with its
// term, its pattern and the rows that it covers.
std::string ExplanationPrimeLine(std::size_t number, std::string_view term,
                                 std::string_view pattern, const std::vector<std::uint32_t>& rows) {
    return "P" + std::to_string(number) + " = " + std::string(term) + " (" + std::string(pattern) +
           "): " + (rows.size() == 1 ? "wiersz " : "wiersze ") + NumberList(rows);
}

// Such an implicant is named by its rows and gets no "P" number, as it covers nothing that the
// chart has to cover and so has no column there.
std::string ExplanationDontCarePrimeLine(const std::vector<std::uint32_t>& rows,
                                         std::string_view pattern) {
    return "Implikant " + NumberList(rows, ",") + " (" + std::string(pattern) +
           AsWindows1250<") obejmuje same wiersze obojętne: nie wchodzi do tablicy.">;
}

// `count` is the number of lines left out, not the total; `shown` tells how many came before them.
std::string ExplanationOmittedLine(std::size_t count, std::size_t shown) {
    return AsWindows1250<"… i jeszcze "> + std::to_string(count) + " (pokazano pierwsze " +
           std::to_string(shown) + ").";
}

std::string ExplanationChartTitleLine(bool product) {
    return AsWindows1250<"Tablica implikantów prostych: wiersze z "> +
           std::string(product ? "0" : "1") +
           AsWindows1250<" × implikanty; X: implikant pokrywa wiersz.">;
}

std::string ExplanationChartHeadLine(const std::vector<std::uint32_t>& primes, std::size_t width,
                                     std::size_t rowWidth) {
    std::string line = "wiersz";
    // The width is at least that of the word "wiersz", six characters. ExplanationChartRowLine
    // uses the same minimum, and the two must agree for the bars to stand under one another.
    line.resize(std::max(rowWidth, line.size()), ' ');
    line += " |";
    for (std::uint32_t prime : primes) {
        std::string name = "P";
        name += std::to_string(prime);
        // Names are set to the right of columns `width` wide: with a width of 4, P12 gets one
        // space before it and P3 two. The width must be greater than the longest name, or the one
        // space kept here pushes the head out of line with the marks.
        line.append(width > name.size() ? width - name.size() : 1, ' ');
        line += name;
    }
    return line;
}

std::string ExplanationChartRowLine(std::uint32_t row, const std::vector<bool>& marks,
                                    std::size_t width, std::size_t rowWidth) {
    const std::string number = std::to_string(row);
    // Taking number.size() into the maximum keeps the subtraction from going below zero. Row 13
    // with a small `rowWidth` gets four spaces, which makes six characters before the bar.
    std::string line(std::max({rowWidth, std::size_t{6}, number.size()}) - number.size(), ' ');
    line += number + " |";
    for (bool mark : marks) {
        // The mark stands in the last place of its column, under the end of the name in the head.
        // `width` must be at least 1, since width - 1 is unsigned, and the marks must follow the
        // order of the primes in the head.
        line += std::string(width - 1, ' ') + (mark ? 'X' : '.');
    }
    return line;
}

// Stands in for a chart that would be too wide or too long; both sizes are given, though one of
// them over `most` is enough.
std::string ExplanationChartSummaryLine(std::size_t rows, std::size_t primes, std::size_t most) {
    return AsWindows1250<"Tablica implikantów prostych ma "> +
           CountText(rows, "wiersz", "wiersze", "wierszy") + " i " + Implicants(primes) +
           AsWindows1250<", więcej niż "> + std::to_string(most) +
           AsWindows1250<" w jednym wymiarze: nie jest pokazana.">;
}

// `row` is the one that makes the implicant essential, as nothing else covers it; `rows` are those
// that it covers and that need no further care once it is taken.
std::string ExplanationEssentialLine(std::uint32_t prime, std::uint32_t row,
                                     const std::vector<std::uint32_t>& rows) {
    return "P" + std::to_string(prime) + " jest zasadniczy: tylko on pokrywa wiersz " +
           std::to_string(row) + "; bierzemy go, pokrywa " +
           (rows.size() == 1 ? "wiersz " : "wiersze ") + NumberList(rows) + ".";
}

// Whichever implicant is chosen for row `by` covers `row` as well, so `row` adds no demand and can
// be dropped. `primes` are the implicants of `by`, not of `row`.
std::string ExplanationRowDominatedLine(std::uint32_t row, std::uint32_t by,
                                        const std::vector<std::uint32_t>& primes) {
    return "Wiersz " + std::to_string(row) + AsWindows1250<" pomijamy: każdy implikant wiersza "> +
           std::to_string(by) + " (" + PrimeList(primes) + AsWindows1250<") pokrywa też wiersz "> +
           std::to_string(row) + ".";
}

std::string ExplanationPrimeDominatedLine(std::uint32_t prime, std::uint32_t by,
                                          const std::vector<std::uint32_t>& rows,
                                          std::size_t byLiterals, std::size_t literals) {
    std::string line = "P" + std::to_string(prime) + " pomijamy: ";
    // 0 stands for no dominating implicant, so real ones have to be numbered from 1. The other
    // arguments are not read in this case.
    if (by == 0) {
        return line + AsWindows1250<"nie pokrywa już żadnego wiersza.">;
    }
    // An implicant can go when another one covers all its remaining rows with no more literals:
    // any cover that uses it stays a cover, and gets no dearer, with the other in its place.
    line += (rows.size() == 1 ? "jego wiersz (" : "jego wiersze (") + NumberList(rows) +
            AsWindows1250<") pokrywa też P"> + std::to_string(by) + ", ";
    // Only equality is tested, so the caller must not pass a `byLiterals` greater than `literals`;
    // the last sentence would then call it fewer.
    if (byLiterals == literals) {
        return line + AsWindows1250<"który ma tyle samo literałów ("> + std::to_string(literals) +
               ").";
    }
    return line + AsWindows1250<"który ma mniej literałów ("> + std::to_string(byLiterals) +
           " wobec " + std::to_string(literals) + ").";
}

std::string ExplanationReductionOmittedLine(std::size_t count, std::size_t shown) {
    return AsWindows1250<"Dalszych kroków redukcji nie pokazano: "> + std::to_string(count) +
           " (pokazano pierwsze " + std::to_string(shown) + ").";
}

// Reports where the reductions stopped: either nothing is left to cover, or a cyclic core remains
// in which no row forces a choice and nothing is dominated, so covers have to be tried.
std::string ExplanationCoreLine(const std::vector<std::uint32_t>& rows,
                                const std::vector<std::uint32_t>& primes) {
    if (rows.empty()) {
        return AsWindows1250<"Wszystkie wiersze są pokryte.">;
    }
    return AsWindows1250<"Zostaje rdzeń cykliczny: wiersze "> + NumberList(rows) +
           " i implikanty " + PrimeList(primes) +
           AsWindows1250<"; żaden wiersz nie ma jednego implikantu i nic nie jest zdominowane.">;
}

// Each of the rows needs an implicant of its own, because no implicant covers two of them; this
// gives the smallest size of cover worth trying.
std::string ExplanationCoreBoundLine(const std::vector<std::uint32_t>& rows, std::size_t least) {
    return AsWindows1250<"Żadne dwa z wierszy "> + NumberList(rows) +
           AsWindows1250<" nie mieszczą się w jednym implikancie, więc rdzeń potrzebuje co "
                         "najmniej "> +
           CountText(least, "implikantu", AsWindows1250<"implikantów">,
                     AsWindows1250<"implikantów">) +
           ".";
}

std::string ExplanationCoreTryLine(std::size_t size, const std::vector<std::uint32_t>& chosen,
                                   std::size_t literals) {
    const std::string primes =
        CountText(size, "implikantu", AsWindows1250<"implikantów">, AsWindows1250<"implikantów">);
    // An empty choice means that no cover of this size exists, and `literals` is then not used.
    if (chosen.empty()) {
        return "Pokrycia rdzenia z " + primes + ": brak.";
    }
    return "Pokrycie rdzenia z " + primes + AsWindows1250<" o najmniejszej liczbie literałów ("> +
           std::to_string(literals) + "): " + PrimeList(chosen) + ".";
}

// Used when trying covers one by one was broken off and the bounded search finished the choice.
// `proven` affects just the ending, which admits that the result may not be minimal.
std::string ExplanationCoreCutLine(std::uint64_t steps, const std::vector<std::uint32_t>& primes,
                                   std::size_t literals, bool proven) {
    return AsWindows1250<"Przegląd pokryć rdzenia po kolei przerwano po "> + std::to_string(steps) +
           AsWindows1250<" krokach; wiersze jeszcze niepokryte pokrywa najmniejszym zbiorem "> +
           PrimeList(primes) + " (" +
           CountText(literals, AsWindows1250<"literał">, AsWindows1250<"literały">,
                     AsWindows1250<"literałów">) +
           AsWindows1250<") przeszukiwanie z dolnymi ograniczeniami, to samo, które daje postać "
                         "minimalną"> +
           (proven ? "." : AsWindows1250<"; minimalności nie udowodniono.">);
}

// A constant function has an empty cover, for which the NoRows text stands in place of the list.
std::string ExplanationCoverLine(const std::vector<std::uint32_t>& primes, std::size_t terms,
                                 std::size_t literals, bool product) {
    return "Pokrycie: " + (primes.empty() ? std::string(NoRows) : PrimeList(primes)) + "; " +
           FormSize(terms, literals, product) + ".";
}

// The size given is that of the exact result, so the reader can set it against the size in
// ExplanationCoverLine.
std::string ExplanationDiffersLine(std::size_t terms, std::size_t literals, bool product,
                                   std::string_view form) {
    return AsWindows1250<"Minimalizacja dokładna daje inną wielkość ("> +
           FormSize(terms, literals, product) + "): " + std::string(form) + ".";
}

std::string ExplanationPartsLine(std::size_t shown, std::size_t parts) {
    return "Kroki metody pokazano dla pierwszych " + std::to_string(shown) +
           AsWindows1250<" wyrażeń z "> + std::to_string(parts) + ".";
}

std::string ExplanationVariablesLine(std::size_t variableCount, std::size_t least,
                                     std::size_t most) {
    return AsWindows1250<"Kroki metody pokazuje się dla "> + std::to_string(least) + " do " +
           std::to_string(most) + " zmiennych; tu jest ich " + std::to_string(variableCount) + ".";
}

} // namespace Analizator
