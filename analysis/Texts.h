// The Polish lines and labels that every front end shows, each written here once as UTF-8 and
// held in the Windows-1250 of the list, converted while compiling (AsWindows1250): the run's,
// the road's (with the command line's end of a road cut short and its refusal of a whole one),
// the forms', the comparison's of an expression's parts, a PLA
// file's refusals, the progress and the fields' own.
// The window and the page take them from here, the page through its binding, the command line
// converting them back on the way out; its messages about the call itself, for a terminal
// alone, are its own. Texts given to these functions (digits, values, names) are Windows-1250
// too. The causes of a failed file operation are FileError's, in UTF-8, as the command line
// writes them beside names that Windows-1250 may not hold.
#pragma once

#include "analysis/Encoding.h"
#include "analysis/Expression.h"
#include "analysis/Pla.h"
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
std::string RoadTitle(std::string_view variables, std::string_view row);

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

// Why a PLA file was refused, naming its line: "Plik PLA, wiersz 2: 21 wejść, a czyta się
// najwyżej 20.", "Plik PLA, wiersz 7: kostka ma 5 znaków zamiast 6 (4 wejścia i 2 wyjścia).",
// "Plik PLA, wiersz 3: znak „x” na pozycji 5 nie należy do części wyjść (1, 4, 0, 3, -, 2
// lub ~).", ...
std::string PlaFaultLine(const TPlaFault& fault);

// "Nazwy wejść z .ilb nie są pojedynczymi literami; zmienne to: a = CPIPE1s<7>, b = ...":
// the letters that stand for the inputs named `names` (printable ASCII, each cut at 40
// bytes).
std::string PlaLettersLine(std::string_view variables, const std::vector<std::string>& names);

// "Plik PLA zapisuje się dla najwyżej 20 zmiennych i 64 wyrażeń; tu jest 21 zmiennych i 1
// wyrażenie.": a table too large for a PLA file.
std::string PlaTableTooLargeLine(std::size_t variables, std::size_t expressions);

// "Plik PLA nie powstał: wynik wiersza 01 to „0*b”, a PLA zapisuje tylko 0 i 1." ("jedynego
// wiersza" for the one row over no variables).
std::string PlaNotBinaryLine(std::string_view digits, std::string_view value);

// "Wyjście f0": what heads the forms of one output of a PLA file.
std::string PlaOutputLine(std::string_view head);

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

// The caption under a Karnaugh map, before its groups' form: "Grupy postaci minimalnej: ",
// "Grupy zer postaci uproszczonej koniunkcyjnej: " (the product's groups are of zeros, and an
// unproven form is "uproszczonej"), or with `changed` the map's own after clicks: "Grupy (zer)
// siatki zmienionej kliknięciami: ".
std::string MapGroupsCaption(bool proven, bool zeros, bool changed);
// "Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 8.": no map of that many.
std::string MapSizeCaption(std::size_t fewest, std::size_t most, std::size_t variableCount);
// "Brak siatki: kolumna nie ma postaci.": no map where the column has no forms.
inline constexpr const char* NoMapCaption = AsWindows1250<"Brak siatki: kolumna nie ma postaci.">;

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

// "Iloczyn ab: części 1, 2." ("część 2." for one part): which ';' parts (counted from 1) a
// product of the shared form feeds, `product` as written.
std::string SharedProductLine(std::string_view product, const std::vector<std::uint32_t>& parts);

// "5 iloczynów, 12 literałów" (or "sum" with `sums`): the size of a minimal form, the nouns
// in the form their numbers take.
std::string FormSize(std::size_t terms, std::size_t literals, bool sums);

// "Dowód minimalności postaci alternatywnej: " ("koniunkcyjnej" with `product`).
std::string MinimalProofLabel(bool product);

// The proof of a minimal sum of products (of sums with `sums`, whose rows are rows of 0) of
// `literals` literals by its rows, one per product: "Żadne dwa z wierszy 1, 6, 11, 12 nie
// mieszczą się w jednym implikancie prostym, więc potrzeba co najmniej 4 iloczynów; żaden z
// nich nie leży w implikancie krótszym od obejmującego go iloczynu tej postaci, więc potrzeba
// co najmniej 12 literałów." ("implicencie", "sum" and "sumy" with `sums`); for one row
// "Wiersz 5 ma wartość 1, więc potrzeba co najmniej 1 iloczynu; …", the literals' clause left
// out for none; for no row "Funkcja nie ma wiersza z wartością 1, więc nie potrzeba żadnego
// iloczynu.".
std::string RowsProofLine(const std::vector<std::uint32_t>& rows, std::size_t literals, bool sums);

// The proof by the search: "Minimalność udowodniło przeszukanie pokryć z ograniczeniami,
// które zamknęło 57 przypadków."; with no nodes, the reductions of the chart alone.
std::string SearchProofLine(std::uint64_t nodes);

// "minimalności nie udowodniono.": a form with no proof.
std::string NoProofLine();

// The head of the list of every minimal form: "Minimalnych postaci alternatywnych jest 3:"
// ("koniunkcyjnych" with `product`), "…jest 40; oto 16 z nich:" where `listed` are fewer,
// "…jest co najmniej 57 (liczenie przerwano); oto 16 z nich:" where `cut`; for the one form
// of a count that was not cut "Minimalna postać alternatywna jest tylko jedna: ", the form
// following on the same line.
std::string MinimalCountLine(std::uint64_t count, bool cut, std::size_t listed, bool product);

// Why the minimal forms were not counted: "Wszystkich minimalnych postaci alternatywnych nie
// policzono: minimalności nie udowodniono.", or "Minimalne postaci alternatywne liczy się
// dla najwyżej 10 zmiennych; tu jest ich 12." where `variableCount` is past `most`.
std::string MinimalNotCountedLine(bool product, std::size_t variableCount, std::size_t most);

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

// The lines of a comparison of the ';'-separated parts of an expression with the first one,
// each part by its number counted from 1. "Do porównania potrzeba co najmniej dwóch wyrażeń
// rozdzielonych „;”.": an expression of one part.
std::string ComparisonOnePartLine();

// "Wyrażenie 2 jest równoważne wyrażeniu 1."; with "i jest minimalne." (MinimalLine); or
// "; czy jest minimalne, nie udowodniono." where the form found is not proven minimal; or
// ", ale nie jest minimalne: 4 iloczyny zamiast 3." ("sumy" with `sums`; where the counts are
// equal, the literals: "9 literałów zamiast 7").
std::string EquivalentLine(std::size_t part);
std::string MinimalLine(std::size_t part);
std::string MinimalityUnprovenLine(std::size_t part);
std::string NotMinimalLine(std::size_t part, bool sums, std::size_t terms, std::size_t literals,
                           std::size_t fewestTerms, std::size_t fewestLiterals);

// "Wyrażenie 2 różni się od wyrażenia 1 w 3 wierszach: 2, 5, 7. Wiersz 2 (010): wyrażenie 1
// daje 1, wyrażenie 2 daje 0.": the rows where they differ (the first 16 named: "w 40
// wierszach, pierwsze 16: 0, 1, …"), and the first of them by its digits with both values,
// `firstValue` the first part's. Over no variables: "… w jedynym wierszu: wyrażenie 1 daje 1,
// wyrażenie 2 daje 0.".
std::string DifferingLine(std::size_t part, const std::vector<std::uint32_t>& rows,
                          std::string_view digits, bool firstValue);

// "Wyrażenia 2 nie można porównać z wyrażeniem 1: wynik wiersza 01 w wyrażeniu 2 to „~0”,
// nie 0 ani 1.": part `broken` (the compared one or the first) gives `value` on the row of
// `digits` ("jedynego wiersza" for no digits).
std::string UncomparedLine(std::size_t part, std::size_t broken, std::string_view digits,
                           std::string_view value);

// "Wyrażenia 2 nie można porównać z wyrażeniem 1: zmienne „aa” nie są różnymi literami."
std::string UncomparedUnnamedLine(std::size_t part, std::string_view variables);

// "Za mało pamięci, by skopiować N wierszy." ("1 wiersz", "2 wiersze"): a copy refused
// before taking the memory.
std::string CopyRefusedLine(std::uint64_t lines);

// "Schowek nie przyjął N wierszy." ("1 wiersza"): a copy the system's clipboard refused.
std::string ClipboardRefusedLine(std::uint64_t lines);

// "Zapis niemożliwy: tabela jest jeszcze tworzona.": saving while a table is being made.
std::string SaveWhileRunningLine();

// "Zapis niemożliwy: trwa zapis pliku „NAZWA”.": saving while another save goes on.
std::string SaveWhileSavingLine(std::string_view fileName);

// "Nie można zapisać pliku „NAZWA”: PRZYCZYNA.": a save that failed, and why.
std::string SaveFailedLine(std::string_view fileName, std::string_view cause);

// "Zapis niemożliwy: plik „NAZWA” miałby N MB, a przeglądarka pobiera najwyżej M MB.": a save
// of `bytes` refused before it starts, N rounded up and M down, so that N > M whenever `bytes`
// > `most`; "miałby ponad N MB", N rounded down, where the file takes `atLeast` that many.
std::string SaveTooLargeLine(std::string_view fileName, std::uint64_t bytes, bool atLeast,
                             std::uint64_t most);

// "Przeglądarka nie zapisała pliku „NAZWA”.": a download that the browser cancelled or could
// not hold.
std::string SaveNotDownloadedLine(std::string_view fileName);

// "Błąd wątku roboczego: tabela przerwana po N z M wierszy.": a table whose worker died, or
// whose core did not load, after `rows` rows.
std::string TableFailedLine(std::uint64_t rows, std::size_t variableCount);

// "Błąd wątku roboczego: wynik nie powstał.": a job (the steps, the forms) that ended so.
std::string JobFailedLine();

// "Błąd wątku listy: jej wiersze przepadły.": the holder of the list's lines died.
std::string ListFailedLine();
// The lines of the method step by step (Explanation.h), `product` naming the product of sums,
// worked over the rows of 0. Rows and numbers of primes are listed as given; a list of rows
// longer than ExplanationListLimit ends with "i jeszcze N".
// "Postać alternatywna metodą Quine’a–McCluskeya, z wierszy z 1: 1, 3, 7; obojętne: 0, 2."
std::string ExplanationTitleLine(bool product, const std::vector<std::uint32_t>& rows,
                                 const std::vector<std::uint32_t>& dontCares);
// "Cyfry w kolejności zmiennych abcd: 1 zmienna, 0 jej negacja, - jej brak; * wiersz
// obojętny." (for the product of sums: 0 the variable in the sum, 1 its negation; the
// don't-care's mark only where there are some).
std::string ExplanationKeyLine(std::string_view variables, bool product, bool dontCares);
// "Brak wierszy z 1: postać alternatywna to 0." ("z 0", "koniunkcyjna to 1").
std::string ExplanationConstantLine(bool product);
// "Grupa 2 (2 jedynki): 3 (1100), 5 (1010), 6 (0110)*": the rows with that many ones,
// each with its digits, a don't-care marked.
struct TExplanationItem {
    std::uint32_t Row = 0;
    std::string Pattern;
    bool DontCare = false;
};
std::string ExplanationGroupLine(std::size_t ones, const std::vector<TExplanationItem>& items);
// "Łączenie 2: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 2 kreskami;
// nowych: 12 (pokazano pierwsze 64)."; none made: "Łączenie 3: żadna para nie różni się jedną
// cyfrą; koniec łączenia."
std::string ExplanationStageLine(std::size_t stage, std::size_t made, std::size_t shown);
// "0,1 (000-) + 2,3 (001-) = 0,1,2,3 (00--)".
std::string ExplanationMergeLine(const std::vector<std::uint32_t>& firstRows,
                                 std::string_view firstPattern,
                                 const std::vector<std::uint32_t>& secondRows,
                                 std::string_view secondPattern,
                                 const std::vector<std::uint32_t>& rows, std::string_view pattern);
// "Implikanty proste (nie łączą się z żadnym innym): 5." ("implikanty proste zer").
std::string ExplanationPrimesLine(std::size_t count, bool product);
// "P1 = ~a~b (00--): wiersze 0, 1, 2, 3".
std::string ExplanationPrimeLine(std::size_t number, std::string_view term,
                                 std::string_view pattern, const std::vector<std::uint32_t>& rows);
// "Implikant 0,2 (0-0-) obejmuje same wiersze obojętne: nie wchodzi do tablicy."
std::string ExplanationDontCarePrimeLine(const std::vector<std::uint32_t>& rows,
                                         std::string_view pattern);
// "… i jeszcze 12 (pokazano pierwsze 64)."
std::string ExplanationOmittedLine(std::size_t count, std::size_t shown);
// "Tablica implikantów prostych: wiersze z 1 × implikanty; X: implikant pokrywa wiersz." and
// its head and rows, the columns `width` characters wide; a chart larger than the list's
// bound: "Tablica implikantów prostych ma 120 wierszy i 80 implikantów, więcej niż 64 w
// jednym wymiarze: nie jest pokazana."
std::string ExplanationChartTitleLine(bool product);
std::string ExplanationChartHeadLine(const std::vector<std::uint32_t>& primes, std::size_t width,
                                     std::size_t rowWidth);
std::string ExplanationChartRowLine(std::uint32_t row, const std::vector<bool>& marks,
                                    std::size_t width, std::size_t rowWidth);
std::string ExplanationChartSummaryLine(std::size_t rows, std::size_t primes, std::size_t most);
// "P2 jest zasadniczy: tylko on pokrywa wiersz 7; bierzemy go, pokrywa wiersze 3, 7, 11, 15."
std::string ExplanationEssentialLine(std::uint32_t prime, std::uint32_t row,
                                     const std::vector<std::uint32_t>& rows);
// "Wiersz 5 pomijamy: każdy implikant wiersza 9 (P3, P4) pokrywa też wiersz 5."
std::string ExplanationRowDominatedLine(std::uint32_t row, std::uint32_t by,
                                        const std::vector<std::uint32_t>& primes);
// "P5 pomijamy: jego wiersze (9, 13) pokrywa też P4, który ma mniej literałów (2 wobec 3)."
// ("tyle samo literałów (2)"); `by` 0: "P6 pomijamy: nie pokrywa już żadnego wiersza."
std::string ExplanationPrimeDominatedLine(std::uint32_t prime, std::uint32_t by,
                                          const std::vector<std::uint32_t>& rows,
                                          std::size_t byLiterals, std::size_t literals);
// "Dalszych kroków redukcji nie pokazano: 40 (pokazano pierwsze 64)."
std::string ExplanationReductionOmittedLine(std::size_t count, std::size_t shown);
// "Zostaje rdzeń cykliczny: wiersze 2, 5, 7 i implikanty P1, P2, P3; żaden wiersz nie ma
// jednego implikantu i nic nie jest zdominowane."; nothing left: "Wszystkie wiersze są
// pokryte."
std::string ExplanationCoreLine(const std::vector<std::uint32_t>& rows,
                                const std::vector<std::uint32_t>& primes);
// "Żadne dwa z wierszy 0, 5, 6 nie mieszczą się w jednym implikancie, więc rdzeń potrzebuje
// co najmniej 3 implikantów."
std::string ExplanationCoreBoundLine(const std::vector<std::uint32_t>& rows, std::size_t least);
// "Pokrycia rdzenia z 2 implikantów: brak." / "Pokrycie rdzenia z 3 implikantów o
// najmniejszej liczbie literałów (12): P1, P4, P5." (`chosen` empty for none).
std::string ExplanationCoreTryLine(std::size_t size, const std::vector<std::uint32_t>& chosen,
                                   std::size_t literals);
// "Przegląd pokryć rdzenia po kolei przerwano po 50000 krokach; wiersze jeszcze niepokryte
// pokrywa najmniejszym zbiorem P3, P7 (9 literałów) przeszukiwanie z dolnymi ograniczeniami,
// to samo, które daje postać minimalną." (not `proven`: "…; minimalności nie udowodniono.").
std::string ExplanationCoreCutLine(std::uint64_t steps, const std::vector<std::uint32_t>& primes,
                                   std::size_t literals, bool proven);
// "Pokrycie: P1, P2, P5; 3 iloczyny, 7 literałów." ("sumy" with `product`).
std::string ExplanationCoverLine(const std::vector<std::uint32_t>& primes, std::size_t terms,
                                 std::size_t literals, bool product);
// "Minimalizacja dokładna daje inną wielkość (2 iloczyny, 4 literały): ab+c."
std::string ExplanationDiffersLine(std::size_t terms, std::size_t literals, bool product,
                                   std::string_view form);
// "Kroki metody pokazano dla pierwszych 16 wyrażeń z 20." ("z 17 wyrażeń"): the parts
// past the bound left out.
std::string ExplanationPartsLine(std::size_t shown, std::size_t parts);
// "Kroki metody pokazuje się dla 2 do 8 zmiennych; tu jest ich 9."
std::string ExplanationVariablesLine(std::size_t variableCount, std::size_t least,
                                     std::size_t most);

} // namespace Analizator
