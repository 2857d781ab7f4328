// The comparison of an expression's parts with the first: pairs that are equal, that differ
// in one row, in all rows, with don't-cares, minimal and not; the reading of a part as a
// sum of products or a product of sums, held against the evaluator on random forms.
#include "analysis/Comparison.h"

#include "analysis/Encoding.h"
#include "analysis/Expression.h"
#include "analysis/Minimal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

// The literals in these tests are UTF-8, while the analysis works on Windows-1250 text. A failed
// conversion is recorded with EXPECT and the text is still returned, since the fatal ASSERT macros
// cannot be used in a function that returns a value.
std::string Cp1250(const std::string& utf8) {
    const TConversion conversion = Windows1250FromUtf8(utf8);
    EXPECT_TRUE(conversion.Ok) << utf8;
    return conversion.Text;
}

// Turns a list of row numbers into a truth column with 2^variableCount entries, so Rows(2, {1})
// gives 0, 1, 0, 0. Each number must be below that size, because the write through [] is not
// checked.
std::vector<bool> Rows(std::size_t variableCount, const std::vector<std::uint32_t>& rows) {
    std::vector<bool> column(std::size_t{1} << variableCount, false);
    for (std::uint32_t row : rows) {
        column[row] = true;
    }
    return column;
}

struct TPairCase {
    const char* Expression;
    // Row numbers, not flags. The first variable is the lowest bit, so with variables a and b row
    // 1 means a = 1, b = 0.
    std::vector<std::uint32_t> DontCares;
    // The second part's line, UTF-8, and what the value holds.
    const char* Line;
    // Rows that do not care are left out even when the values differ there. The list is also empty
    // for a part that could not be compared, so emptiness alone does not mean equivalence.
    std::vector<std::uint32_t> Differing;
    TMinimality Minimality;
};

// Size is measured in the form the second part is written in: products for a sum of products, sums
// for a product of sums. The number of terms decides first and the literals only break a tie,
// which is why a+~ab is rejected for 3 literals against 2 although both have two products. A part
// that differs, cannot be compared or is not a plain form stays NotJudged.
const TPairCase PairCases[] = {
    {"ab+~ac+bc;ab+~ac",
     {},
     "Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.",
     {},
     TMinimality::Minimal},
    {"ab+~ac+bc;(~a+b)(a+c)",
     {},
     "Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.",
     {},
     TMinimality::Minimal},
    {"ab+~ac;ab+~ac+bc",
     {},
     "Wyrażenie 2 jest równoważne wyrażeniu 1, ale nie jest minimalne: 3 iloczyny zamiast 2.",
     {},
     TMinimality::NotMinimal},
    {"a;a*a~b+ab",
     {},
     "Wyrażenie 2 jest równoważne wyrażeniu 1, ale nie jest minimalne: 2 "
     "iloczyny zamiast 1.",
     {},
     TMinimality::NotMinimal},
    // As many products, more literals.
    {"a+b;a+~ab",
     {},
     "Wyrażenie 2 jest równoważne wyrażeniu 1, ale nie jest minimalne: 3 "
     "literały zamiast 2.",
     {},
     TMinimality::NotMinimal},
    {"a;(a+b)(a+~b)",
     {},
     "Wyrażenie 2 jest równoważne wyrażeniu 1, ale nie jest minimalne: 2 "
     "sumy zamiast 1.",
     {},
     TMinimality::NotMinimal},
    // Equal, but no form: nothing said of its size.
    {"a>b;~a+b*1", {}, "Wyrażenie 2 jest równoważne wyrażeniu 1.", {}, TMinimality::NotJudged},
    {"a+b;a~b+~ab",
     {},
     "Wyrażenie 2 różni się od wyrażenia 1 w 1 wierszu: 3. Wiersz 3 (11): wyrażenie 1 daje 1, "
     "wyrażenie 2 daje 0.",
     {3},
     TMinimality::NotJudged},
    {"a=b;a^b",
     {},
     "Wyrażenie 2 różni się od wyrażenia 1 w 4 wierszach: 0, 1, 2, 3. Wiersz 0 (00): wyrażenie "
     "1 daje 1, wyrażenie 2 daje 0.",
     {0, 1, 2, 3},
     TMinimality::NotJudged},
    // The row where they differ does not care; the minimum takes it as it likes.
    {"ab;a",
     {1},
     "Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.",
     {},
     TMinimality::Minimal},
    {"ab;ab",
     {1},
     "Wyrażenie 2 jest równoważne wyrażeniu 1, ale nie jest minimalne: 2 "
     "literały zamiast 1.",
     {},
     TMinimality::NotMinimal},
    {"ab;~b",
     {1, 2},
     "Wyrażenie 2 różni się od wyrażenia 1 w 2 wierszach: 0, 3. Wiersz 0 (00): wyrażenie 1 daje "
     "0, wyrażenie 2 daje 1.",
     {0, 3},
     TMinimality::NotJudged},
    {"1;0",
     {},
     "Wyrażenie 2 różni się od wyrażenia 1 w jedynym wierszu: wyrażenie 1 daje 1, "
     "wyrażenie 2 daje 0.",
     {0},
     TMinimality::NotJudged},
    {"a;~~a",
     {},
     "Wyrażenia 2 nie można porównać z wyrażeniem 1: wynik wiersza 1 w wyrażeniu 2 "
     "to „~0”, nie 0 ani 1.",
     {},
     TMinimality::NotJudged},
    {"~~a;a",
     {},
     "Wyrażenia 2 nie można porównać z wyrażeniem 1: wynik wiersza 1 w wyrażeniu 1 "
     "to „~0”, nie 0 ani 1.",
     {},
     TMinimality::NotJudged},
};

TEST(Comparison, PairsOfParts) {
    for (const TPairCase& c : PairCases) {
        SCOPED_TRACE(c.Expression);
        const std::string expression = c.Expression;
        // Taken from the whole text, all parts together, so both parts are tabulated over the same
        // variables and their row numbers mean the same thing.
        const std::string variables = ExtractVariables(expression);
        TFormsOptions options;
        // Without don't-cares the option keeps its default, so those cases also exercise a call
        // where no column was given.
        if (!c.DontCares.empty()) {
            options.DontCare = Rows(variables.size(), c.DontCares);
        }
        const TComparison comparison = CompareExpressions(expression, variables, options);
        // The fatal checks guard the access to Parts[0] below. When one fails it leaves the whole
        // test, so the later pairs are not run.
        ASSERT_EQ(comparison.End, TComparisonEnd::Complete);
        ASSERT_EQ(comparison.Parts.size(), 1u);
        const TPartComparison& part = comparison.Parts[0];
        EXPECT_EQ(part.Part, 2u);
        EXPECT_EQ(Utf8FromWindows1250(part.Line), c.Line);
        EXPECT_EQ(part.Rows, c.Differing);
        // Compared has to be part of the condition: for a;~~a no differing rows are listed, yet
        // the part must not count as equivalent.
        EXPECT_EQ(part.Equivalent, part.Compared && c.Differing.empty());
        EXPECT_EQ(part.Minimality, c.Minimality);
    }
}

// The cap of sixteen applies to the sentence only; Rows still carries every differing row.
TEST(Comparison, NamesTheFirstSixteenRowsAndCountsThemAll) {
    const TComparison comparison = CompareExpressions("abcde;~(abcde)+a", "abcde");
    ASSERT_EQ(comparison.Parts.size(), 1u);
    const TPartComparison& part = comparison.Parts[0];
    // ~(abcde)+a is 1 everywhere: it differs on every row but 31.
    EXPECT_EQ(part.Rows.size(), 31u);
    // The last entry being 30 shows that the rows come in ascending order and that row 31, where
    // both parts are 1, is absent.
    EXPECT_EQ(part.Rows.back(), 30u);
    EXPECT_EQ(Utf8FromWindows1250(part.Line),
              "Wyrażenie 2 różni się od wyrażenia 1 w 31 wierszach, pierwsze 16: 0, 1, 2, 3, 4, "
              "5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15. Wiersz 0 (00000): wyrażenie 1 daje 0, "
              "wyrażenie 2 daje 1.");
}

// a+b is 1 on rows 1, 2 and 3. The part a is 1 on rows 1 and 3, so it misses only row 2; ~a~b is 1
// on row 0 alone, so it disagrees on all four rows.
TEST(Comparison, EveryPartAfterTheFirstAgainstTheFirst) {
    const TComparison comparison = CompareExpressions("a+b;b+a;a;~a~b", "ab");
    ASSERT_EQ(comparison.Parts.size(), 3u);
    EXPECT_EQ(comparison.Parts[0].Part, 2u);
    EXPECT_EQ(comparison.Parts[0].Minimality, TMinimality::Minimal);
    EXPECT_EQ(comparison.Parts[1].Part, 3u);
    EXPECT_EQ(comparison.Parts[1].Rows, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(comparison.Parts[2].Part, 4u);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas.
    EXPECT_EQ(comparison.Parts[2].Rows, (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

// The first three refusals end the whole comparison and are told in its own Line. The repeated
// variable name is reported on the part instead, with Compared false.
TEST(Comparison, Refusals) {
    EXPECT_EQ(CompareExpressions("a+b", "ab").End, TComparisonEnd::OnePart);
    EXPECT_EQ(Utf8FromWindows1250(CompareExpressions("a+b", "ab").Line),
              "Do porównania potrzeba co najmniej dwóch wyrażeń rozdzielonych „;”.");
    const TComparison faulty = CompareExpressions("a++b;a", "ab");
    EXPECT_EQ(faulty.End, TComparisonEnd::Faulty);
    EXPECT_EQ(Utf8FromWindows1250(faulty.Line), "Dwa operatory obok siebie!");
    // The letters a to u make 21 variables, one above the limit of 20 that the message names.
    const TComparison large =
        CompareExpressions("abcdefghijklmnopqrstu;a", "abcdefghijklmnopqrstu");
    EXPECT_EQ(large.End, TComparisonEnd::TooLarge);
    EXPECT_NE(Utf8FromWindows1250(large.Line).find("najwyżej 20 zmiennych"), std::string::npos);
    const TComparison unnamed = CompareExpressions("a;a", Cp1250("aa"));
    ASSERT_EQ(unnamed.Parts.size(), 1u);
    EXPECT_FALSE(unnamed.Parts[0].Compared);
    EXPECT_EQ(Utf8FromWindows1250(unnamed.Parts[0].Line),
              "Wyrażenia 2 nie można porównać z wyrażeniem 1: zmienne „aa” nie są różnymi "
              "literami.");
}

// With only a in the variable list the z letters stay in the result, so row 0 already has a value
// that is neither 0 nor 1. Of its 45 characters 40 are quoted, followed by an ellipsis and a note
// that this is the beginning.
TEST(Comparison, ALongValueIsQuotedByItsBeginning) {
    // The leftover of 45 letters that --vars leaves unsubstituted.
    const std::string letters(45, 'z');
    const TComparison comparison = CompareExpressions("a;" + letters, "a");
    ASSERT_EQ(comparison.Parts.size(), 1u);
    EXPECT_EQ(Utf8FromWindows1250(comparison.Parts[0].Line),
              "Wyrażenia 2 nie można porównać z wyrażeniem 1: wynik wiersza 0 w wyrażeniu 2 to „" +
                  std::string(40, 'z') + "…” (początek), nie 0 ani 1.");
}

// A minimum that the search was not let prove: an answer as small is not called minimal, a
// larger one is still not minimal.
TEST(Comparison, AnUnprovenMinimumJudgesOnlyLargerAnswers) {
    // Six products that are 1 exactly on the rows listed below: ab~cd gives row 11, a~bc rows 5
    // and 13, ~abc rows 6 and 14, ~a~b~c rows 0 and 8, ~b~d rows 0, 1, 4 and 5, and c~d rows 4 to
    // 7. A change to the cover must be carried over to that list.
    const std::string cover = "ab~cd+a~bc+~abc+~a~b~c+~b~d+c~d";
    TFormsOptions options;
    options.Minimize.ExactSteps = 1;
    // With the time limit out of reach only the step count can stop the search, so the result does
    // not depend on the speed of the machine.
    options.Minimize.ExactTime = std::chrono::milliseconds::max();
    std::vector<bool> column(16, false);
    for (std::uint32_t row : {0, 1, 4, 5, 6, 7, 8, 11, 13, 14}) {
        column[row] = true;
    }
    // The case only makes sense if the search stops unproven with six products. This is checked
    // directly on the minimizer first; otherwise the test is skipped, including the proven case at
    // its end.
    const TMinimalSum found = MinimizeSumOfProducts(4, column, options.Minimize);
    if (found.End != TMinimizeEnd::Heuristic || found.Products.size() != 6) {
        GTEST_SKIP() << "one step now proves this function: the case needs another one";
    }
    // The third part repeats c~d, which changes no value but counts as a seventh product. Seven
    // against a known cover of six is enough to rule out minimality, while six against six proves
    // nothing as long as a smaller cover might exist.
    const TComparison comparison =
        CompareExpressions(cover + ";" + cover + ";" + cover + "+c~d", "abcd", options);
    ASSERT_EQ(comparison.Parts.size(), 2u);
    EXPECT_EQ(comparison.Parts[0].Minimality, TMinimality::Unproven);
    EXPECT_EQ(Utf8FromWindows1250(comparison.Parts[0].Line),
              "Wyrażenie 2 jest równoważne wyrażeniu 1; czy jest minimalne, nie udowodniono.");
    EXPECT_EQ(comparison.Parts[1].Minimality, TMinimality::NotMinimal);
    EXPECT_EQ(Utf8FromWindows1250(comparison.Parts[1].Line),
              "Wyrażenie 3 jest równoważne wyrażeniu 1, ale nie jest minimalne: 7 iloczynów "
              "zamiast 6.");
    // Let search to its end, the same cover is proven minimal.
    EXPECT_EQ(CompareExpressions(cover + ";" + cover, "abcd").Parts[0].Minimality,
              TMinimality::Minimal);
}

// Terms counts products or sums according to Form, and Literals counts them as written, repeats
// included: aab has three. Both are 0 when the form is Other.
struct TShapeCase {
    const char* Text;
    TAnswerForm Form;
    std::size_t Terms;
    std::size_t Literals;
};

// The constants fit the sum of products at its edges: 0 is a sum with no products, 1 a single
// product with no literals. Parentheses decide between the forms: a+b is two products of one
// literal, (a+b) is one sum of two. In (a+b)*~c*(d) a bare literal and a parenthesised one each
// count as a sum, giving 3 terms and 2+1+1 literals.
const TShapeCase ShapeCases[] = {
    {"ab+~ac", TAnswerForm::SumOfProducts, 2, 4},
    {"a*b*~c+d", TAnswerForm::SumOfProducts, 2, 4},
    {"a~b*c", TAnswerForm::SumOfProducts, 1, 3},
    {"aab", TAnswerForm::SumOfProducts, 1, 3},
    {"a", TAnswerForm::SumOfProducts, 1, 1},
    {"a+b+c", TAnswerForm::SumOfProducts, 3, 3},
    {"0", TAnswerForm::SumOfProducts, 0, 0},
    {"1", TAnswerForm::SumOfProducts, 1, 0},
    {"(a+b)(~a+c)", TAnswerForm::ProductOfSums, 2, 4},
    {"(a+b)*~c*(d)", TAnswerForm::ProductOfSums, 3, 4},
    {"~a(b+c+d)", TAnswerForm::ProductOfSums, 2, 4},
    {"(a+b)", TAnswerForm::ProductOfSums, 1, 2},
    {"a + b", TAnswerForm::Other, 0, 0},
    {"~~a", TAnswerForm::Other, 0, 0},
    {"a*", TAnswerForm::Other, 0, 0},
    {"*a", TAnswerForm::Other, 0, 0},
    {"a**b", TAnswerForm::Other, 0, 0},
    {"a+", TAnswerForm::Other, 0, 0},
    {"(ab)+c", TAnswerForm::Other, 0, 0},
    {"a+(b)", TAnswerForm::Other, 0, 0},
    {"((a+b))", TAnswerForm::Other, 0, 0},
    {"(a+b)+c", TAnswerForm::Other, 0, 0},
    {"~(a+b)", TAnswerForm::Other, 0, 0},
    {"(a+b)*", TAnswerForm::Other, 0, 0},
    {"1a", TAnswerForm::Other, 0, 0},
    {"a+0", TAnswerForm::Other, 0, 0},
    // Not a variable of the list.
    {"a+d", TAnswerForm::Other, 0, 0},
    {"a^b", TAnswerForm::Other, 0, 0},
    {"", TAnswerForm::Other, 0, 0},
};

TEST(Comparison, ReadsSumsOfProductsAndProductsOfSums) {
    for (const TShapeCase& c : ShapeCases) {
        SCOPED_TRACE(c.Text);
        // Comparing with a std::string compares the characters; two plain char pointers would be
        // compared by address. The shorter list makes d an unknown letter in this one case.
        const std::string variables = c.Text == std::string("a+d") ? "abc" : "abcd";
        const TAnswerShape shape = ReadAnswerShape(c.Text, variables);
        EXPECT_EQ(shape.Form, c.Form);
        EXPECT_EQ(shape.Terms, c.Terms);
        EXPECT_EQ(shape.Literals, c.Literals);
    }
    // A list that names the same variable twice makes even a single letter unreadable as a form.
    EXPECT_EQ(ReadAnswerShape("a", Cp1250("aa")).Form, TAnswerForm::Other);
}

// A random form over four variables, as text with its own values: the terms and literals it
// was built of, written with every spelling the reading allows.
struct TBuiltForm {
    std::string Text;
    std::size_t Terms = 0;
    std::size_t Literals = 0;
    // Worked out from the chosen literals while the text is built, without the evaluator, so it
    // can serve as an independent expectation for it.
    std::vector<bool> Column;
};

// With sums set it builds a product of sums, otherwise a sum of products. Text and column grow in
// the same loop, so each choice must reach both.
TBuiltForm BuildForm(std::mt19937& random, bool sums) {
    constexpr std::string_view Variables = "abcd";
    // Gives 0 to count - 1, so count must be positive. Every call advances the generator: an
    // added, removed or reordered draw changes all the forms that follow for the same seed.
    const auto pick = [&](int count) { return static_cast<int>(random() % count); };
    TBuiltForm form;
    // Starts from the neutral value of the outer operation: 1 for a product of sums, 0 for a sum
    // of products. The term below starts from the opposite value, because its operation is the
    // other one.
    form.Column.assign(16, sums);
    const int terms = 1 + pick(4);
    for (int t = 0; t < terms; ++t) {
        const int literals = 1 + pick(4);
        // A sum of several literals must have parentheses, or its + would split the product around
        // it. A single literal gets them one time in three, to cover spellings such as (d).
        const bool parenthesised = sums && (literals > 1 || pick(3) == 0);
        if (t > 0) {
            form.Text += sums ? (pick(2) == 0 ? "*" : "") : "+";
        }
        if (parenthesised) {
            form.Text += '(';
        }
        std::vector<bool> term(16, !sums);
        for (int l = 0; l < literals; ++l) {
            if (l > 0) {
                form.Text += sums ? "+" : (pick(2) == 0 ? "*" : "");
            }
            // The same variable may be drawn again within a term, also with the opposite sign. A
            // product like a~a is then 0 on every row, but still counts two literals.
            const int variable = pick(4);
            const bool negated = pick(2) == 0;
            if (negated) {
                form.Text += '~';
            }
            form.Text += Variables[static_cast<std::size_t>(variable)];
            for (std::uint32_t row = 0; row < 16; ++row) {
                // The inequality flips the bit when the literal is negated. On row 5 (binary 0101)
                // variable 2, c, has bit 1, so c gives true and ~c gives false.
                const bool value = (((row >> variable) & 1) != 0) != negated;
                term[row] = sums ? term[row] || value : term[row] && value;
            }
        }
        if (parenthesised) {
            form.Text += ')';
        }
        for (std::uint32_t row = 0; row < 16; ++row) {
            form.Column[row] = sums ? form.Column[row] && term[row] : form.Column[row] || term[row];
        }
        ++form.Terms;
        form.Literals += static_cast<std::size_t>(literals);
    }
    // A single sum without parentheses reads as a sum of products of single literals.
    return form;
}

// What the reading promises: a text it takes as a form has, row by row in the evaluator's
// table, exactly the value of that form.
TEST(Comparison, AFormReadFromTheTextHasTheValuesTheEvaluatorGives) {
    // The fixed seed gives the same 400 forms on every run, half of them sums of products and half
    // products of sums.
    std::mt19937 random(30);
    for (int i = 0; i < 400; ++i) {
        const bool sums = i % 2 == 1;
        const TBuiltForm form = BuildForm(random, sums);
        SCOPED_TRACE(form.Text);
        const TAnswerShape shape = ReadAnswerShape(form.Text, "abcd");
        // One term, or a product of sums of one literal each, reads both ways: as a sum.
        const bool both = form.Terms == 1 || (sums && form.Terms == form.Literals &&
                                              form.Text.find('(') == std::string::npos);
        if (!both) {
            EXPECT_EQ(shape.Form, sums ? TAnswerForm::ProductOfSums : TAnswerForm::SumOfProducts);
            EXPECT_EQ(shape.Terms, form.Terms);
            EXPECT_EQ(shape.Literals, form.Literals);
        } else {
            EXPECT_NE(shape.Form, TAnswerForm::Other);
            EXPECT_EQ(shape.Literals, form.Literals);
        }
        TFormsOptions options;
        // None of the six forms is asked for; the test needs only the truth column, which the
        // report holds anyway.
        options.Wanted = {false, false, false, false, false, false};
        const TFormsReport report = MakeForms(form.Text, "abcd", options);
        ASSERT_EQ(report.End, TFormsEnd::Complete);
        ASSERT_EQ(report.Expressions.size(), 1u);
        // Closes the chain: the shape agrees with what was built, and the evaluator's column
        // agrees with the values of what was built.
        EXPECT_EQ(report.Expressions[0].Column, form.Column);
    }
}

} // namespace
