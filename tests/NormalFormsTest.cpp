// The forms of a column: typed back as expressions they give the same column; the minimal
// form against an exhaustive search; the minimiser on random columns and under its bounds.
#include "analysis/NormalForms.h"

#include "PlainGreedy.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"
#include "tests/CountedSearch.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>

using namespace Analizator;

namespace {

TFormsOptions CountedForms() {
    TFormsOptions options;
    options.Minimize = CountedSearch();
    return options;
}

std::string Combination(std::uint32_t row, std::size_t n) {
    std::string digits(n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        digits[i] = ((row >> i) & 1) != 0 ? '1' : '0';
    }
    return digits;
}

// The results of the expression row by row, substituted and evaluated one at a time.
std::vector<std::string> ResultsOf(const std::string& expression, const std::string& variables) {
    std::vector<std::string> results;
    for (std::uint32_t row = 0; row < (1u << variables.size()); ++row) {
        results.push_back(EvaluateExpression(
            SubstituteValues(expression, variables, Combination(row, variables.size()))));
    }
    return results;
}

// Typed back: the rows of the form's table as the window makes them, on every row but the
// don't-cares.
void ExpectGivesColumn(const std::string& form, const std::string& variables,
                       const std::vector<bool>& column, const std::vector<bool>& dontCare = {}) {
    std::vector<std::string> results;
    ProduceTable(form, variables, {}, [&](TRowBlock&& block) {
        std::string scratch;
        for (std::size_t i = 0; i < block.Count(); ++i) {
            results.emplace_back(
                block.Line(i, scratch).substr(variables.size() + RowSeparator.size()));
        }
    });
    ASSERT_EQ(results.size(), column.size());
    for (std::size_t row = 0; row < column.size(); ++row) {
        if (!dontCare.empty() && dontCare[row]) {
            ASSERT_TRUE(results[row] == "0" || results[row] == "1") << results[row];
            continue;
        }
        ASSERT_EQ(results[row], column[row] ? "1" : "0")
            << "row " << row << " of " << form.substr(0, 200);
    }
}

// Each product lies within the function, none can lose a literal and stay so, and together
// they give 1 exactly where the column does.
void ExpectPrimeCover(std::size_t n, const std::vector<bool>& column,
                      const std::vector<TCube>& products) {
    for (const TCube& product : products) {
        ASSERT_EQ(product.Value & product.Free, 0u);
    }
    EXPECT_EQ(PrimeCoverFault(n, column, products), "");
}

std::pair<std::size_t, std::size_t> CostOf(const std::vector<TCube>& products, std::size_t n) {
    std::size_t literals = 0;
    for (const TCube& product : products) {
        literals += CubeLiterals(product, n);
    }
    return {products.size(), literals};
}

// Random expressions in the syntax whose every row is 0 or 1: variables, single negations,
// and parenthesised operations.
std::string RandomExpression(std::mt19937& random, const std::string& variables, int depth) {
    std::uniform_int_distribution<int> pick(0, 9);
    const int kind = pick(random);
    if (depth == 0 || kind < 3) {
        std::string leaf = kind % 2 == 0 ? "~" : "";
        leaf += variables[random() % variables.size()];
        return leaf;
    }
    static constexpr std::string_view Operators[] = {"", "*", "+", "^", ">", "="};
    const std::string_view op = Operators[random() % std::size(Operators)];
    std::string group = kind == 9 ? "~(" : "(";
    group += RandomExpression(random, variables, depth - 1);
    group += op;
    group += RandomExpression(random, variables, depth - 1);
    group += ')';
    return group;
}

TEST(NormalForms, EveryFormTypedBackGivesTheColumn) {
    std::mt19937 random(12);
    const std::string letters = "pqrstuvwxy";
    for (int trial = 0; trial < 120; ++trial) {
        const std::string variables = letters.substr(0, 1 + trial % letters.size());
        std::string expression = RandomExpression(random, variables, 2 + trial % 4);
        if (trial % 3 == 0) {
            expression += ';';
            expression += RandomExpression(random, variables, 3);
        }
        SCOPED_TRACE(expression + " over " + variables);
        TFormsOptions options;
        options.Minimize.ExactTime = std::chrono::milliseconds(20);
        const TFormsReport report = MakeForms(expression, variables, options);
        ASSERT_EQ(report.End, TFormsEnd::Complete);
        const std::vector<std::string> results = ResultsOf(expression, variables);
        for (std::size_t part = 0; part < report.Expressions.size(); ++part) {
            const TExpressionForms& forms = report.Expressions[part];
            ASSERT_TRUE(forms.Missing.empty()) << forms.Missing;
            for (std::size_t row = 0; row < results.size(); ++row) {
                const std::string cell = report.Expressions.size() == 1
                                             ? results[row]
                                             : std::string(1, results[row][2 * part]);
                ASSERT_EQ(cell, forms.Column[row] ? "1" : "0") << "row " << row;
            }
            ExpectGivesColumn(forms.Sum, variables, forms.Column);
            ExpectGivesColumn(forms.Product, variables, forms.Column);
            ExpectGivesColumn(forms.Minimal, variables, forms.Column);
            ExpectGivesColumn(forms.MinimalProduct, variables, forms.Column);
            EXPECT_EQ(SumOfProducts(variables, forms.MinimalProducts), forms.Minimal);
            std::vector<std::uint32_t> all = forms.Minterms;
            all.insert(all.end(), forms.Maxterms.begin(), forms.Maxterms.end());
            std::sort(all.begin(), all.end());
            ASSERT_EQ(all.size(), results.size());
            for (std::uint32_t row = 0; row < all.size(); ++row) {
                ASSERT_EQ(all[row], row);
            }
        }
    }
}

struct TFormsCase {
    const char* Expression;
    const char* Variables;
    // Of the first part; Minimal empty when it has no forms.
    std::vector<std::uint32_t> Minterms;
    const char* Sum;
    const char* Product;
    const char* Minimal;
    const char* MinimalProduct;
    std::size_t Parts;
};

TEST(NormalForms, ColumnsAsTheTableGivesThem) {
    const std::vector<TFormsCase> cases = {
        {"ab+~ac+bc",
         "abc",
         {3, 4, 6, 7},
         "ab~c+~a~bc+~abc+abc",
         "(a+b+c)(~a+b+c)(a+~b+c)(~a+b+~c)",
         "ab+~ac",
         "(~a+b)(a+c)",
         1},
        {"a+~a", "a", {0, 1}, "~a+a", "1", "1", "1", 1},
        {"a~a", "a", {}, "0", "a~a", "0", "0", 1},
        {"a>b", "ab", {0, 2, 3}, "~a~b+~ab+ab", "~a+b", "~a+b", "~a+b", 1},
        {"1", "", {0}, "1", "1", "1", "1", 1},
        {"0", "", {}, "0", "0", "0", "0", 1},
        // A part inside parentheses: the result still splits at its ';'.
        {"(a;b)c",
         "abc",
         {1, 3, 5, 7},
         "a~b~c+ab~c+a~bc+abc",
         "(a+b+c)(a+~b+c)(a+b+~c)(a+~b+~c)",
         "a",
         "a",
         2},
        // A variable typed by hand that the expression does not use.
        {"a", "ab", {1, 3}, "a~b+ab", "(a+b)(a+~b)", "a", "a", 1},
        // Whatever the rules leave is no value: "~~1" stays "~0".
        {"~~a", "a", {}, "", "", "", "", 1},
        {"a*b", "a", {}, "", "", "", "", 1},
        {"a?b", "ab", {}, "", "", "", "", 1},
        {"", "", {}, "", "", "", "", 1},
        // Formulas cannot name these variables.
        {"a", "aa", {}, "", "", "", "", 1},
        {"a+*", "a*", {}, "", "", "", "", 1},
    };
    for (const TFormsCase& c : cases) {
        SCOPED_TRACE(std::string(c.Expression) + " over " + c.Variables);
        const TFormsReport report = MakeForms(c.Expression, c.Variables, CountedForms());
        ASSERT_EQ(report.End, TFormsEnd::Complete);
        ASSERT_EQ(report.Expressions.size(), c.Parts);
        const TExpressionForms& forms = report.Expressions[0];
        if (std::string_view(c.Minimal).empty()) {
            EXPECT_FALSE(forms.Missing.empty());
            EXPECT_EQ(DescribeForms(forms).size(), 2u);
            continue;
        }
        EXPECT_EQ(forms.Missing, "");
        EXPECT_EQ(forms.Minterms, c.Minterms);
        EXPECT_EQ(forms.Sum, c.Sum);
        EXPECT_EQ(forms.Product, c.Product);
        EXPECT_EQ(forms.Minimal, c.Minimal);
        EXPECT_EQ(forms.MinimalProduct, c.MinimalProduct);
        EXPECT_TRUE(forms.Proven);
        EXPECT_TRUE(forms.ProvenProduct);
        EXPECT_EQ(DescribeForms(forms).size(), 7u);
    }
    const TFormsReport parts = MakeForms("(a;b)c", "abc");
    EXPECT_EQ(parts.Expressions[0].Expression, "(a");
    EXPECT_EQ(parts.Expressions[1].Expression, "b)c");
    EXPECT_EQ(parts.Expressions[1].Minimal, "bc");
}

// Columns given by their minterms with don't-care rows, checked by hand: the size of each
// minimal form, each form typed back giving the column outside the don't-cares.
TEST(NormalForms, DontCaresAsATextbookTakesThem) {
    struct TCase {
        const char* Variables;
        const char* Minterms;
        const char* DontCares;
        // Instead of DontCares, when not empty.
        const char* DontCaresWhere;
        std::pair<std::size_t, std::size_t> Sum;
        std::pair<std::size_t, std::size_t> Product;
    };
    const std::vector<TCase> cases = {
        // The first variable is the least significant digit: z of zyxw.
        {"zyxw", "1,3,7,11,15", "0,2,5", "", {2, 4}, {2, 3}},
        // The upper segment of a seven-segment display, digits 0 to 9; 10 to 15 never come.
        {"dcba", "0,2,3,5-9", "10-15", "", {4, 6}, {2, 7}},
        // The same, and 0 wherever e is 0.
        {"dcbae", "16 18 19 21 22 23 24 25", "26-31", "", {4, 10}, {3, 8}},
        // No minterms: the expression abc gives them.
        {"abcdef", "", "", "~c", {1, 2}, {2, 2}},
        {"abcdef", "7, 15, 23, 31, 39, 47, 55, 63", "", "~c", {1, 2}, {2, 2}},
        // Without don't-cares abc needs all three.
        {"abcdef", "7, 15, 23, 31, 39, 47, 55, 63", "", "", {1, 3}, {3, 3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Variables) + ": " + c.Minterms + " / " + c.DontCares +
                     c.DontCaresWhere);
        const std::size_t n = std::string_view(c.Variables).size();
        std::vector<std::uint32_t> minterms;
        std::vector<std::uint32_t> free;
        std::string error;
        ASSERT_TRUE(ParseRowList(c.Minterms, n, minterms, error)) << error;
        ASSERT_TRUE(ParseRowList(c.DontCares, n, free, error)) << error;
        TFormsOptions options = CountedForms();
        options.DontCare.assign(std::size_t{1} << n, false);
        for (std::uint32_t row : free) {
            options.DontCare[row] = true;
        }
        if (std::string_view(c.DontCaresWhere).size() > 0) {
            ASSERT_TRUE(DontCaresWhere(c.DontCaresWhere, c.Variables, options.DontCare, error))
                << error;
        }
        const std::vector<TFormsReport> reports{
            std::string_view(c.Minterms).empty()
                ? MakeForms("abc", c.Variables, options)
                : MakeFormsOfMinterms(c.Variables, minterms, options)};
        for (const TFormsReport& report : reports) {
            ASSERT_EQ(report.End, TFormsEnd::Complete);
            const TExpressionForms& forms = report.Expressions[0];
            ASSERT_EQ(forms.Missing, "");
            EXPECT_TRUE(forms.Proven);
            EXPECT_TRUE(forms.ProvenProduct);
            EXPECT_EQ(CostOf(forms.MinimalProducts, n), c.Sum) << forms.Minimal;
            EXPECT_EQ(CostOf(forms.MinimalProductSums, n), c.Product) << forms.MinimalProduct;
            for (const std::string& form :
                 {forms.Sum, forms.Product, forms.Minimal, forms.MinimalProduct}) {
                ExpectGivesColumn(form, c.Variables, forms.Column, options.DontCare);
            }
            for (std::uint32_t row : forms.DontCares) {
                EXPECT_TRUE(options.DontCare[row]);
            }
            EXPECT_EQ(forms.Minterms.size() + forms.Maxterms.size() + forms.DontCares.size(),
                      forms.Column.size());
        }
    }
}

TEST(NormalForms, RowListsAsAPersonTypesThem) {
    struct TCase {
        const char* Text;
        std::size_t Variables;
        std::vector<std::uint32_t> Rows;
        // Empty when the list is read.
        const char* Error;
    };
    const std::vector<TCase> cases = {
        {"2,7,12-15", 4, {2, 7, 12, 13, 14, 15}, ""},
        {" 12 - 13 ; 2, 2 ,0", 4, {0, 2, 12, 13}, ""},
        {"", 3, {}, ""},
        {"0-3,1-2", 2, {0, 1, 2, 3}, ""},
        {"1\r\n3 -\n5\n", 3, {1, 3, 4, 5}, ""},
        {"1\n\x01", 3, {}, "Lista wierszy: na pozycji 3 jest \x84\x01\x94, a nie numer wiersza."},
        {"16", 4, {}, "Lista wierszy: wiersza 16 nie ma; wiersze s\xB9 numerowane od 0 do 15."},
        {"99999999999999999999",
         4,
         {},
         "Lista wierszy: wiersza tak dalekiego nie ma; wiersze s\xB9 numerowane od 0 do 15."},
        {"5-3", 4, {}, "Lista wierszy: zakres 5-3 biegnie wstecz."},
        {"1,x", 4, {}, "Lista wierszy: na pozycji 3 jest \x84x\x94, a nie numer wiersza."},
        {"4-", 4, {}, "Lista wierszy: na pozycji 3 brak numeru wiersza."},
        {"0", 0, {0}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::vector<std::uint32_t> rows;
        std::string error;
        EXPECT_EQ(ParseRowList(c.Text, c.Variables, rows, error),
                  std::string_view(c.Error).empty());
        EXPECT_EQ(error, c.Error);
        if (error.empty()) {
            EXPECT_EQ(rows, c.Rows);
        }
    }
    std::vector<bool> column;
    std::string error;
    EXPECT_FALSE(DontCaresWhere("a;b", "ab", column, error));
    EXPECT_FALSE(DontCaresWhere("a*", "ab", column, error));
    EXPECT_FALSE(DontCaresWhere("~~a", "a", column, error));
    EXPECT_TRUE(error.starts_with("Wiersze oboj\xEAtne: Brak postaci")) << error;
}

TEST(NormalForms, SizesNameTheirNouns) {
    EXPECT_EQ(FormSize(1, 1, false), "1 iloczyn, 1 litera\xB3");
    EXPECT_EQ(FormSize(3, 22, false), "3 iloczyny, 22 litera\xB3y");
    EXPECT_EQ(FormSize(5, 12, false), "5 iloczyn\xF3w, 12 litera\xB3\xF3w");
    EXPECT_EQ(FormSize(1, 114, true), "1 suma, 114 litera\xB3\xF3w");
    EXPECT_EQ(FormSize(24, 0, true), "24 sumy, 0 litera\xB3\xF3w");
    EXPECT_EQ(FormSize(11, 2, true), "11 sum, 2 litera\xB3y");
    TExpressionForms forms = MakeForms("ab+~ac+bc", "abc").Expressions[0];
    const std::vector<std::string> lines = DescribeForms(forms, true);
    EXPECT_EQ(lines[5], "Minimalna posta\xE6 alternatywna (2 iloczyny, 4 litera\xB3y): ab+~ac");
    EXPECT_EQ(lines[6], "Minimalna posta\xE6 koniunkcyjna (2 sumy, 4 litera\xB3y): (~a+b)(a+c)");
    forms.ProvenProduct = false;
    EXPECT_EQ(DescribeForms(forms, false).back(),
              "Uproszczona posta\xE6 koniunkcyjna (minimalno\x9C"
              "ci nie udowodniono): (~a+b)(a+c)");
}

TEST(NormalForms, WhyAColumnHasNoForms) {
    const TFormsReport leftovers = MakeForms("a*b;a", "a");
    ASSERT_EQ(leftovers.End, TFormsEnd::Complete);
    // "Brak postaci: wynik wiersza 0 to „0*b”, nie 0 ani 1."
    EXPECT_EQ(leftovers.Expressions[0].Missing, "Brak postaci: wynik wiersza 0 to \x84"
                                                "0*b\x94, nie 0 ani 1.");
    EXPECT_EQ(leftovers.Expressions[1].Minimal, "a");
    const std::string long_(100, 'x');
    const TFormsReport cut = MakeForms(long_, "");
    EXPECT_NE(cut.Expressions[0].Missing.find(std::string(40, 'x') + "\x85\x94 (pocz\xB9tek)"),
              std::string::npos)
        << cut.Expressions[0].Missing;
}

TEST(NormalForms, RefusesWhatItCannotHold) {
    struct TRefusal {
        std::string Expression;
        std::string Variables;
        TFormsEnd End;
    };
    std::string manyParts = "abcdefghijklmnopqrst";
    for (int i = 0; i < 16; ++i) {
        manyParts += ";a";
    }
    const std::vector<TRefusal> cases = {
        {"(a+b", "ab", TFormsEnd::Faulty},
        {"a**b", "ab", TFormsEnd::Faulty},
        {"a", "abcdefghijklmnopqrstu", TFormsEnd::TooLarge},
        {manyParts, "abcdefghijklmnopqrst", TFormsEnd::TooLarge},
    };
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.Expression);
        const TFormsReport report = MakeForms(c.Expression, c.Variables);
        EXPECT_EQ(report.End, c.End);
        EXPECT_FALSE(report.Line.empty());
        EXPECT_TRUE(report.Expressions.empty());
    }
    std::atomic<bool> cancel{true};
    TFormsOptions options;
    options.Cancel = &cancel;
    EXPECT_EQ(MakeForms("ab+c", "abc", options).End, TFormsEnd::Cancelled);
}

TEST(NormalForms, RefusalsPutTheNounsInTheFormTheirNumberTakes) {
    const auto parts = [](std::size_t count) {
        std::string expression = "1";
        for (std::size_t i = 1; i < count; ++i) {
            expression += ";1";
        }
        return expression;
    };
    const std::string tail = "; postaci tworzy si\xEA dla najwy\xBF"
                             "ej 16777216 warto\x9C"
                             "ci wszystkich kolumn razem.";
    const std::string head = "Za du\xBFo warto\x9C"
                             "ci: ";
    struct TCase {
        std::string Expression;
        std::string Variables;
        std::string Line;
    } const cases[] = {
        {"a", "abcdefghijklmnopqrstuv",
         "Postaci tworzy si\xEA dla najwy\xBF"
         "ej 20 zmiennych; tu jest ich 22 (4194304 wiersze)."},
        {"a", "abcdefghijklmnopqrstuvw",
         "Postaci tworzy si\xEA dla najwy\xBF"
         "ej 20 zmiennych; tu jest ich 23 (8388608 wierszy)."},
        {parts(17), "abcdefghijklmnopqrst",
         head +
             "17 wyra\xBF"
             "e\xF1 po 1048576 wierszy to 17825792 warto\x9C"
             "ci" +
             tail},
        {parts(16392), "abcdefghij",
         head +
             "16392 wyra\xBF"
             "enia po 1024 wiersze to 16785408 warto\x9C"
             "ci" +
             tail},
        // Counted by the rule that refuses them, not by their rows alone.
        {parts(65537), "",
         head + "65537 wyra\xBF" + "e\xF1 po 1 wierszu, ka\xBF" +
             "de liczone za co najmniej 256 warto\x9C" + "ci, to 16777472 warto\x9C" + "ci" + tail},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        const TFormsReport report = MakeForms(c.Expression, c.Variables);
        EXPECT_EQ(report.End, TFormsEnd::TooLarge);
        EXPECT_EQ(report.Line, c.Line);
    }
}

// The fewest products, then the fewest literals, of every function of up to 4 variables, by
// trying every set of its prime implicants (found by brute force) from the smallest up.
TEST(Minimal, MatchesAnExhaustiveSearchUpToFourVariables) {
    for (std::size_t n = 0; n <= 4; ++n) {
        const std::uint32_t size = 1u << n;
        std::vector<std::uint32_t> cubeRows;
        std::vector<std::size_t> cubeLiterals;
        std::uint32_t power = 1;
        for (std::size_t i = 0; i < n; ++i) {
            power *= 3;
        }
        // Each cube as a base-3 number: 0 negated, 1 plain, 2 absent.
        for (std::uint32_t code = 0; code < power; ++code) {
            std::uint32_t rows = 0;
            std::size_t literals = 0;
            for (std::uint32_t row = 0; row < size; ++row) {
                bool inside = true;
                std::uint32_t rest = code;
                for (std::size_t i = 0; i < n; ++i, rest /= 3) {
                    if (rest % 3 != 2) {
                        inside = inside && ((row >> i) & 1) == rest % 3;
                    }
                }
                rows |= inside ? 1u << row : 0;
            }
            for (std::uint32_t rest = code, i = 0; i < n; ++i, rest /= 3) {
                literals += rest % 3 != 2 ? 1 : 0;
            }
            cubeRows.push_back(rows);
            cubeLiterals.push_back(literals);
        }
        for (std::uint32_t f = 0; f < (1u << size); ++f) {
            std::vector<std::size_t> primes;
            for (std::size_t c = 0; c < cubeRows.size(); ++c) {
                if ((cubeRows[c] & ~f) != 0) {
                    continue;
                }
                bool prime = true;
                for (std::size_t d = 0; d < cubeRows.size() && prime; ++d) {
                    prime = !((cubeRows[d] & ~f) == 0 && cubeRows[d] != cubeRows[c] &&
                              (cubeRows[d] & cubeRows[c]) == cubeRows[c]);
                }
                if (prime) {
                    primes.push_back(c);
                }
            }
            std::size_t bestProducts = SIZE_MAX;
            std::size_t bestLiterals = SIZE_MAX;
            if (f == 0) {
                bestProducts = 0;
                bestLiterals = 0;
            }
            // Sets of k primes for k = 1, 2, ..., each next set the next number with k bits: the
            // first k that covers wins.
            for (std::size_t k = 1; f != 0 && bestProducts == SIZE_MAX && k <= primes.size(); ++k) {
                for (std::uint64_t set = (std::uint64_t{1} << k) - 1;
                     set < (std::uint64_t{1} << primes.size());) {
                    std::uint32_t rows = 0;
                    std::size_t literals = 0;
                    for (std::size_t i = 0; i < primes.size(); ++i) {
                        if (((set >> i) & 1) != 0) {
                            rows |= cubeRows[primes[i]];
                            literals += cubeLiterals[primes[i]];
                        }
                    }
                    if (rows == f && literals < bestLiterals) {
                        bestLiterals = literals;
                    }
                    const std::uint64_t low = set & (~set + 1);
                    const std::uint64_t carried = set + low;
                    set = (((carried ^ set) >> 2) / low) | carried;
                }
                if (bestLiterals != SIZE_MAX) {
                    bestProducts = k;
                }
            }
            std::vector<bool> column(size);
            for (std::uint32_t row = 0; row < size; ++row) {
                column[row] = ((f >> row) & 1) != 0;
            }
            const TMinimalSum minimal = MinimizeSumOfProducts(n, column, CountedSearch());
            std::size_t literals = 0;
            for (const TCube& product : minimal.Products) {
                literals += CubeLiterals(product, n);
            }
            ASSERT_EQ(minimal.End, TMinimizeEnd::Proven) << "n " << n << " f " << f;
            ASSERT_EQ(minimal.Products.size(), bestProducts) << "n " << n << " f " << f;
            ASSERT_EQ(literals, bestLiterals) << "n " << n << " f " << f;
            ExpectPrimeCover(n, column, minimal.Products);
        }
    }
}

// Random columns, dense and sparse, some with don't-cares, through the exact search, the
// search cut short by its time, and the heuristic that a small memory bound forces: each a
// prime cover, and whatever is proven costs what the unbounded search proves.
TEST(Minimal, RandomColumnsGivePrimeCoversUnderEveryBound) {
    std::mt19937 random(7);
    struct TBound {
        std::chrono::milliseconds Time;
        std::size_t Memory;
    };
    const std::vector<TBound> bounds = {
        {std::chrono::milliseconds(1000), std::size_t{256} << 20},
        {std::chrono::milliseconds(0), std::size_t{256} << 20},
        {std::chrono::milliseconds(200), 64},
    };
    for (int trial = 0; trial < 60; ++trial) {
        const std::size_t n = 5 + static_cast<std::size_t>(trial % 6);
        const double density = (trial % 5 + 1) / 6.0;
        std::bernoulli_distribution one(density);
        std::bernoulli_distribution free(trial % 3 == 0 ? 0.0 : 0.15);
        std::vector<bool> column(std::size_t{1} << n);
        std::vector<bool> dontCare(column.size());
        for (std::size_t row = 0; row < column.size(); ++row) {
            column[row] = one(random);
            dontCare[row] = free(random);
        }
        TMinimalSum reference;
        for (std::size_t b = 0; b < bounds.size(); ++b) {
            SCOPED_TRACE("trial " + std::to_string(trial) + ", bound " + std::to_string(b));
            TMinimizeOptions options;
            options.ExactTime = bounds[b].Time;
            options.MemoryBytes = bounds[b].Memory;
            const TMinimalSum minimal = MinimizeSumOfProducts(n, column, dontCare, options);
            ASSERT_NE(minimal.End, TMinimizeEnd::Cancelled);
            EXPECT_EQ(PrimeCoverFault(n, column, minimal.Products, dontCare), "");
            if (b == 0) {
                reference = minimal;
            } else if (minimal.End == TMinimizeEnd::Proven) {
                EXPECT_LE(CostOf(minimal.Products, n), CostOf(reference.Products, n));
                if (reference.End == TMinimizeEnd::Proven) {
                    EXPECT_EQ(CostOf(minimal.Products, n), CostOf(reference.Products, n));
                }
            }
        }
    }
}

// Random 10-variable columns, each a coin per row, and their complements (those of the first
// five seeds are the bench's), whose minimum an integer-programming solver of its own found
// over all their primes (the fewest products, then the fewest literals with the products
// fixed): the literal phase's bound that keeps the count, and its fixings, must reach the
// same; so must the first phase's branching on a column, in and then out (the last two
// columns need the branch without it for their fewest products). Each takes the search tens
// of milliseconds.
TEST(Minimal, TenVariableColumnsReachTheirMinimumFoundElsewhere) {
    struct TKnown {
        unsigned Seed;
        bool Complement;
        std::pair<std::size_t, std::size_t> Minimum;
    };
    const std::vector<TKnown> cases = {
        {20261000, true, {160, 1270}},  {20261001, false, {158, 1272}},
        {20261002, false, {152, 1206}}, {20261002, true, {152, 1199}},
        {20261004, false, {160, 1289}}, {20261005, false, {155, 1233}},
        {20261005, true, {154, 1221}},  {20265004, false, {163, 1307}},
        {20266002, true, {153, 1236}},
    };
    for (const TKnown& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.Seed) + (c.Complement ? ", complement" : ""));
        std::mt19937 random(c.Seed);
        std::vector<bool> column(1024);
        for (std::size_t row = 0; row < column.size(); ++row) {
            column[row] = ((random() & 1) != 0) != c.Complement;
        }
        const TMinimalSum minimal = MinimizeSumOfProducts(10, column, CountedSearch());
        EXPECT_EQ(minimal.End, TMinimizeEnd::Proven);
        EXPECT_EQ(CostOf(minimal.Products, 10), c.Minimum);
        EXPECT_EQ(PrimeCoverFault(10, column, minimal.Products), "");
    }
}

// Random 8-variable columns of densities 0.2 to 0.8, every third with a tenth of its rows
// don't-cares, whose minimum an integer-programming solver found as above. Their columns are
// few, so the fewest literals of covers of the root bound's count are looked for first: for
// the first three none exists, and the first phase must not stop short of the fewest
// products it then finds; for the last three one does, and no cover of more products may
// stand for it.
TEST(Minimal, EightVariableColumnsReachTheirMinimumFoundElsewhere) {
    struct TKnown {
        unsigned Seed;
        std::pair<std::size_t, std::size_t> Minimum;
    };
    const TKnown cases[] = {
        {59, {35, 169}}, {75, {39, 205}}, {127, {41, 216}},
        {1, {45, 260}},  {3, {30, 145}},  {6, {34, 174}},
    };
    for (const TKnown& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.Seed));
        std::mt19937 random(c.Seed);
        const unsigned density = 200 + static_cast<unsigned>(random() % 600);
        std::vector<bool> column(256);
        for (std::size_t row = 0; row < column.size(); ++row) {
            column[row] = random() % 1000 < density;
        }
        std::vector<bool> dontCare;
        if (c.Seed % 3 == 0) {
            dontCare.resize(256);
            for (std::size_t row = 0; row < dontCare.size(); ++row) {
                dontCare[row] = random() % 10 == 0;
            }
        }
        const TMinimalSum minimal = MinimizeSumOfProducts(8, column, dontCare, CountedSearch());
        EXPECT_EQ(minimal.End, TMinimizeEnd::Proven);
        EXPECT_EQ(CostOf(minimal.Products, 8), c.Minimum);
        EXPECT_EQ(PrimeCoverFault(8, column, minimal.Products, dontCare), "");
    }
}

// Forms that are plainly minimal, too large for the exact search's tables or with the memory
// to make them refused, proven by rows that no product holds two of.
TEST(Minimal, PlainlyMinimalFormsAreProvenAtAnySize) {
    struct TPlain {
        const char* Name;
        std::size_t Variables;
        bool (*Value)(std::uint32_t row);
        // The minimal sum's size, and the complement's (the minimal product of sums').
        std::pair<std::size_t, std::size_t> Sum;
        std::pair<std::size_t, std::size_t> Product;
    };
    const std::vector<TPlain> cases = {
        // ab+cd+...+st over 20 variables; its product of sums takes one of each pair, in
        // 1024 ways.
        {"sum of pairs",
         20,
         [](std::uint32_t row) {
             for (int pair = 0; pair < 10; ++pair) {
                 if (((row >> (2 * pair)) & 3) == 3) {
                     return true;
                 }
             }
             return false;
         },
         {10, 20},
         {1024, 10240}},
        // Four select variables choose one of 16 data variables, negated in the complement.
        {"16-way multiplexer",
         20,
         [](std::uint32_t row) { return ((row >> (4 + (row & 15))) & 1) != 0; },
         {16, 80},
         {16, 80}},
        // (a+b)(c+d)(e+f)(g+h) multiplied out over 8 variables: 16 products of 4.
        {"product of sums",
         8,
         [](std::uint32_t row) {
             return (row & 3) != 0 && (row & 12) != 0 && (row & 48) != 0 && (row & 192) != 0;
         },
         {16, 64},
         {4, 8}},
        // The same over 16 variables, past the primes made bit by bit.
        {"product of sums",
         16,
         [](std::uint32_t row) {
             for (int pair = 0; pair < 8; ++pair) {
                 if (((row >> (2 * pair)) & 3) == 0) {
                     return false;
                 }
             }
             return true;
         },
         {256, 2048},
         {8, 16}},
    };
    for (const TPlain& c : cases) {
        for (std::size_t memory : {std::size_t{256} << 20, std::size_t{64}}) {
            for (bool complement : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + " over " + std::to_string(c.Variables) +
                             (complement ? ", complement" : "") + ", memory " +
                             std::to_string(memory));
                std::vector<bool> column(std::size_t{1} << c.Variables);
                for (std::uint32_t row = 0; row < column.size(); ++row) {
                    column[row] = c.Value(row) != complement;
                }
                TMinimizeOptions options = CountedSearch();
                options.MemoryBytes = memory;
                const TMinimalSum minimal = MinimizeSumOfProducts(c.Variables, column, options);
                EXPECT_EQ(minimal.End, TMinimizeEnd::Proven);
                EXPECT_EQ(CostOf(minimal.Products, c.Variables), complement ? c.Product : c.Sum);
            }
        }
    }
}

// Columns too large for the exact search within its bound (one step) get the heuristic
// cover, which must hold its own against a plain greedy cover of the same column (every row
// of 1 grown both ways, more candidates than the heuristic grows): the cover it had before,
// each row not yet held grown one way, came out 8 to 19 % larger.
TEST(Minimal, HeuristicCoverIsNoLargerThanAPlainGreedyOne) {
    struct TColumn {
        std::size_t Variables;
        double Ones;
        double DontCares;
    };
    const TColumn columns[] = {{16, 0.5, 0}, {16, 0.3, 0.1}, {18, 0.6, 0.05}};
    std::mt19937 random(11);
    for (const TColumn& c : columns) {
        SCOPED_TRACE(std::to_string(c.Variables) + " variables, ones " + std::to_string(c.Ones));
        std::bernoulli_distribution one(c.Ones);
        std::bernoulli_distribution free(c.DontCares);
        std::vector<bool> column(std::size_t{1} << c.Variables);
        std::vector<bool> dontCare(column.size());
        std::vector<bool> on(column.size());
        std::vector<bool> care(column.size());
        for (std::size_t row = 0; row < column.size(); ++row) {
            column[row] = one(random);
            dontCare[row] = free(random);
            on[row] = column[row] && !dontCare[row];
            care[row] = column[row] || dontCare[row];
        }
        TMinimizeOptions options;
        options.ExactTime = std::chrono::milliseconds::max();
        options.ExactSteps = 1;
        const TMinimalSum minimal = MinimizeSumOfProducts(c.Variables, column, dontCare, options);
        ASSERT_EQ(minimal.End, TMinimizeEnd::Heuristic);
        // A cover of the column (PrimeCoverFault reads every row for every product: too slow
        // here).
        std::vector<bool> held(column.size(), false);
        for (const TCube& product : minimal.Products) {
            ASSERT_TRUE(PlainGreedy::InsideCare(product, care));
            PlainGreedy::ForRowsOf(product, [&](std::uint32_t row) { held[row] = true; });
        }
        for (std::size_t row = 0; row < column.size(); ++row) {
            ASSERT_TRUE(held[row] || !on[row]) << "row " << row;
        }
        EXPECT_LE(minimal.Products.size(),
                  PlainGreedy::PlainGreedyCover(c.Variables, on, care).first);
    }
}

// What keeps the products from being a cover none of whose products is redundant, read row
// by row apart from the minimiser's own check: a row of 0 held, a row of 1 missed, or a
// product each of whose rows of 1 another product holds; the empty text when none.
std::string RedundantCoverFault(std::size_t n, const std::vector<bool>& column,
                                const std::vector<bool>& dontCare,
                                const std::vector<TCube>& products) {
    const auto required = [&](std::uint32_t row) {
        return column[row] && (dontCare.empty() || !dontCare[row]);
    };
    const auto free = [&](std::uint32_t row) { return !dontCare.empty() && dontCare[row]; };
    std::vector<int> holders(std::size_t{1} << n, 0);
    for (const TCube& product : products) {
        for (std::uint32_t row = 0; row < holders.size(); ++row) {
            if (!CubeHolds(product, row)) {
                continue;
            }
            if (!column[row] && !free(row)) {
                return "row of 0 held: " + std::to_string(row);
            }
            ++holders[row];
        }
    }
    for (std::uint32_t row = 0; row < holders.size(); ++row) {
        if (required(row) && holders[row] == 0) {
            return "row of 1 missed: " + std::to_string(row);
        }
    }
    for (std::size_t p = 0; p < products.size(); ++p) {
        bool own = false;
        for (std::uint32_t row = 0; row < holders.size() && !own; ++row) {
            own = CubeHolds(products[p], row) && required(row) && holders[row] == 1;
        }
        if (!own) {
            return "redundant product: " + std::to_string(p);
        }
    }
    return "";
}

// A search cut short soon after its reductions: the greedy cover of the part left counted
// the rows the reductions' products hold as its own, and a~d~e~f stood beside the proven
// ten.
TEST(Minimal, SearchCutShortKeepsNoRedundantProduct) {
    const std::string values = "010D011100D111000D1111d01111101dD00D11D000DD10100d1001DD11011000";
    std::vector<bool> column(values.size());
    std::vector<bool> dontCare(values.size());
    for (std::size_t row = 0; row < values.size(); ++row) {
        column[row] = values[row] == '1';
        dontCare[row] = values[row] == 'D' || values[row] == 'd';
    }
    // a, d, e and f: variable i is bit i of the row.
    const TCube redundant{1, 0b000110};
    for (std::uint64_t steps : {2, 32}) {
        SCOPED_TRACE("steps " + std::to_string(steps));
        TMinimizeOptions options;
        options.ExactTime = std::chrono::milliseconds::max();
        options.ExactSteps = steps;
        const TMinimalSum minimal = MinimizeSumOfProducts(6, column, dontCare, options);
        EXPECT_EQ(RedundantCoverFault(6, column, dontCare, minimal.Products), "");
        EXPECT_EQ(minimal.Products.size(), 10u);
        EXPECT_EQ(std::count(minimal.Products.begin(), minimal.Products.end(), redundant), 0);
    }
}

// Random columns of a fifth to four fifths 1, up to two fifths don't-cares, under every step
// bound up to a family's most (the primes take up to 7 steps, each node of the search one: so
// the search stops in each of its first nodes, whatever phase it is in) or under a memory
// bound that leaves only the heuristic: every cover holds each row of 1, no row of 0, and no
// product the others make redundant. A redundant product stood in about one cover of 2000
// of the 6-variable family's first nodes.
TEST(Minimal, EveryCoverUnderSmallBoundsIsIrredundant) {
    struct TFamily {
        std::size_t Variables;
        int Columns;
        std::uint64_t MostSteps;
        std::size_t Memory;
    };
    const TFamily families[] = {
        {3, 300, 8, std::size_t{16} << 20},   {5, 2000, 8, std::size_t{16} << 20},
        {6, 12000, 4, std::size_t{16} << 20}, {7, 400, 12, std::size_t{16} << 20},
        {8, 40, 48, std::size_t{16} << 20},   {8, 200, 1, 256},
    };
    std::mt19937 random(2027);
    for (const TFamily& family : families) {
        const std::size_t n = family.Variables;
        for (int k = 0; k < family.Columns; ++k) {
            const unsigned ones = 200 + static_cast<unsigned>(random() % 600);
            const unsigned free = static_cast<unsigned>(random() % 400);
            std::vector<bool> column(std::size_t{1} << n);
            std::vector<bool> dontCare(column.size());
            for (std::size_t row = 0; row < column.size(); ++row) {
                dontCare[row] = random() % 1000 < free;
                column[row] = !dontCare[row] && random() % 1000 < ones;
            }
            for (std::uint64_t steps = 1; steps <= family.MostSteps; ++steps) {
                SCOPED_TRACE(std::to_string(n) + " variables, column " + std::to_string(k) +
                             ", steps " + std::to_string(steps) + ", memory " +
                             std::to_string(family.Memory));
                TMinimizeOptions options;
                options.ExactTime = std::chrono::milliseconds::max();
                options.ExactSteps = steps;
                options.MemoryBytes = family.Memory;
                const TMinimalSum minimal = MinimizeSumOfProducts(n, column, dontCare, options);
                ASSERT_NE(minimal.End, TMinimizeEnd::Cancelled);
                EXPECT_EQ(RedundantCoverFault(n, column, dontCare, minimal.Products), "");
            }
        }
    }
}

TEST(Minimal, StopsWhenCancelled) {
    std::mt19937 random(3);
    std::vector<bool> column(std::size_t{1} << 16);
    for (std::size_t row = 0; row < column.size(); ++row) {
        column[row] = random() % 2 == 0;
    }
    std::atomic<bool> cancel{true};
    TMinimizeOptions options;
    options.Cancel = &cancel;
    for (std::size_t memory : {std::size_t{256} << 20, std::size_t{64}}) {
        options.MemoryBytes = memory;
        const TMinimalSum minimal = MinimizeSumOfProducts(16, column, options);
        EXPECT_EQ(minimal.End, TMinimizeEnd::Cancelled);
        EXPECT_TRUE(minimal.Products.empty());
    }
}

} // namespace

TEST(Minimal, PrimeCoverFaultNamesWhatIsWrong) {
    // One variable: the column of a is 0, 1; of 1 is 1, 1.
    const std::vector<bool> a{false, true};
    const std::vector<bool> one{true, true};
    EXPECT_EQ(PrimeCoverFault(1, a, {TCube{1, 0}}), "");
    EXPECT_EQ(PrimeCoverFault(1, a, {TCube{0, 1}}), "a product holds a row of 0: row 0");
    EXPECT_EQ(PrimeCoverFault(1, one, {TCube{1, 0}}), "a product is not prime: variable 0 can go");
    EXPECT_EQ(PrimeCoverFault(1, a, {}), "the products miss a row of 1: row 1");
    // ab + ~ac + bc (a bit 0, c bit 2): bc is prime, and its rows 6 and 7 the others hold.
    const std::vector<bool> consensus{false, false, false, true, true, false, true, true};
    const TCube ab{0b011, 0b100};
    const TCube notAc{0b100, 0b010};
    const TCube bc{0b110, 0b001};
    EXPECT_EQ(PrimeCoverFault(3, consensus, {ab, notAc}), "");
    EXPECT_EQ(PrimeCoverFault(3, consensus, {ab, notAc, bc}), "a product is redundant: product 2");
}
