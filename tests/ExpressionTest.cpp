/*
 * Checks the steps that lead from an expression to the rows of its table: finding the variables,
 * checking the syntax, walking the combinations of digits and putting the digits in place of the
 * variables. A combination holds one digit per variable in list order, and it is stepped in place
 * until the walk reports its end.
 */
#include "analysis/Expression.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Analizator;

struct TTextCase {
    std::string Input;
    std::string Expected;
};

TEST(ExtractVariables, FindsAsciiLettersOnceInOrderOfFirstAppearance) {
    // The last case holds the neighbours of the letter ranges: '@' and '[' around A to Z, '`' and
    // '{' around a to z. The literal with diacritics is split because a hex escape would swallow a
    // following 'a' or 'b' as another digit.
    const TTextCase cases[] = {
        {"ab+c", "abc"},
        {"", ""},
        {"1+0", ""},
        {"Ab", "Ab"},
        {"aA", "aA"},
        {"b+a*b~a(c)", "bac"},
        {"zyx;xyz", "zyx"},
        // Letters with diacritics (Windows-1250 bytes) and other bytes are not variables.
        {"\xB9"
         "a\xEA"
         "b\xA3",
         "ab"},
        {"a?b 1 * 2", "ab"},
        {"@[`{", ""},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Input);
        EXPECT_EQ(ExtractVariables(c.Input), c.Expected);
    }
}

TEST(CheckExpression, ReportsUnequalParenthesesAndDoubledOperators) {
    // Code 1 means unequal counts of parentheses, so "a)(b" passes; code 2 means *, +, ^ or =
    // twice in a row, and it wins when both apply, as in "(a**b".
    const std::pair<std::string, int> cases[] = {
        {"ab+c", 0},  {"", 0},      {"(a+b", 1},  {"a+b)", 1},    {"((a)", 1},
        {"a)(b", 0},  {"a**b", 2},  {"a++b", 2},  {"a^^b", 2},    {"a==b", 2},
        {"(a**b", 2}, {"a*+b", 0},  {"a>>b", 0},  {"~~a", 0},     {"a;;b", 0},
        {"+a*", 0},   {"a* *b", 0}, {"a***b", 2}, {"(a)==(b", 2},
    };
    for (const auto& [expression, code] : cases) {
        SCOPED_TRACE(expression);
        EXPECT_EQ(static_cast<int>(CheckExpression(expression)), code);
    }
}

TEST(Combinations, CountWithTheFirstDigitFastest) {
    std::string combination = FirstCombination("abc");
    // Stored before the loop, because NextCombination overwrites the string and would lose "000".
    std::vector<std::string> seen{combination};
    while (NextCombination(combination)) {
        seen.push_back(combination);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"000", "100", "010", "110", "001", "101", "011", "111"}));
    // The step after "111" returns false and has already wrapped round to the start.
    EXPECT_EQ(combination, "000");
}

TEST(Combinations, EmptyListGivesOneEmptyCombination) {
    std::string combination = FirstCombination("");
    EXPECT_EQ(combination, "");
    // No variables still mean one row, so a caller has to use the first combination before asking
    // for the next.
    EXPECT_FALSE(NextCombination(combination));
    EXPECT_EQ(combination, "");
}

TEST(Combinations, OtherCharactersStopTheWalkUnchanged) {
    // The carry turns both leading 1s to 0 and stops at 'x'; the result is still true, and the
    // last 1 is not reached.
    std::string combination = "11x1";
    EXPECT_TRUE(NextCombination(combination));
    EXPECT_EQ(combination, "00x1");
}

TEST(ReplaceChar, ReplacesEveryOccurrence) {
    std::string text = "a+b*a~a";
    ReplaceChar(text, 'a', '1');
    EXPECT_EQ(text, "1+b*1~1");
    // Replacing a character by itself has to end and change nothing.
    ReplaceChar(text, '1', '1');
    EXPECT_EQ(text, "1+b*1~1");
    ReplaceChar(text, 'z', '0');
    EXPECT_EQ(text, "1+b*1~1");
}

TEST(SubstituteValues, ReplacesInListOrderOnTheTextSoFar) {
    // Each variable is replaced in the text its predecessors left: for "a+0" with "a0" and "01", a
    // becomes 0, giving "0+0", then every 0 becomes 1. A repeated variable finds nothing the
    // second time, and a combination shorter than the list gives "?".
    struct TCase {
        std::string Expression, Variables, Combination, Expected;
    } const cases[] = {
        {"ab+c", "abc", "101", "10+1"},
        {"a*b", "a", "0", "0*b"},
        {"a+a", "aa", "10", "1+1"},
        {"a*b", "*", "1", "a1b"},
        // A digit as a variable rewrites constants and the digits that earlier variables left.
        {"a+0", "a0", "01", "1+1"},
        {"1+a", "1a", "10", "1+0"},
        {"a+b", "ab", "0", "?"},
        {"", "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression + " / " + c.Variables + " / " + c.Combination);
        EXPECT_EQ(SubstituteValues(c.Expression, c.Variables, c.Combination), c.Expected);
    }
}
