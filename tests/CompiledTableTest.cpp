// Tables computed 64 rows at a time against the literal rules: texts of the shape that
// compiles, and texts just past its edge.
#include "analysis/CompiledTable.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/RuleEvaluator.h"
#include "analysis/Table.h"

#include <gtest/gtest.h>

#include <random>

using namespace Analizator;

namespace {

std::vector<std::string> RowsOfTable(const std::string& expression, const std::string& variables,
                                     const TTableOptions& options) {
    std::vector<std::string> rows;
    TTableSummary summary = ProduceTable(expression, variables, options, [&](TRowBlock&& block) {
        std::string scratch;
        for (std::size_t i = 0; i < block.Count(); ++i) {
            rows.emplace_back(block.Line(i, scratch));
        }
    });
    EXPECT_EQ(summary.End, TTableEnd::Complete);
    EXPECT_EQ(summary.Rows, rows.size());
    return rows;
}

// The rows as substituting and evaluating each combination gives them, by the literal rules
// or, for big tables, by the evaluator that is proven against them.
std::vector<std::string> RowsOneByOne(const std::string& expression, const std::string& variables,
                                      bool literal) {
    std::vector<std::string> rows;
    std::string combination = FirstCombination(variables);
    do {
        std::string text = SubstituteValues(expression, variables, combination);
        rows.push_back(combination + " || " +
                       (literal ? EvaluateExpressionByRules(text) : EvaluateExpression(text)));
    } while (NextCombination(combination));
    return rows;
}

void ExpectSameRows(const std::string& expression, const std::string& variables,
                    const TTableOptions& options, bool literal = true) {
    std::vector<std::string> expected = RowsOneByOne(expression, variables, literal);
    std::vector<std::string> got = RowsOfTable(expression, variables, options);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], expected[i]) << "row " << i;
    }
    std::size_t longest = 0;
    for (const std::string& row : expected) {
        longest = std::max(longest, row.size() + 1);
    }
    // Exact for a compiled table, whose rows are all of one length.
    if (TCompiledTable::Compile(expression, variables)) {
        EXPECT_EQ(PlannedRowByteBound(expression, variables), longest);
    } else {
        EXPECT_LE(longest, PlannedRowByteBound(expression, variables));
    }
}

// A text of the shape that compiles: operands (a variable, now and then a digit or a group),
// each negated now and then, side by side or between operators; one to three parts, or now
// and then up to nine, many of them empty or one letter, so that a row's few digits stand
// far apart at its end.
class TShapeMaker {
public:
    explicit TShapeMaker(std::uint64_t seed) : Random(seed) {}

    std::string Expression(const std::string& letters) {
        std::string text;
        const bool sparse = Pick(4) == 0;
        std::size_t parts = sparse ? 2 + Pick(8) : Pick(4) == 0 ? 1 + Pick(3) : 1;
        for (std::size_t p = 0; p < parts; ++p) {
            if (p > 0) {
                text += ';';
            }
            if (parts > 1 && Pick(sparse ? 2 : 6) == 0) {
                continue; // an empty part
            }
            if (sparse && Pick(2) == 0) {
                text += letters[Pick(letters.size())];
            } else {
                text += Sequence(letters, 0);
            }
        }
        return text;
    }

    // One of the changes that take a text to the edge of the shape, or past it.
    void Disturb(std::string& text) {
        static const std::string Insertions[] = {" ", "~", "~~", "?", "(", ")",   "()",
                                                 "2", ";", "*",  ">", "=", "\xB9"};
        std::size_t at = Pick(text.size() + 1);
        switch (Pick(3)) {
        case 0:
            if (!text.empty()) {
                text.erase(std::min(at, text.size() - 1), 1);
                break;
            }
            [[fallthrough]];
        default:
            text.insert(at, Insertions[Pick(std::size(Insertions))]);
            break;
        }
    }

    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(Random);
    }

private:
    std::string Sequence(const std::string& letters, int depth) {
        static constexpr std::string_view Operators[] = {"", "*", "+", "^", ">", "="};
        std::string text;
        std::size_t operands = 1 + Pick(depth == 0 ? 7 : 4);
        for (std::size_t i = 0; i < operands; ++i) {
            if (i > 0) {
                text += Operators[Pick(std::size(Operators))];
            }
            if (Pick(3) == 0) {
                text += '~';
            }
            std::size_t kind = Pick(10);
            if (kind == 0) {
                text += "01"[Pick(2)];
            } else if (kind <= 2 && depth < 3) {
                text += '(' + Sequence(letters, depth + 1) + ')';
            } else {
                text += letters[Pick(letters.size())];
            }
        }
        return text;
    }

    std::mt19937_64 Random;
};

} // namespace

TEST(CompiledTable, AcceptsExactlyTheShapesThatAlwaysLeaveOneDigit) {
    struct TCase {
        std::string Expression;
        std::string Variables;
        bool Compiles;
    } const cases[] = {
        {"ab+c", "abc", true},
        {"~a~b~c", "abc", true},
        {"a>b>c;a=b=c;;a^b", "abc", true},
        {"~(a+~(b>c))(1)0", "abc", true},
        {"", "", true},
        {";", "ab", true},
        {"a*b", "a*b", true}, // a '*' that is a variable is an operand
        {"a;b", "a;b", true},
        {"~~a", "a", false},    // "~~1" leaves "~0"
        {"a b", "ab", true},    // a space parts the text into pieces "0 1"
        {"a2", "a", true},      // and so does any other character no rule has
        {"abc", "ac", true},    // a letter that is not a variable too: "0b1"
        {"a ~1+0", "a", true},  // a piece without variables is one text for every row
        {"a ()", "a", true},    // and may leave nothing
        {"a?", "a", true},      // every row "?"
        {"(a?)+b", "ab", true}, // also from within a group
        {"a+", "a", false},     // "1+" stays
        {"*a", "a", false},     // "*1" leaves nothing
        {"a +b", "ab", false},  // a piece "+b"
        {"(a b)", "ab", false}, // a space within a group
        {"a 2+b", "ab", false},
        {"(a;b)", "ab", false}, // the group's ';' stays in the enclosing part
        {"(a", "a", false},
        {"a)", "a", false},
        {"a (b", "ab", false},
        {"a\tb", "ab", false}, // control characters and bytes past ASCII are left alone
        {"a\xB9"
         "b",
         "ab", false},
        {"a?", "a?", true},   // a '?' that is a variable is an operand
        {"\xCC+", "", false}, // a constant past ASCII, whose rows would be converted
        {"a \t1", "a", false},
        {"a+b", "ab0", false}, // a later digit variable rewrites the digits before it
        {"a+b", "a(b", false},
        {"a~", "a", false},
        {std::string(300, '(') + "a" + std::string(300, ')'), "a", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression.substr(0, 20) + " / " + c.Variables);
        EXPECT_EQ(TCompiledTable::Compile(c.Expression, c.Variables).has_value(), c.Compiles);
        ExpectSameRows(c.Expression, c.Variables, {});
    }
}

TEST(CompiledTable, RandomShapesAndTheirNeighboursGiveTheRowsOfTheRules) {
    TShapeMaker maker(20261222);
    const std::string letters = "abcdefg";
    std::size_t disturbedCompiled = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string expression = maker.Expression(letters);
        // Letters the text does not use make the table long enough to be compiled, and now
        // and then long enough for whole words of 64 rows.
        std::string variables = ExtractVariables(expression);
        const std::size_t least = i % 4 < 2 ? 5 : 6 + i % 2;
        for (char unused : std::string_view("uvwxyz")) {
            if (variables.size() < least) {
                variables += unused;
            }
        }
        const bool disturbed = i % 2 == 1;
        if (disturbed) {
            for (std::size_t n = 1 + maker.Pick(2); n > 0; --n) {
                maker.Disturb(expression);
            }
            if (maker.Pick(4) == 0) {
                // A hand-typed list: an operator, a digit, a parenthesis or a letter twice.
                variables.insert(maker.Pick(variables.size() + 1), 1, "*~;01()a?"[maker.Pick(9)]);
            }
        }
        SCOPED_TRACE("\"" + expression + "\" over \"" + variables + "\"");
        bool compiles = TCompiledTable::Compile(expression, variables).has_value();
        if (!disturbed) {
            ASSERT_TRUE(compiles);
        }
        disturbedCompiled += disturbed && compiles ? 1 : 0;
        TTableOptions options;
        options.Threads = i % 3 == 0 ? 3 : 1;
        ExpectSameRows(expression, variables, options);
        if (HasFatalFailure()) {
            return;
        }
    }
    // Of the disturbed half, some still compile and most do not.
    EXPECT_GT(disturbedCompiled, 50u);
    EXPECT_LT(disturbedCompiled, 1000u);
}

TEST(CompiledTable, FewDigitsFarApartAtTheRowsEnd) {
    // Two to four digits whose row ends within eight bytes are written by one store; digits
    // that empty parts hold further apart than those eight bytes are not.
    const char* const cases[] = {
        "a;;;;;;;bcdef", "a;;;;;;;bcd",         "a;;;;;;;b;c;d;efg", "~a;;b;;;;;;c;;d+e+f",
        "a;;;b;;;cdefg", "ab;;;;c;;;;d;;;;e;f", ";;;;;;;;a;bcdefg",  "a;b;;;;;;;;;;;cdefgh",
    };
    for (const char* expression : cases) {
        for (unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(expression) + " on " + std::to_string(threads));
            const std::string variables = ExtractVariables(expression);
            ASSERT_TRUE(TCompiledTable::Compile(expression, variables).has_value());
            TTableOptions options;
            options.Threads = threads;
            ExpectSameRows(expression, variables, options);
        }
    }
}

namespace {

// Blocks from one row up, on one thread and on four, against the evaluator.
void ExpectSameRowsInBlocksOfEverySize(const std::string& expression,
                                       const std::string& variables) {
    for (std::size_t pending : {std::size_t{256}, std::size_t{40000}, std::size_t{32} << 20}) {
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::to_string(pending) + " bytes pending, " + std::to_string(threads) +
                         " threads");
            TTableOptions options;
            options.Threads = threads;
            options.PendingBytes = pending;
            ExpectSameRows(expression, variables, options, false);
        }
    }
}

} // namespace

TEST(CompiledTable, BigTablesInBlocksOfEverySize) {
    // Blocks from one row up: the words of rows are cut short, and the combination's digits
    // are patched from block to block, on one thread and on several.
    const std::string expression = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+p;~a>b>c>p";
    const std::string variables = ExtractVariables(expression);
    ASSERT_TRUE(TCompiledTable::Compile(expression, variables).has_value());
    ExpectSameRowsInBlocksOfEverySize(expression, variables);
}

TEST(CompiledTable, BlocksHoldRowsOfOneWidthThatStopOnCancel) {
    const std::string expression = "abcdefghijklmnopqrstuvwxyz";
    std::atomic<bool> cancel{false};
    TTableOptions options;
    options.Threads = 3;
    options.Cancel = &cancel;
    std::uint64_t seen = 0;
    TTableSummary summary = ProduceTable(expression, expression, options, [&](TRowBlock&& block) {
        EXPECT_EQ(block.EvenWidth(), 26u + 4 + 1 + 1);
        EXPECT_EQ(block.Bytes().size(), block.Count() * block.EvenWidth());
        seen += block.Count();
        cancel = seen >= 100000;
    });
    EXPECT_EQ(summary.End, TTableEnd::Cancelled);
    EXPECT_EQ(summary.Rows, seen);
    EXPECT_LT(seen, 100000u + 16384u);
}

TEST(CompiledTable, TablesWithoutInstructionsStopOnCancel) {
    // A '?' or pieces without variables leave the program empty: its blocks must still see
    // the flag, on one thread and on several.
    const std::string variables = "abcdefghijklmnopqrstuv";
    for (const char* expression : {"?", "a?b", "1+0", "(1)(0);1 0", ""}) {
        for (unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(expression) + " on " + std::to_string(threads));
            ASSERT_TRUE(TCompiledTable::Compile(expression, variables).has_value());
            std::atomic<bool> cancel{false};
            TTableOptions options;
            options.Threads = threads;
            options.Cancel = &cancel;
            std::uint64_t first = 0;
            std::uint64_t seen = 0;
            TTableSummary summary =
                ProduceTable(expression, variables, options, [&](TRowBlock&& block) {
                    first = first == 0 ? block.Count() : first;
                    seen += block.Count();
                    cancel = true;
                });
            EXPECT_EQ(summary.End, TTableEnd::Cancelled);
            EXPECT_EQ(summary.Rows, seen);
            // Blocks made before the flag was seen may still come on several threads.
            EXPECT_LE(seen, first * (threads == 1 ? 1 : 16));
            EXPECT_LT(seen, std::uint64_t{1} << variables.size());
        }
    }
}

TEST(CompiledTable, PiecesOfFewTextsBecomeChoices) {
    // Over "abcd": how many shapes the rows take, or 0 when the text is left to the rewriting,
    // and 1 when it compiles to rows of one width.
    struct TCase {
        std::string Expression;
        std::size_t Shapes;
    };
    const TCase cases[] = {
        {"~~a", 2},             // "0" or "~0"
        {"~~~(a+b)c", 2},       // "~0" or "~~0": the operand is a group
        {"~~(a+b)(c^d)+~d", 2}, // the operand ends as 0 before the rest
        {"~~1a", 1},            // a constant operand: a constant run of '~'
        {"~~0+a;~~~~b", 2},     // "~~" alone is a constant
        {"a+~~b", 4},           // not leading: tabulated over its two variables
        {"~~*a", 2},            // no operand after the run: tabulated
        {"a ~~b;~~c d", 4},     // two choices between digits
        {"a+ b", 2},            // "1+" stays, "0+" goes
        {"()a", 2},             // "()" leaves nothing, and "a" its digit: one of two texts
        {"~~a ~~a ~~b ~~b ~~c ~~c ~~d", 0}, // past 64 shapes: left to the rewriting
        {"~~a ~~a ~~b ~~b ~~c ~~c", 64},
        {"~~a ~~a ~~b ~~b ~~c", 32},
        {"a\xB9", 0},                        // a byte past ASCII in a tabulated text
        {"(a+b c)", 4},                      // a group across a separator: tabulated whole
        {"a+b?", 1},                         // every row "?"
        {"~~a" + std::string(5000, ' '), 0}, // results past 4096 bytes beside a choice
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        const std::optional<TCompiledTable> table =
            TCompiledTable::CompileWithChoices(c.Expression, "abcd");
        std::size_t shapes = 0;
        if (table) {
            shapes = 1;
            for (const TCompiledTable::TChoice& choice : table->Choices()) {
                shapes *= choice.Texts.size();
            }
        }
        EXPECT_EQ(shapes, c.Shapes);
        for (unsigned threads : {1u, 3u}) {
            TTableOptions options;
            options.Threads = threads;
            ExpectSameRows(c.Expression, "abcd", options);
        }
    }
}

TEST(CompiledTable, AnOperatorCharacterInTheVariableListIsAVariable) {
    // A typed list may hold any character: each one's digit replaces it in the text, an
    // operator character's too, so "~~" is then no run of negations.
    struct TCase {
        std::string Expression;
        std::string Variables;
    };
    const TCase cases[] = {
        {"~~a", "a~bc"},          {"~~~(a+b)c", "a~bc"},   {"~~1a", "~abc"},
        {"a ~~b;~~c d", "ab~cd"}, {"~~0+a;~~~~b", "ab~c"}, {"~~(a+b)(c^d)+~d", "abcd~"},
        {"a*b+~c", "a*bc"},       {"~a+b^c", "ab+c"},      {"a;b?c", "abc?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression + " over " + c.Variables);
        for (unsigned threads : {1u, 3u}) {
            TTableOptions options;
            options.Threads = threads;
            ExpectSameRows(c.Expression, c.Variables, options);
        }
    }
}

TEST(CompiledTable, TildesBeforeAGroupMeetWhatTheGroupLeaves) {
    // A group's leftover "~~0" joins the run of '~' before it: "~~(~~~1)a" is "~~0" in
    // every row, never "0" as the group alone would give. Runs of 1 to 5 '~' before groups
    // without variables, and before groups that only tabulating can take, over lists that
    // take the compiled, the choices' and the text way.
    const std::string groups[] = {"(~~~1)", "(~1)",    "(1)",     "(~~0)", "((~~~1))", "()",
                                  "(0+1)",  "(~~1+0)", "(a+~~b)", "(~~a)", "(a ~~b)"};
    const std::string rests[] = {"a", "+a", "a;bcd", "(c+d)", " b"};
    for (std::size_t tildes = 1; tildes <= 5; ++tildes) {
        for (const std::string& group : groups) {
            for (const std::string& rest : rests) {
                const std::string expression = std::string(tildes, '~') + group + rest;
                for (const char* variables : {"abcd", "abcde", "abc"}) {
                    SCOPED_TRACE(expression + " over " + variables);
                    for (unsigned threads : {1u, 3u}) {
                        TTableOptions options;
                        options.Threads = threads;
                        ExpectSameRows(expression, variables, options);
                    }
                }
            }
        }
    }
    TTableOptions options;
    options.Threads = 1;
    for (const std::string& row : RowsOfTable("~~(~~~1)a", "abcd", options)) {
        EXPECT_EQ(row.substr(4), " || ~~0");
    }
}

TEST(CompiledTable, ChoicesInBigTablesInBlocksOfEverySize) {
    // A leading "~~" and a tabulated piece over 16 variables: the rows of a word fall into
    // shapes by variables within the word (a, b) and past it (p), so that tiles are kept,
    // made anew and patched, on one thread and on several.
    const std::string expression = "~~(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+p;~a>b>c>p ~~p+g";
    const std::string variables = ExtractVariables(expression);
    const std::optional<TCompiledTable> table =
        TCompiledTable::CompileWithChoices(expression, variables);
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->Choices().size(), 2u);
    ExpectSameRowsInBlocksOfEverySize(expression, variables);
}
