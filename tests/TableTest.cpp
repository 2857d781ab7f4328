// Tables made in blocks on several threads against substituting and evaluating every
// combination one by one with the literal rules.
#include "analysis/Table.h"
#include "analysis/CompiledTable.h"
#include "analysis/Expression.h"
#include "analysis/RuleEvaluator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

using namespace Analizator;

namespace {

// The slow reference. The loop tests at its end, so an empty variable list still gives its single
// row.
std::vector<std::string> RowsByRules(const std::string& expression, const std::string& variables) {
    std::vector<std::string> rows;
    std::string combination = FirstCombination(variables);
    do {
        rows.push_back(
            combination + " || " +
            EvaluateExpressionByRules(SubstituteValues(expression, variables, combination)));
    } while (NextCombination(combination));
    return rows;
}

std::vector<std::string> RowsOfTable(const std::string& expression, const std::string& variables,
                                     unsigned threads) {
    std::vector<std::string> rows;
    TTableOptions options;
    options.Threads = threads;
    std::uint64_t count =
        ProduceTable(expression, variables, options, [&](TRowBlock&& block) {
            std::string scratch;
            // Each line is copied into rows before the scratch string serves the next one.
            for (std::size_t i = 0; i < block.Count(); ++i) {
                rows.emplace_back(block.Line(i, scratch));
            }
            // LinesBytes takes the first and the last row, both included. The empty case is kept
            // apart because Count() - 1 would wrap around at zero.
            EXPECT_EQ(block.Bytes().size(),
                      block.Count() == 0 ? 0 : block.LinesBytes(0, block.Count() - 1));
            EXPECT_EQ(block.Bytes().back(), '\n');
        }).Rows;
    EXPECT_EQ(count, rows.size());
    return rows;
}

void ExpectSameRows(const std::string& expression, const std::string& variables, unsigned threads) {
    std::vector<std::string> expected = RowsByRules(expression, variables);
    std::vector<std::string> got = RowsOfTable(expression, variables, threads);
    ASSERT_EQ(got.size(), expected.size()) << expression << " / " << variables;
    // The bound is worked out before any row is made and covers the newline too, hence the + 1 on
    // each row's length. A row longer than the bound would mean that the plan's size limits rest
    // on too small a number.
    const std::uint64_t bound = PlannedRowByteBound(expression, variables);
    std::size_t longest = 0;
    for (const std::string& row : expected) {
        longest = std::max(longest, row.size() + 1);
    }
    EXPECT_LE(longest, bound) << "the plan's bound on the rows of " << expression;
    // Compared row by row, stopping at the first difference, so a failure names one row instead of
    // printing two whole tables.
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], expected[i])
            << "row " << i << " of \"" << expression << "\" over \"" << variables << "\"";
    }
}

} // namespace

TEST(ProduceTable, KnownTables) {
    // Several lists hold "*", "0", "1", "(", ")" or "?" as variables. Substituting those changes
    // the structure of the expression from row to row, not just its operands.
    const std::pair<std::string, std::string> cases[] = {
        {"ab+c", "abc"},
        {"", ""},
        {"1+0", ""},
        {"a?b", "ab"},
        {"a)(b", "ab"},
        {"(a))(b", "ab"},
        {"(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l", "abcdefghijkl"},
        {"(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t", "acegikmoqs"},
        {"((a(b+c)~d)>(e=f;g))^((h)(i)) j*", "abcdefghij"},
        {"a*b", "a"},
        {"a+b", "aa"},
        {"a*b+c*d*e*f*g", "*abcdefg"},
        {"a+0*(b+1)c>d(e)f", "a0b1cdef"},
        {"(a+b)(c+d)e(f)g", "(abcdefg"},
        {"(a+b)(c+d)e(f)g", "a)bcdefg"},
        {"a+?(b)c(d)e(f)g", "abcdef?g"},
        {"\xB9(a+b)\xB9"
         "c(d^e)f",
         "\xB9"
         "abcdef"},
    };
    for (const auto& [expression, variables] : cases) {
        SCOPED_TRACE(expression + " / " + variables);
        for (unsigned threads : {1u, 4u}) {
            ExpectSameRows(expression, variables, threads);
        }
    }
}

TEST(ProduceTable, RandomExpressionsAndVariableLists) {
    std::mt19937_64 random(7);
    // The space stands twice, so it is drawn twice as often as any other character. The engine's
    // seed is fixed, so every run starts from the same sequence of numbers.
    const std::string alphabet = "abcdefgh01~*+^>=;()?  \xB9";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<std::size_t> length(1, 40);
    for (int i = 0; i < 400; ++i) {
        std::string expression;
        for (std::size_t n = length(random); n > 0; --n) {
            expression += alphabet[pick(random)];
        }
        std::string variables = ExtractVariables(expression);
        if (i % 3 == 1) {
            // A hand-typed list: letters, digits, operators and parentheses as variables.
            variables.clear();
            // The remainder by 9 gives lists of 0 to 8 characters, in which the same character may
            // come more than once.
            for (std::size_t n = length(random) % 9; n > 0; --n) {
                variables += alphabet[pick(random)];
            }
        }
        // Eleven variables keep each table to 2048 rows at most, since the reference evaluates
        // every row on its own.
        if (variables.size() > 11) {
            variables.resize(11);
        }
        // The list kind changes in threes and the thread count in twos, so over the 400 rounds
        // both kinds of list meet both one and three threads.
        ExpectSameRows(expression, variables, i % 2 == 0 ? 1 : 3);
    }
}

TEST(ProduceTable, BlocksArriveInOrderFromManyThreads) {
    const std::string expression = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r";
    const std::string variables = ExtractVariables(expression);
    std::vector<std::string> single = RowsOfTable(expression, variables, 1);
    std::vector<std::string> many = RowsOfTable(expression, variables, 8);
    // The letters a to r are 18 variables.
    ASSERT_EQ(single.size(), std::size_t{1} << 18);
    // Equal vectors also mean equal order, so blocks finished out of turn by eight threads must
    // have been put back in sequence.
    EXPECT_EQ(single, many);
    std::string ones(variables.size(), '1');
    EXPECT_EQ(single.back(),
              ones + " || " +
                  EvaluateExpressionByRules(SubstituteValues(expression, variables, ones)));
}

TEST(ProduceTable, NoBlockAfterCancel) {
    std::atomic<bool> cancel{false};
    TTableOptions options;
    options.Threads = 3;
    options.Cancel = &cancel;
    std::uint64_t seen = 0;
    TTableSummary summary =
        ProduceTable("abcdefghijklmnopqrstuvwxyz", ExtractVariables("abcdefghijklmnopqrstuvwxyz"),
                     options, [&](TRowBlock&& block) {
                         // A plain integer, so the count relies on blocks being handed over one at
                         // a time.
                         seen += block.Count();
                         if (seen >= 50000) {
                             cancel = true;
                         }
                     });
    EXPECT_EQ(summary.End, TTableEnd::Cancelled);
    EXPECT_EQ(summary.Rows, seen);
    EXPECT_GE(seen, 50000u);
    // No block is handed over after the one during which the flag was set.
    EXPECT_LT(seen, 50000u + 16384u);
}

TEST(ProduceTable, RefusesByWhatEveryRowCanGrowToNotByTheFirstRow) {
    // Rows with a = 0 are one digit; with a = 1 they keep most of the text.
    std::string negations;
    // With a = 1 each "~~1" stops at "~0", so 300 of them keep 600 characters. Over 65536 rows
    // that is some 39 MB, well beyond the limit of 10 MB.
    for (int i = 0; i < 300; ++i) {
        negations += "~~a";
    }
    // The same variables, but groups that always reduce to one digit.
    std::string groups;
    // Here a row is 16 digits, the separator of 4, one digit and a newline: 22 bytes, or about 1.4
    // MB for the whole table.
    for (int i = 0; i < 100; ++i) {
        groups += "(a+b+c)";
    }
    struct TCase {
        std::string Expression;
        TTableEnd End;
    } const cases[] = {
        {negations + "bcdefghijklmnop", TTableEnd::TooLarge},
        {groups + "defghijklmnop", TTableEnd::Complete},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression.substr(0, 12));
        TTableOptions options;
        options.ByteLimit = 10 << 20;
        std::uint64_t rows = 0;
        TTableSummary summary = ProduceTable(c.Expression, ExtractVariables(c.Expression), options,
                                             [&](TRowBlock&& block) { rows += block.Count(); });
        EXPECT_EQ(summary.End, c.End);
        EXPECT_EQ(summary.Rows, rows);
        // A refused table must not have handed over any row before the refusal.
        EXPECT_EQ(rows, c.End == TTableEnd::Complete ? 65536u : 0u);
    }
    // Exact where every part's inputs could be tried: 16 digits, " || ", "0;1;" and a newline.
    std::string sideBySide;
    for (int i = 0; i < 8; ++i) {
        sideBySide += "(a+b)^c~d>efghijklmnop;";
    }
    EXPECT_EQ(PlannedRowByteBound(sideBySide, ExtractVariables(sideBySide)), 16u + 4 + 16 + 1);
    // Exact by its shape, however many inputs: operands, single negations, groups, operators.
    const std::string shaped = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x";
    EXPECT_EQ(PlannedRowByteBound(shaped, ExtractVariables(shaped)), 24u + 4 + 1 + 1);
    // Not by its shape, but its groups and letters take few enough values to be tried:
    // some rows keep "~0".
    EXPECT_EQ(PlannedRowByteBound("~~" + shaped, ExtractVariables(shaped)), 24u + 4 + 2 + 1);
    TTableOptions options;
    // Ten variables make 1024 rows, just over this limit.
    options.RowLimit = 1000;
    EXPECT_EQ(ProduceTable("abcdefghij", "abcdefghij", options, [](TRowBlock&&) {}).End,
              TTableEnd::TooLarge);
}

TEST(ProduceTable, LongRowsComeInBlocksThatKeepToThePendingBytes) {
    // Rows of some 10 KB over 20 variables on many threads: 2^14-row blocks would be 160 MB.
    const std::string letters = "abcdefghijklmnopqrst";
    const std::string expression = letters + std::string(10000, ' ');
    std::atomic<bool> cancel{false};
    TTableOptions options;
    options.Threads = 8;
    options.Cancel = &cancel;
    // With rows of about 10 KB, 1 MB of pending bytes leaves room for some hundred rows in a
    // block.
    options.PendingBytes = 1 << 20;
    std::string combination = FirstCombination(letters);
    std::uint64_t rows = 0;
    TTableSummary summary = ProduceTable(expression, letters, options, [&](TRowBlock&& block) {
        EXPECT_GE(block.Count(), 1u);
        EXPECT_LE(block.Bytes().size(), options.PendingBytes);
        std::string scratch;
        // Only the first 300 rows are compared, and the combination moves on together with the row
        // count, even across blocks. The full table of 2^20 rows would take some 10 GB, so the run
        // is cancelled after that.
        for (std::size_t i = 0; i < block.Count() && rows < 300; ++i, ++rows) {
            ASSERT_EQ(block.Line(i, scratch), combination + " || " +
                                                  EvaluateExpressionByRules(SubstituteValues(
                                                      expression, letters, combination)));
            NextCombination(combination);
        }
        if (rows >= 300) {
            cancel = true;
        }
    });
    EXPECT_EQ(summary.End, TTableEnd::Cancelled);
    EXPECT_GE(summary.Rows, 300u);
}

TEST(ProduceTable, AReshapedBlockKeepsItsRowCount) {
    // A compiled table's rows are of one width; a rewrite that doubles their bytes must not
    // double the rows counted by that width. "~~" keeps the second off the compiled path.
    struct TCase {
        std::string Expression;
        bool Compiles;
    } const cases[] = {{"a*b+c*d+e", true}, {"~~a*b+c*d+e", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        // Makes sure that the two cases really take the two paths.
        ASSERT_EQ(TCompiledTable::Compile(c.Expression, "abcde").has_value(), c.Compiles);
        TTableOptions options;
        options.Reshape = [](TRowBlock& rows) {
            rows.Rewrite(std::string(rows.Bytes()) + std::string(rows.Bytes()));
        };
        // Has to match what Reshape does: the rewritten block is twice as long.
        options.ReshapeGrowth = 2;
        std::uint64_t rows = 0;
        TTableSummary summary = ProduceTable(c.Expression, "abcde", options,
                                             [&](TRowBlock&& block) { rows += block.Count(); });
        EXPECT_EQ(summary.End, TTableEnd::Complete);
        // Five variables make 32 rows, whatever the rewrite did to the bytes.
        EXPECT_EQ(summary.Rows, 32u);
        EXPECT_EQ(rows, 32u);
    }
}

TEST(ProduceTable, CancelDuringPlanningMakesNoRows) {
    // Many groups of 16 variables: tabulating them takes seconds.
    const std::string group = "(a+b^c(d+e)f>g~h(i=j)k+l(m^n)o*p+" + std::string(200, 'q') + ")";
    std::string expression;
    for (int i = 0; i < 64; ++i) {
        expression += group;
    }
    std::atomic<bool> cancel{false};
    TTableOptions options;
    options.Cancel = &cancel;
    // The flag must come from another thread, because this one is inside ProduceTable until the
    // table ends.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel = true;
    });
    std::uint64_t rows = 0;
    TTableSummary summary = ProduceTable(expression, "abcdefghijklmnop", options,
                                         [&](TRowBlock&& block) { rows += block.Count(); });
    canceller.join();
    // The cancel is told in the summary, and the row callback was not reached: the flag has to be
    // looked at during planning and not just between blocks.
    EXPECT_EQ(summary.End, TTableEnd::Cancelled);
    EXPECT_EQ(rows, 0u);
    EXPECT_EQ(summary.Rows, 0u);
}

TEST(ProduceTable, RowCountsAndTheirText) {
    // 2^64 does not fit in 64 bits, so TableRowCount stays at the largest value, while
    // PowerOfTwoText still gives all the decimal digits, as for 2^100.
    EXPECT_EQ(TableRowCount(0), 1u);
    EXPECT_EQ(TableRowCount(24), 16777216u);
    EXPECT_EQ(TableRowCount(64), UINT64_MAX);
    EXPECT_EQ(PowerOfTwoText(0), "1");
    EXPECT_EQ(PowerOfTwoText(24), "16777216");
    EXPECT_EQ(PowerOfTwoText(64), "18446744073709551616");
    EXPECT_EQ(PowerOfTwoText(100), "1267650600228229401496703205376");
}
