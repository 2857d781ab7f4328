// The Polish lines and labels that every front end shows, each written here once as UTF-8 and
// held in the Windows-1250 of the list, converted while compiling (AsWindows1250): the run's,
// the road's (with the command line's end of a road cut short and its refusal of a whole one),
// the forms', the progress and the fields' own. The window and the page take them from here,
// the page through its binding, the command line converting them back on the way out; its
// messages about the call itself, for a terminal alone, are its own. Texts given to these
// functions (digits, values, names) are Windows-1250 too. The causes of a failed file operation
// are FileError's, in UTF-8, as the command line writes them beside names that Windows-1250
// may not hold.
#pragma once

#include "analysis/Encoding.h"
#include "analysis/Expression.h"
#include "analysis/Road.h"
#include "analysis/Table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The line that reports a failed check (UnequalParentheses, DoubledOperator); an empty text
// for Acceptable. "zamykająych", one "c" short, is the line as users know it and scripts
// match it.
std::string_view CheckErrorLine(TCheckCode checkCode);

// "5 z 8 wierszy": how many of all the rows (or lines) a run, a copy or a save has done so far.
// After "z" only 1 takes the singular: "0 z 1 wiersza", "3 z 22 wierszy".
std::string ProgressLine(std::uint64_t done, std::uint64_t total);

// The line that says why a table ended before its last row: refused as too large ("Za dużo
// zmiennych dla tabeli: 22 zmienne to 4194304 wiersze."), out of memory, or cancelled after
// so many of so many rows; an empty text for a complete table. The count of rows is in
// digits up to 2^64 and past that a power of two ("70 zmiennych to 2^70 wierszy"): 2^100000
// would take 30,103 digits.
std::string TableEndLine(const TTableSummary& summary, std::size_t variableCount);

// One step of a road, with the whole text after it: "etap 1 (~0): „~0” zastąpione przez „1”
// od pozycji 1: ~1>0", "grupa od pozycji 3 zastąpiona wynikiem: ...", "znacznik „?” od
// pozycji 0: ?". The stage is named by the operator it resolves.
std::string StepLine(const TStep& step);

// StepLine up to the text, ": " included, for a writer that takes the text as it is.
std::string StepHead(const TStep& step);

// "Kroki wiersza 01": the title of the road of a table's row, by its digits (the row's first
// characters, one per variable).
std::string StepsTitle(std::string_view variables, std::string_view row);

// "dalsze kroki nie są pokazane (liczba pokazanych kroków: N); wynik: R": a road shown
// only as far as its first `shown` steps.
std::string RoadCutLine(std::size_t shown, std::string_view result);

// "dalsze kroki nie są pokazane (liczba pokazanych kroków: N, najwyżej 2000 kroków lub
// 8 MB); całą drogę wypisuje --steps-all": the command line's last line for a road shown
// only as far as its first `shown` steps, within at most `mostSteps` steps or `mostBytes`
// bytes of their lines.
std::string RoadShownLine(std::size_t shown, std::size_t mostSteps, std::uint64_t mostBytes);

// "cała droga wiersza nie zmieści się w wolnym miejscu systemu plików (60 KB)": why the
// whole road was not written, before its first byte, where `freeBytes` were free.
std::string RoadTooLargeCause(std::uint64_t freeBytes);

// "Wiersz 5 jest zarazem mintermem i wierszem obojętnym; może być tylko jednym z nich.": a
// row given both as 1 and as either.
std::string MintermAndDontCareLine(std::uint32_t row);

// "Tworzenie postaci przerwane.": the forms stopped by a cancel.
std::string FormsCancelledLine();

// "Zabrakło pamięci na postaci."
std::string FormsOutOfMemoryLine();

// "Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 22 (4194304 wiersze).", with
// the limit `most`; the rows counted as TableEndLine counts them.
std::string TooManyFormsVariablesLine(std::size_t variableCount, std::size_t most);

// The values of `expressions` columns of `rows` each, every column counted as at least
// `least`, refused as more than `most`: "Za dużo wartości: 65 wyrażeń po 262144 wiersze to
// 17039360 wartości; postaci tworzy się dla najwyżej 16777216 wartości wszystkich kolumn
// razem." ("po 1 wierszu", "5 wyrażeń"); where the columns are shorter than `least`, the
// rule that made their count: "65537 wyrażeń po 2 wiersze, każde liczone za co najmniej 256
// wartości, to 16777472 wartości; ...".
std::string TooManyFormsValuesLine(std::size_t expressions, std::uint64_t rows, std::uint64_t least,
                                   std::uint64_t most);

// "Postaci kanoniczne zajęłyby N MB; mieści się najwyżej M MB.", N rounded up.
std::string FormsTextTooLongLine(std::uint64_t textBytes, std::uint64_t mostBytes);

// "Brak postaci: wynik wiersza 01 to „0*b”, nie 0 ani 1." ("jedynego wiersza" for the one
// row over no variables).
std::string NotBinaryLine(std::string_view digits, std::string_view value);

// "Brak postaci: zmienne „aa” nie są różnymi literami, którymi wzór mógłby je nazwać."
std::string UnnamedVariablesLine(std::string_view variables);

// A row list's faults: "Lista wierszy: na pozycji 3 jest „x”, a nie numer wiersza." (at the
// end: "na pozycji 3 brak numeru wiersza."), position `at` counted from 0; "Lista wierszy:
// wiersza 9 nie ma; wiersze są numerowane od 0 do 7." (`tooFar`: "wiersza tak dalekiego");
// "Lista wierszy: zakres 15-12 biegnie wstecz.".
std::string RowListNotNumberLine(std::string_view text, std::size_t at);
std::string RowListPastEndLine(std::uint64_t row, bool tooFar, std::uint64_t rowCount);
std::string RowListBackwardsLine(std::uint64_t first, std::uint64_t last);

// "Wiersze obojętne: " and the line that says why an expression gives no don't-care rows;
// "Wiersze obojętne: wyrażenie ma być jedno, bez „;”." for several.
std::string DontCaresLine(std::string_view why);
std::string DontCaresOneExpressionLine();

// The forms' labels, each followed by the form.
inline constexpr const char* ExpressionLabel = AsWindows1250<"Wyrażenie: ">;
inline constexpr const char* MintermsLabel = AsWindows1250<"Mintermy: ">;
inline constexpr const char* MaxtermsLabel = AsWindows1250<"Makstermy: ">;
inline constexpr const char* DontCaresLabel = AsWindows1250<"Obojętne: ">;
inline constexpr const char* CanonicalSumLabel = AsWindows1250<"Kanoniczna postać alternatywna: ">;
inline constexpr const char* CanonicalProductLabel =
    AsWindows1250<"Kanoniczna postać koniunkcyjna: ">;
// "brak": an empty list of rows.
inline constexpr const char* NoRows = AsWindows1250<"brak">;

// "Minimalna postać alternatywna", or "Uproszczona postać alternatywna (minimalności nie
// udowodniono; SIZE)" where not `proven`; "koniunkcyjna" with `product`; `size`, if not
// empty, in the parentheses; then ": ".
std::string MinimalFormLabel(bool proven, bool product, std::string_view size);

// "Minimalna wspólna postać alternatywna (5 iloczynów, 12 literałów)", or "Uproszczona wspólna
// postać alternatywna (minimalności nie udowodniono; 5 iloczynów, 12 literałów)" where not
// `proven`: the heading of the shared form of several expressions, `size` in the parentheses.
std::string SharedFormLabel(bool proven, std::string_view size);

// "Część 2: ": the label of the shared form's sum of the second ';' part.
std::string SharedPartLabel(std::size_t part);

// "Brak wspólnej postaci: wyrażenie 2 nie ma postaci.": the shared form of parts one of which
// (the first such, counted from 1) has none.
std::string SharedMissingLine(std::size_t part);

// "Wspólną postać tworzy się dla co najmniej dwóch wyrażeń rozdzielonych „;”.": the shared
// form asked for one column alone.
std::string SharedOnePartLine();

// "Wspólną postać tworzy się dla najwyżej 20 zmiennych; tu jest ich 21.", with the limit
// `most`.
std::string TooManySharedInputsLine(std::size_t inputs, std::size_t most);

// "Wspólną postać tworzy się dla najwyżej 64 wyrażeń; tu jest ich 65.", with the limit `most`.
std::string TooManySharedOutputsLine(std::size_t outputs, std::size_t most);

// "5 iloczynów, 12 literałów" (or "sum" with `sums`): the size of a minimal form, the nouns
// in the form their numbers take.
std::string FormSize(std::size_t terms, std::size_t literals, bool sums);

// "Wklejony tekst ma N znaków; pole mieści najwyżej M. Pole pozostało bez zmian." ("N znaki"
// after 2, 3, 4, 22, ...): a paste refused whole, that would have made a field of at most
// `most` characters `length` characters long.
std::string PasteTooLongLine(std::size_t length, std::size_t most);

// Characters left out for having no Windows-1250 form: how many, and the first kinds of them,
// each once, in the order met.
struct TUnheld {
    static constexpr std::size_t KindsListed = 8;
    std::size_t Count = 0;
    std::vector<char32_t> Kinds;
    // Whether more kinds were met than listed.
    bool MoreKinds = false;
    void Add(char32_t character);
    void Add(const TUnheld& other);
};

// What typing or a paste left out of the text it brought.
struct TLeftOut {
    // Characters without a Windows-1250 form.
    TUnheld Unheld;
    // Characters of a paste after its first line break, line breaks not counted.
    std::size_t AfterLineBreak = 0;
    // Typing met a field that was full.
    bool Full = false;
    bool Empty() const { return Unheld.Count == 0 && AfterLineBreak == 0 && !Full; }
    // Adds what a later insertion of the same burst left out.
    void Add(const TLeftOut& other);
};

// What a field leaves out of a text inserted into it, as UTF-16 (the window's and the page's
// own): every character from the first line break ('\n' or '\r') on, counted without the
// line breaks themselves, and before it every character that HeldByWindows1250 refuses. A
// pair is one character; a half of one alone counts as U+FFFD.
TLeftOut LeftOutOf(std::u16string_view text);

// One line for what typing or a paste left out of a field of at most `most` characters,
// whatever of these it was: "Pole jest pełne: …" for typing into a full field; "Pominięto
// N znaków, których nie ma w Windows-1250: U+4E2D, U+1F600." for characters it cannot hold,
// named by the first kinds of them ("i inne" after them when there were more kinds than the
// line lists); "Pominięto N znaków po końcu wiersza." for the rest of a paste (the noun after
// the number as Polish puts it: "1 znak, którego", "2 znaki, których"). Both omissions make
// one sentence. An empty text when nothing was left out.
std::string LeftOutLine(const TLeftOut& leftOut, std::size_t most);

// The forms window's label while the forms are made, after Esc stopped them, and before a
// column is typed by its minterms.
std::string FormsMakingLabel();
std::string FormsStoppedLabel();
std::string MintermsPromptLabel();

// "Za mało pamięci, by skopiować N wierszy." ("1 wiersz", "2 wiersze"): a copy refused
// before taking the memory.
std::string CopyRefusedLine(std::uint64_t lines);

// "Zapis niemożliwy: tabela jest jeszcze tworzona.": saving while a table is being made.
std::string SaveWhileRunningLine();

// "Zapis niemożliwy: trwa zapis pliku „NAZWA”.": saving while another save goes on.
std::string SaveWhileSavingLine(std::string_view fileName);

// "Nie można zapisać pliku „NAZWA”: PRZYCZYNA.": a save that failed, and why.
std::string SaveFailedLine(std::string_view fileName, std::string_view cause);

} // namespace Analizator
