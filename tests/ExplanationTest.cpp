// The method step by step: two examples worked by hand, line by line, and for every function
// of three variables and many random ones of four to eight, a cover that is the forms' own
// minimum and holds exactly the rows it must.
#include "analysis/Explanation.h"
#include "analysis/Encoding.h"
#include "analysis/NormalForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

// Gives the forms of the function that is 1 in the listed rows, for the explanation to work from.
// An empty dontCare means no such rows; otherwise it has one entry per row.
TExpressionForms FormsOf(const std::string& variables, const std::vector<std::uint32_t>& ones,
                         const std::vector<bool>& dontCare = {}) {
    TFormsOptions options;
    options.DontCare = dontCare;
    // Only these two outputs are switched off; the minimal forms and the lists of minterms and
    // maxterms, which the tests read, are still made.
    options.Wanted.Sum = false;
    options.Wanted.Product = false;
    TFormsReport report = MakeFormsOfMinterms(variables, ones, options);
    // A fatal assertion cannot be used in a function that returns a value, so a report that is not
    // complete is noted here and the function carries on.
    EXPECT_EQ(report.End, TFormsEnd::Complete);
    return report.Expressions.at(0);
}

// The lines are Windows-1250 bytes; decoding them lets the expected texts stand in this UTF-8
// source and keeps failure output readable.
std::vector<std::string> Utf8Lines(const TExplanation& explanation) {
    std::vector<std::string> lines;
    for (const TExplanationLine& line : explanation.Lines) {
        lines.push_back(Utf8FromWindows1250(line.Text));
    }
    return lines;
}

void ExpectLines(const TExplanation& explanation, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = Utf8Lines(explanation);
    // Runs to the longer of the two lists and puts (none) for a line that is absent, so a missing
    // or surplus line is reported with its number and text instead of as a difference in length.
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(i < lines.size() ? lines[i] : "(none)",
                  i < expected.size() ? expected[i] : "(none)");
    }
}

// Total literals over a cover, the measure that decides between covers with equally many products.
// The variable count is needed because a cube does not tell by itself how many variables the table
// has.
std::size_t Literals(const std::vector<TCube>& cubes, std::size_t variableCount) {
    std::size_t count = 0;
    for (const TCube& cube : cubes) {
        count += CubeLiterals(cube, variableCount);
    }
    return count;
}

// The explanation's cover of either form against the forms' proven minimum: as many products
// (sums) and literals, and it holds every row it must and none it must not, the don't-cares
// either way.
// Returns the kinds of line met, for a caller to see which ways through the core it took.
std::set<TExplanationKind> ExpectMinimalCovers(const std::string& variables,
                                               const std::vector<bool>& column,
                                               const std::vector<bool>& dontCare) {
    std::set<TExplanationKind> kinds;
    const std::size_t n = variables.size();
    std::vector<std::uint32_t> ones;
    // Both columns are indexed by the same row number, so they must have the same length, two to
    // the power of the number of variables.
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        // A don't-care outweighs the value in column. The random test draws the two independently,
        // so a row can be marked in both.
        if (column[row] && !dontCare[row]) {
            ones.push_back(row);
        }
    }
    const TExpressionForms forms = FormsOf(variables, ones, dontCare);
    for (bool product : {false, true}) {
        SCOPED_TRACE(product ? "product of sums" : "sum of products");
        // Without a proven minimum on the forms' side, the comparisons below would say nothing
        // about whether the cover is minimal.
        EXPECT_TRUE(product ? forms.ProvenProduct : forms.Proven);
        const TExplanation explanation = ExplainMinimalForm(forms, variables, product);
        EXPECT_TRUE(explanation.Minimal);
        EXPECT_LE(explanation.Lines.size(), ExplanationLineLimit);
        const std::vector<TCube>& minimum =
            product ? forms.MinimalProductSums : forms.MinimalProducts;
        // Sizes and literals are compared, not the cubes themselves, because a function can have
        // several minimal covers and the two sides may settle on different ones.
        EXPECT_EQ(explanation.Cover.size(), minimum.size());
        EXPECT_EQ(Literals(explanation.Cover, n), Literals(minimum, n));
        for (std::uint32_t row = 0; row < column.size(); ++row) {
            if (dontCare[row]) {
                continue;
            }
            const bool held =
                std::any_of(explanation.Cover.begin(), explanation.Cover.end(),
                            [row](const TCube& cube) { return CubeHolds(cube, row); });
            // The product of sums is found by covering the zeros, so the condition turns round
            // with the form. A row with value 1 must be held when product is false and must not be
            // held when it is true.
            EXPECT_EQ(held, column[row] != product) << "row " << row;
        }
        for (const TExplanationLine& line : explanation.Lines) {
            // A Differs line would mean that the explanation and the forms disagree; none may
            // appear for any function given to this helper.
            EXPECT_NE(line.Kind, TExplanationKind::Differs) << Utf8FromWindows1250(line.Text);
            kinds.insert(line.Kind);
        }
    }
    return kinds;
}

} // namespace

// F(w,x,y,z) = Σm(1,3,7,11,15) + d(0,2,5), z the lowest digit: the worked solution merges
// ten pairs, then three quads, all of which are prime; yz is essential (row 11), the quads
// w'x' and w'z tie on row 1, and dominance keeps the first. Over the zeros: w' (the zeros'
// prime 0---) and y+w' ... as the sums z and y+~w of zyxw.
TEST(Explanation, FourVariablesWithDontCaresAsWorkedByHand) {
    // The first variable is the lowest bit of the row number, so digit strings read from the low
    // end: row 11 is 8+2+1 and appears as 1101, with z, y and w set and x clear.
    const TExpressionForms forms = FormsOf("zyxw", {1, 3, 7, 11, 15}, [] {
        // One entry for each of the 16 rows of four variables.
        std::vector<bool> d(16, false);
        d[0] = d[2] = d[5] = true;
        return d;
    }());
    // The starred rows 0, 2 and 5 take part in merging but get no row in the chart. They are what
    // makes the result this short: without them row 1 could merge only with row 3, giving 1-00
    // with three literals where --00 has two. Once P3 has taken rows 3, 7, 11 and 15, only row 1
    // is left, and P1 and P2 both cover it with two literals.
    ExpectLines(
        ExplainMinimalForm(forms, "zyxw", false),
        {
            "Postać alternatywna metodą Quine’a–McCluskeya, z wierszy z 1: 1, 3, 7, 11, 15; "
            "obojętne: 0, 2, 5.",
            "Cyfry w kolejności zmiennych zyxw: 1 zmienna, 0 jej negacja, - jej brak; * wiersz "
            "obojętny.",
            "Grupa 0 (0 jedynek): 0 (0000)*",
            "Grupa 1 (1 jedynka): 1 (1000), 2 (0100)*",
            "Grupa 2 (2 jedynki): 3 (1100), 5 (1010)*",
            "Grupa 3 (3 jedynki): 7 (1110), 11 (1101)",
            "Grupa 4 (4 jedynki): 15 (1111)",
            "Łączenie 1: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 1 "
            "kreską; nowych: 10.",
            "0 (0000) + 1 (1000) = 0,1 (-000)",
            "0 (0000) + 2 (0100) = 0,2 (0-00)",
            "1 (1000) + 3 (1100) = 1,3 (1-00)",
            "1 (1000) + 5 (1010) = 1,5 (10-0)",
            "2 (0100) + 3 (1100) = 2,3 (-100)",
            "3 (1100) + 7 (1110) = 3,7 (11-0)",
            "3 (1100) + 11 (1101) = 3,11 (110-)",
            "5 (1010) + 7 (1110) = 5,7 (1-10)",
            "7 (1110) + 15 (1111) = 7,15 (111-)",
            "11 (1101) + 15 (1111) = 11,15 (11-1)",
            "Łączenie 2: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 2 "
            "kreskami; nowych: 3.",
            "0,1 (-000) + 2,3 (-100) = 0,1,2,3 (--00)",
            "1,3 (1-00) + 5,7 (1-10) = 1,3,5,7 (1--0)",
            "3,7 (11-0) + 11,15 (11-1) = 3,7,11,15 (11--)",
            "Łączenie 3: żadna para nie różni się jedną cyfrą; koniec łączenia.",
            "Implikanty proste (nie łączą się z żadnym innym): 3.",
            "P1 = ~x~w (--00): wiersze 0, 1, 2, 3",
            "P2 = z~w (1--0): wiersze 1, 3, 5, 7",
            "P3 = zy (11--): wiersze 3, 7, 11, 15",
            "Tablica implikantów prostych: wiersze z 1 × implikanty; X: implikant pokrywa wiersz.",
            "wiersz | P1 P2 P3",
            "     1 |  X  X  .",
            "     3 |  X  X  X",
            "     7 |  .  X  X",
            "    11 |  .  .  X",
            "    15 |  .  .  X",
            "P3 jest zasadniczy: tylko on pokrywa wiersz 11; bierzemy go, pokrywa wiersze 3, 7, "
            "11, 15.",
            "P2 pomijamy: jego wiersz (1) pokrywa też P1, który ma tyle samo literałów (2).",
            "P1 jest zasadniczy: tylko on pokrywa wiersz 1; bierzemy go, pokrywa wiersz 1.",
            "Wszystkie wiersze są pokryte.",
            "Pokrycie: P3, P1; 2 iloczyny, 4 literały.",
            "Minimalna postać alternatywna: zy+~x~w",
        });
    // The zeros are the eight rows that are neither 1 nor don't-care. The digits swap their
    // meaning, since a sum is 0 just where all its literals are: -0-1 stands for y+~w, which is 0
    // when y is 0 and w is 1. P3 is essential through row 6 and leaves rows 9 and 13; row 9 has
    // only P2, which covers 13 as well, so nothing remains for P1. The cover z and y+~w has one
    // and two literals, three in all.
    ExpectLines(
        ExplainMinimalForm(forms, "zyxw", true),
        {
            "Postać koniunkcyjna metodą Quine’a–McCluskeya (te same kroki na zerach funkcji; "
            "implikant zer, zanegowany, jest sumą postaci), z wierszy z 0: 4, 6, 8, 9, 10, 12, "
            "13, 14; obojętne: 0, 2, 5.",
            "Cyfry w kolejności zmiennych zyxw: 0 zmienna w sumie, 1 jej negacja, - jej brak; * "
            "wiersz obojętny.",
            "Grupa 0 (0 jedynek): 0 (0000)*",
            "Grupa 1 (1 jedynka): 2 (0100)*, 4 (0010), 8 (0001)",
            "Grupa 2 (2 jedynki): 5 (1010)*, 6 (0110), 9 (1001), 10 (0101), 12 (0011)",
            "Grupa 3 (3 jedynki): 13 (1011), 14 (0111)",
            "Łączenie 1: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 1 "
            "kreską; nowych: 17.",
            "0 (0000) + 2 (0100) = 0,2 (0-00)",
            "0 (0000) + 4 (0010) = 0,4 (00-0)",
            "0 (0000) + 8 (0001) = 0,8 (000-)",
            "2 (0100) + 6 (0110) = 2,6 (01-0)",
            "2 (0100) + 10 (0101) = 2,10 (010-)",
            "4 (0010) + 5 (1010) = 4,5 (-010)",
            "4 (0010) + 6 (0110) = 4,6 (0-10)",
            "4 (0010) + 12 (0011) = 4,12 (001-)",
            "8 (0001) + 9 (1001) = 8,9 (-001)",
            "8 (0001) + 10 (0101) = 8,10 (0-01)",
            "8 (0001) + 12 (0011) = 8,12 (00-1)",
            "5 (1010) + 13 (1011) = 5,13 (101-)",
            "6 (0110) + 14 (0111) = 6,14 (011-)",
            "9 (1001) + 13 (1011) = 9,13 (10-1)",
            "10 (0101) + 14 (0111) = 10,14 (01-1)",
            "12 (0011) + 13 (1011) = 12,13 (-011)",
            "12 (0011) + 14 (0111) = 12,14 (0-11)",
            "Łączenie 2: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 2 "
            "kreskami; nowych: 8.",
            "0,2 (0-00) + 4,6 (0-10) = 0,2,4,6 (0--0)",
            "0,2 (0-00) + 8,10 (0-01) = 0,2,8,10 (0-0-)",
            "0,4 (00-0) + 8,12 (00-1) = 0,4,8,12 (00--)",
            "2,6 (01-0) + 10,14 (01-1) = 2,6,10,14 (01--)",
            "4,5 (-010) + 12,13 (-011) = 4,5,12,13 (-01-)",
            "4,6 (0-10) + 12,14 (0-11) = 4,6,12,14 (0-1-)",
            "8,9 (-001) + 12,13 (-011) = 8,9,12,13 (-0-1)",
            "8,10 (0-01) + 12,14 (0-11) = 8,10,12,14 (0--1)",
            "Łączenie 3: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 3 "
            "kreskami; nowych: 1.",
            "0,2,4,6 (0--0) + 8,10,12,14 (0--1) = 0,2,4,6,8,10,12,14 (0---)",
            "Łączenie 4: żadna para nie różni się jedną cyfrą; koniec łączenia.",
            "Implikanty proste zer (nie łączą się z żadnym innym): 3.",
            "P1 = y+~x (-01-): wiersze 4, 5, 12, 13",
            "P2 = y+~w (-0-1): wiersze 8, 9, 12, 13",
            "P3 = z (0---): wiersze 0, 2, 4, 6, 8, 10, 12, 14",
            "Tablica implikantów prostych: wiersze z 0 × implikanty; X: implikant pokrywa wiersz.",
            "wiersz | P1 P2 P3",
            "     4 |  X  .  X",
            "     6 |  .  .  X",
            "     8 |  .  X  X",
            "     9 |  .  X  .",
            "    10 |  .  .  X",
            "    12 |  X  X  X",
            "    13 |  X  X  .",
            "    14 |  .  .  X",
            "P3 jest zasadniczy: tylko on pokrywa wiersz 6; bierzemy go, pokrywa wiersze 4, 6, 8, "
            "10, 12, 14.",
            "P2 jest zasadniczy: tylko on pokrywa wiersz 9; bierzemy go, pokrywa wiersze 9, 13.",
            "P1 pomijamy: nie pokrywa już żadnego wiersza.",
            "Wszystkie wiersze są pokryte.",
            "Pokrycie: P3, P2; 2 sumy, 3 literały.",
            "Minimalna postać koniunkcyjna: z(y+~w)",
        });
}

// Σm(0,1,2,5,6,7) over the first three of five variables, the textbook's cyclic chart, beside
// the block de (rows 24 to 31). The pairs of the cycle merge no further; de is essential;
// the core of six rows and six primes needs three (rows 0, 5 and 6 share no prime) and has
// two covers of three, both of 12 literals: P1+P4+P5 is found first.
TEST(Explanation, FiveVariablesWithACyclicCoreAsWorkedByHand) {
    // With a as the lowest digit, d and e are worth 8 and 16, so rows 24 to 31 are those where
    // both are 1, whatever a, b and c are. In the other six rows d and e are both 0, so no pair
    // joins the two parts.
    const TExpressionForms forms =
        FormsOf("abcde", {0, 1, 2, 5, 6, 7, 24, 25, 26, 27, 28, 29, 30, 31});
    const TExplanation sum = ExplainMinimalForm(forms, "abcde", false);
    // Each prime of the core covers two of its six rows with four literals. P1, P4 and P5 take
    // rows 0 and 1, 2 and 6, 5 and 7; the other cover is P2, P3 and P6. With the two literals of
    // de the total is 12+2=14. The last line writes the products in another order than the cover
    // line, P5, P4, P1, P7, so the two are not to be matched by position.
    ExpectLines(
        sum,
        {
            "Postać alternatywna metodą Quine’a–McCluskeya, z wierszy z 1: 0, 1, 2, 5, 6, 7, 24, "
            "25, 26, 27, 28, 29, 30, 31.",
            "Cyfry w kolejności zmiennych abcde: 1 zmienna, 0 jej negacja, - jej brak.",
            "Grupa 0 (0 jedynek): 0 (00000)",
            "Grupa 1 (1 jedynka): 1 (10000), 2 (01000)",
            "Grupa 2 (2 jedynki): 5 (10100), 6 (01100), 24 (00011)",
            "Grupa 3 (3 jedynki): 7 (11100), 25 (10011), 26 (01011), 28 (00111)",
            "Grupa 4 (4 jedynki): 27 (11011), 29 (10111), 30 (01111)",
            "Grupa 5 (5 jedynek): 31 (11111)",
            "Łączenie 1: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 1 "
            "kreską; nowych: 18.",
            "0 (00000) + 1 (10000) = 0,1 (-0000)",
            "0 (00000) + 2 (01000) = 0,2 (0-000)",
            "1 (10000) + 5 (10100) = 1,5 (10-00)",
            "2 (01000) + 6 (01100) = 2,6 (01-00)",
            "5 (10100) + 7 (11100) = 5,7 (1-100)",
            "6 (01100) + 7 (11100) = 6,7 (-1100)",
            "24 (00011) + 25 (10011) = 24,25 (-0011)",
            "24 (00011) + 26 (01011) = 24,26 (0-011)",
            "24 (00011) + 28 (00111) = 24,28 (00-11)",
            "25 (10011) + 27 (11011) = 25,27 (1-011)",
            "25 (10011) + 29 (10111) = 25,29 (10-11)",
            "26 (01011) + 27 (11011) = 26,27 (-1011)",
            "26 (01011) + 30 (01111) = 26,30 (01-11)",
            "28 (00111) + 29 (10111) = 28,29 (-0111)",
            "28 (00111) + 30 (01111) = 28,30 (0-111)",
            "27 (11011) + 31 (11111) = 27,31 (11-11)",
            "29 (10111) + 31 (11111) = 29,31 (1-111)",
            "30 (01111) + 31 (11111) = 30,31 (-1111)",
            "Łączenie 2: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 2 "
            "kreskami; nowych: 6.",
            "24,25 (-0011) + 26,27 (-1011) = 24,25,26,27 (--011)",
            "24,25 (-0011) + 28,29 (-0111) = 24,25,28,29 (-0-11)",
            "24,26 (0-011) + 28,30 (0-111) = 24,26,28,30 (0--11)",
            "25,27 (1-011) + 29,31 (1-111) = 25,27,29,31 (1--11)",
            "26,27 (-1011) + 30,31 (-1111) = 26,27,30,31 (-1-11)",
            "28,29 (-0111) + 30,31 (-1111) = 28,29,30,31 (--111)",
            "Łączenie 3: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 3 "
            "kreskami; nowych: 1.",
            "24,25,26,27 (--011) + 28,29,30,31 (--111) = 24,25,26,27,28,29,30,31 (---11)",
            "Łączenie 4: żadna para nie różni się jedną cyfrą; koniec łączenia.",
            "Implikanty proste (nie łączą się z żadnym innym): 7.",
            "P1 = ~b~c~d~e (-0000): wiersze 0, 1",
            "P2 = ~a~c~d~e (0-000): wiersze 0, 2",
            "P3 = a~b~d~e (10-00): wiersze 1, 5",
            "P4 = ~ab~d~e (01-00): wiersze 2, 6",
            "P5 = ac~d~e (1-100): wiersze 5, 7",
            "P6 = bc~d~e (-1100): wiersze 6, 7",
            "P7 = de (---11): wiersze 24, 25, 26, 27, 28, 29, 30, 31",
            "Tablica implikantów prostych: wiersze z 1 × implikanty; X: implikant pokrywa wiersz.",
            "wiersz | P1 P2 P3 P4 P5 P6 P7",
            "     0 |  X  X  .  .  .  .  .",
            "     1 |  X  .  X  .  .  .  .",
            "     2 |  .  X  .  X  .  .  .",
            "     5 |  .  .  X  .  X  .  .",
            "     6 |  .  .  .  X  .  X  .",
            "     7 |  .  .  .  .  X  X  .",
            "    24 |  .  .  .  .  .  .  X",
            "    25 |  .  .  .  .  .  .  X",
            "    26 |  .  .  .  .  .  .  X",
            "    27 |  .  .  .  .  .  .  X",
            "    28 |  .  .  .  .  .  .  X",
            "    29 |  .  .  .  .  .  .  X",
            "    30 |  .  .  .  .  .  .  X",
            "    31 |  .  .  .  .  .  .  X",
            "P7 jest zasadniczy: tylko on pokrywa wiersz 24; bierzemy go, pokrywa wiersze 24, 25, "
            "26, 27, 28, 29, 30, 31.",
            "Zostaje rdzeń cykliczny: wiersze 0, 1, 2, 5, 6, 7 i implikanty P1, P2, P3, P4, P5, "
            "P6; żaden wiersz nie ma jednego implikantu i nic nie jest zdominowane.",
            "Żadne dwa z wierszy 0, 5, 6 nie mieszczą się w jednym implikancie, więc rdzeń "
            "potrzebuje co najmniej 3 implikantów.",
            "Pokrycie rdzenia z 3 implikantów o najmniejszej liczbie literałów (12): P1, P4, "
            "P5.",
            "Pokrycie: P7, P1, P4, P5; 4 iloczyny, 14 literałów.",
            "Minimalna postać alternatywna: ac~d~e+~ab~d~e+~b~c~d~e+de",
        });
    // The data the JSON form carries, for the core's try that chose.
    const auto chosen = std::find_if(sum.Lines.begin(), sum.Lines.end(), [](const auto& line) {
        // The kind alone is not enough to find the line, so the search also asks for primes listed
        // in it.
        return line.Kind == TExplanationKind::CoreTry && !line.Primes.empty();
    });
    // Fatal, because the lines below dereference the iterator.
    ASSERT_NE(chosen, sum.Lines.end());
    EXPECT_EQ(chosen->Number, 3u);
    // The primes are numbered from one, the same as P1, P4 and P5 in the text; Number is how many
    // the cover has and Other its literals, three products of four.
    EXPECT_EQ(chosen->Primes, (std::vector<std::uint32_t>{1, 4, 5}));
    EXPECT_EQ(chosen->Other, 12u);
    // The product form of this function is not spelled out line by line; its cover is only
    // measured against the minimum of the forms.
    const TExplanation product = ExplainMinimalForm(forms, "abcde", true);
    EXPECT_EQ(product.Cover.size(), forms.MinimalProductSums.size());
    EXPECT_EQ(Literals(product.Cover, 5), Literals(forms.MinimalProductSums, 5));
}

TEST(Explanation, ConstantsAndTablesOutsideTheMethodsRange) {
    // A function without ones is the constant 0. Its sum form has nothing to group or merge, so
    // the explanation is three lines long.
    const TExpressionForms none = FormsOf("ab", {});
    ExpectLines(ExplainMinimalForm(none, "ab", false),
                {"Postać alternatywna metodą Quine’a–McCluskeya, z wierszy z 1: brak.",
                 "Brak wierszy z 1: postać alternatywna to 0.",
                 "Minimalna postać alternatywna: 0"});
    // Seen from the zeros, all four rows must be covered, and a single cube without literals does
    // so. Negated it is an empty sum, which is written 0.
    const TExplanation all = ExplainMinimalForm(none, "ab", true);
    EXPECT_EQ(all.Cover, (std::vector<TCube>{TCube{0, 3}}));
    EXPECT_EQ(Utf8FromWindows1250(all.Lines.back().Text), "Minimalna postać koniunkcyjna: 0");
    // The opposite constant: a product without literals gives 1 as the sum form, and a product
    // form with no zeros to cover is 1 too.
    const TExpressionForms one = FormsOf("ab", {0, 1, 2, 3});
    EXPECT_EQ(Utf8FromWindows1250(ExplainMinimalForm(one, "ab", false).Lines.back().Text),
              "Minimalna postać alternatywna: 1");
    EXPECT_EQ(Utf8FromWindows1250(ExplainMinimalForm(one, "ab", true).Lines.back().Text),
              "Minimalna postać koniunkcyjna: 1");
    // One variable and nine are just outside the sizes for which this suite expects an
    // explanation, two to eight. The result is then empty instead of an error, so a caller has to
    // be ready for no lines.
    EXPECT_TRUE(ExplainMinimalForm(FormsOf("a", {1}), "a", false).Lines.empty());
    EXPECT_TRUE(ExplainMinimalForm(FormsOf("abcdefghi", {1}), "abcdefghi", false).Lines.empty());
    // Works on a copy, so that one keeps its forms. A text in Missing is enough to give no lines,
    // even though the copied forms are still there.
    TExpressionForms missing = one;
    missing.Missing = "Brak postaci";
    EXPECT_TRUE(ExplainMinimalForm(missing, "ab", false).Lines.empty());
}

TEST(Explanation, EveryFunctionOfThreeVariablesEndsAtTheMinimum) {
    // Each row 0, 1 or don't-care: all 3^8 columns.
    for (int code = 0; code < 6561; ++code) {
        std::vector<bool> column(8), dontCare(8);
        // Reads code as eight base-3 digits, the lowest for row 0: 0 is a zero, 1 a one and 2 a
        // don't-care. Code 5 is 2+1*3, so row 0 is a don't-care, row 1 is a one and the other six
        // are zeros.
        for (int row = 0, rest = code; row < 8; ++row, rest /= 3) {
            column[row] = rest % 3 == 1;
            dontCare[row] = rest % 3 == 2;
        }
        SCOPED_TRACE("code " + std::to_string(code));
        ExpectMinimalCovers("abc", column, dontCare);
        // The helper's checks are not fatal, so without this a single fault could be reported for
        // thousands of columns. The trace above names the code of the first that failed.
        if (HasFailure()) {
            return;
        }
    }
}

TEST(Explanation, RandomFunctionsOfFourToEightVariablesEndAtTheMinimum) {
    // The fixed seed gives the same functions on each run with one standard library. Another
    // library may turn the same random numbers into other values, since the standard leaves the
    // method of bernoulli_distribution open.
    std::mt19937 random(20270103);
    std::set<TExplanationKind> kinds;
    for (std::size_t n = 4; n <= 8; ++n) {
        for (int i = 0; i < 120; ++i) {
            // Sparse, even and dense columns; some with don't-cares.
            const double ones = (i % 3 + 1) / 4.0;
            // Don't-cares depend on i modulo 2 and density on i modulo 3, so any six cases in a
            // row meet every pairing of the two.
            const double free = i % 2 == 0 ? 0.0 : 0.15;
            std::bernoulli_distribution one(ones), either(free);
            // The second vector takes its size from the first, which works because declarators on
            // one line are initialised from left to right.
            std::vector<bool> column(std::size_t{1} << n), dontCare(column.size());
            for (std::size_t row = 0; row < column.size(); ++row) {
                column[row] = one(random);
                // Drawn even when the probability is 0, and independently of the value, so a row
                // may be marked as both; ExpectMinimalCovers lets the don't-care win.
                dontCare[row] = either(random);
            }
            SCOPED_TRACE(std::to_string(n) + " variables, case " + std::to_string(i));
            // Gathers the kinds of line met over all 600 functions for the check after the loops.
            kinds.merge(
                ExpectMinimalCovers(std::string("abcdefgh").substr(0, n), column, dontCare));
            // Leaves the whole test, so the check of kinds below is made only after every function
            // has passed.
            if (HasFailure()) {
                return;
            }
        }
    }
    // Both ways through a core: its covers tried by size, and one too large for that.
    for (TExplanationKind kind :
         {TExplanationKind::CoreBound, TExplanationKind::CoreTry, TExplanationKind::CoreCut,
          TExplanationKind::RowDominated, TExplanationKind::PrimeDominated,
          TExplanationKind::DontCarePrime}) {
        // Guards the reach of the random functions, not the explanation itself. Another seed or
        // fewer cases could miss one of these kinds and fail here with every cover still minimal.
        EXPECT_TRUE(kinds.contains(kind)) << static_cast<int>(kind);
    }
}

// The columns that make the longest lists at eight variables: every row (the most merges),
// parity (128 primes, none merged), a threshold and random halves; each list stops at its
// bound and says so.
TEST(Explanation, LinesStayWithinTheirBoundAtEightVariables) {
    std::vector<std::vector<bool>> columns;
    columns.emplace_back(256, true);
    // Clearing one row keeps the function from being the constant 1, which would need no chart.
    columns.back()[0] = false;
    columns.emplace_back(256);
    for (std::size_t row = 0; row < 256; ++row) {
        // Rows that differ in one digit have opposite parity, so no two of the 128 ones can merge
        // and each is a prime with all eight literals.
        columns.back()[row] = std::popcount(row) % 2 == 1;
    }
    columns.emplace_back(256);
    for (std::size_t row = 0; row < 256; ++row) {
        // The primes are the products of four plain variables out of eight. There are 70 of them,
        // just more than the 64 a list may hold, so this column reaches the limit on primes by a
        // narrow margin.
        columns.back()[row] = std::popcount(row) >= 4;
    }
    std::mt19937 random(8);
    for (int i = 0; i < 8; ++i) {
        columns.emplace_back(256);
        for (std::size_t row = 0; row < 256; ++row) {
            // Uses the generator's output directly, which the standard fixes for a given seed, so
            // these columns are the same with every library.
            columns.back()[row] = random() % 2 == 1;
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        std::vector<std::uint32_t> ones;
        for (std::uint32_t row = 0; row < 256; ++row) {
            if (columns[c][row]) {
                ones.push_back(row);
            }
        }
        const TExpressionForms forms = FormsOf("abcdefgh", ones);
        for (bool product : {false, true}) {
            const TExplanation explanation = ExplainMinimalForm(forms, "abcdefgh", product);
            EXPECT_LE(explanation.Lines.size(), ExplanationLineLimit);
            // These four counters and the flags start again for each form. Only merges is also
            // cleared within one explanation; the others count over all its lines.
            std::size_t merges = 0;
            std::size_t primes = 0;
            std::size_t reduction = 0;
            std::uint64_t primeCount = 0;
            std::size_t chartRows = 0;
            bool summarised = false;
            bool omitted = false;
            for (const TExplanationLine& line : explanation.Lines) {
                switch (line.Kind) {
                case TExplanationKind::Stage:
                    EXPECT_LE(line.Shown, ExplanationListLimit);
                    // Shown has to be exact, not merely within the limit: a stage with 17 new
                    // implicants lists all 17, and a larger one stops at the limit while Count
                    // keeps the true number. The explicit type lets std::min take two arguments of
                    // different integer types.
                    EXPECT_EQ(line.Shown,
                              std::min<std::uint64_t>(line.Count, ExplanationListLimit));
                    // The limit on merges holds for each stage separately, so a new stage starts
                    // the count afresh. This relies on the Stage line coming before its merges.
                    merges = 0;
                    break;
                case TExplanationKind::Merge:
                    EXPECT_LE(++merges, ExplanationListLimit);
                    break;
                case TExplanationKind::Prime:
                case TExplanationKind::DontCarePrime:
                    // Both kinds of prime belong to one list and share its limit.
                    EXPECT_LE(++primes, ExplanationListLimit);
                    break;
                case TExplanationKind::Essential:
                case TExplanationKind::RowDominated:
                case TExplanationKind::PrimeDominated:
                    // Essential primes and both kinds of dominance are steps of one reduction, so
                    // the limit applies to the three together.
                    EXPECT_LE(++reduction, ExplanationListLimit);
                    break;
                case TExplanationKind::ChartRow:
                    EXPECT_LE(++chartRows, ExplanationListLimit);
                    break;
                case TExplanationKind::ChartSummary:
                    summarised = true;
                    break;
                case TExplanationKind::PrimesHead:
                    // The full number of primes, including those the list leaves out; the two
                    // checks after the loop depend on it.
                    primeCount = line.Count;
                    break;
                case TExplanationKind::Omitted:
                    omitted = true;
                    break;
                default:
                    break;
                }
                // The form itself is written whole; every other line lists at most 64 of a
                // kind.
                if (line.Kind != TExplanationKind::Form) {
                    // The text has one byte per character, so this bounds its length in
                    // characters. The final form must be exempt: for parity it has 128 products of
                    // eight letters, and with 512 negation signs and 127 plus signs that is 1663
                    // characters.
                    EXPECT_LT(line.Text.size(), 1200u) << Utf8FromWindows1250(line.Text);
                }
            }
            // The chart gives way to a summary when either side of it is too large. The rows are
            // the zeros for the product form and the ones otherwise; the parity column has 128 of
            // each, so both its forms are summarised.
            EXPECT_EQ(summarised, (product ? forms.Maxterms : forms.Minterms).size() > 64 ||
                                      primeCount > ExplanationListLimit);
            // Having exactly as many primes as the limit leaves nothing out, so the note on
            // omitted ones must appear only when the list is full and the count in PrimesHead is
            // higher still.
            EXPECT_EQ(omitted, primes == ExplanationListLimit && primeCount > ExplanationListLimit);
        }
    }
}
