/*
 * Checks a run from request to finished lines, both in one call through RunAnalysis and in two
 * parts, where StartRun checks the expression and prepares a job and StartTable computes its rows.
 * RunAnalysis serves as the reference: the two-part way must give the same lines whether the table
 * is made on the caller's thread or on its own. Other tests pin what happens to the variable
 * field, the lines that end a refused or stopped table, and the cost estimate. Expected Polish
 * text is spelt in Windows-1250 bytes.
 */
#include "analysis/Run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace Analizator;

namespace {

using TLines = std::vector<std::string>;

// Their texts are pinned in EncodingTest.
const std::string ParenthesesError(CheckErrorLine(TCheckCode::UnequalParentheses));
const std::string DoubledOperatorError(CheckErrorLine(TCheckCode::DoubledOperator));

// The true flag marks the variable list as typed by hand, so it is used as given. Requests with
// false have the list read from the expression, whatever text they pass for it.
TRunRequest Typed(std::string expression, std::string variables) {
    return {std::move(expression), true, std::move(variables)};
}

} // namespace

TEST(RunAnalysis, FollowsTheRoadOfOneRequest) {
    const TRunResult result = RunAnalysis({"ab+c", false, "stale"});
    EXPECT_EQ(result.Check, TCheckCode::Acceptable);
    EXPECT_EQ(result.VariableField, "abc");
    // The first variable changes fastest, so 100 comes before 010.
    EXPECT_EQ(result.Lines, (TLines{"000 || 0", "100 || 0", "010 || 0", "110 || 1", "001 || 1",
                                    "101 || 1", "011 || 1", "111 || 1"}));
}

TEST(StartRun, ReturnsTheJobTheFieldAndTheLinesWithoutTouchingAnything) {
    TRunStart start = StartRun({"b+a", false, "stale"});
    EXPECT_EQ(start.Check, TCheckCode::Acceptable);
    EXPECT_EQ(start.Job.Expression, "b+a");
    // Variables stand in order of first appearance, not alphabetically.
    EXPECT_EQ(start.Job.Variables, "ba");
    EXPECT_EQ(start.VariableField, "ba");
    // An accepted expression has no lines yet, as its rows come later from the table; a refused
    // one brings its error line here.
    EXPECT_TRUE(start.Lines.empty());
    // Typed by hand: the field is not written, and the job takes it as typed.
    start = StartRun(Typed("(b+a", "xa"));
    EXPECT_EQ(start.Check, TCheckCode::UnequalParentheses);
    EXPECT_EQ(start.Job.Variables, "xa");
    EXPECT_FALSE(start.VariableField.has_value());
    EXPECT_EQ(start.Lines, TLines{ParenthesesError});
}

// The variable field is filled in even when the expression is refused. With both faults present,
// as in "(a**b", the doubled operator is the one reported.
TEST(RunAnalysis, ErrorLineReplacesTheTableAfterTheVariablesAreWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"(a+b", ParenthesesError},
        {"a**b", DoubledOperatorError},
        {"(a**b", DoubledOperatorError},
    };
    for (const auto& [expression, line] : cases) {
        SCOPED_TRACE(expression);
        const TRunResult result = RunAnalysis({expression, false, ""});
        EXPECT_NE(result.Check, TCheckCode::Acceptable);
        EXPECT_EQ(result.VariableField, "ab");
        EXPECT_EQ(result.Lines, TLines{line});
    }
}

// Each listed character is replaced by its digit in list order, and nothing else is. With "a"
// alone, "a*b" becomes "1*b" and reduces to "b", while "0*b" matches no rule and stays. In "aa"
// the first digit takes every 'a', so the second changes nothing: 10 gives "1+b" and 01 gives "b".
TEST(RunAnalysis, HandTypedVariableListIsKeptAndUsedAsTyped) {
    struct TCase {
        std::string Expression, Variables;
        TLines Lines;
    } const cases[] = {
        {"a*b", "a", {"0 || 0*b", "1 || b"}},
        {"a+b", "aa", {"00 || b", "10 || 1+b", "01 || b", "11 || 1+b"}},
        {"a*b", "*", {"0 || a0b", "1 || a1b"}},
        // '1' as a variable turns the substituted digits of 'a' and the constant alike.
        {"a+1", "a1", {"00 || 0", "10 || 0", "01 || 1", "11 || 1"}},
        {"", "ab", {"00 || ", "10 || ", "01 || ", "11 || "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression + " / " + c.Variables);
        const TRunResult result = RunAnalysis(Typed(c.Expression, c.Variables));
        // An empty optional tells the caller to leave the field alone, unlike an empty string,
        // which would clear it.
        EXPECT_FALSE(result.VariableField.has_value());
        EXPECT_EQ(result.Lines, c.Lines);
    }
}

// With no variables there is still one row, with an empty combination. A byte outside ASCII is not
// taken for a variable and stays in the result, and parts separated by ';' are reduced separately,
// so "a;~a" gives "0;1".
TEST(RunAnalysis, SmallTables) {
    struct TCase {
        std::string Expression, Variables;
        TLines Lines;
    } const cases[] = {
        {"", "", {" || "}},
        {"1+0", "", {" || 1"}},
        {"a?b", "ab", {"00 || ?", "10 || ?", "01 || ?", "11 || ?"}},
        {"a)(b", "ab", {"00 || 0)(0", "10 || 1)(0", "01 || 0)(1", "11 || 1)(1"}},
        {"\xB9+a", "a", {"0 || \xB9", "1 || \xB9+1"}},
        {"a;~a", "a", {"0 || 0;1", "1 || 1;0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        const TRunResult result = RunAnalysis({c.Expression, false, "stale"});
        EXPECT_EQ(result.VariableField, c.Variables);
        EXPECT_EQ(result.Lines, c.Lines);
    }
}

TEST(RunAnalysis, ATableRefusedOrStoppedEndsWithALineThatSaysSo) {
    TTableOptions options;
    // Eleven variables need 2048 rows, twice this limit.
    options.RowLimit = 1024;
    TRunResult result = RunAnalysis({"abcdefghijk", false, ""}, options);
    // The expression itself is fine; the refusal shows only in the table's end.
    EXPECT_EQ(result.Check, TCheckCode::Acceptable);
    EXPECT_EQ(result.Table.End, TTableEnd::TooLarge);
    // "Za dużo zmiennych dla tabeli: 11 zmiennych to 2048 wierszy."
    EXPECT_EQ(result.Lines,
              TLines{"Za du\xBFo zmiennych dla tabeli: 11 zmiennych to 2048 wierszy."});
    // The forms after the number: "22 zmienne to 4194304 wiersze"; "z 1 wiersza".
    EXPECT_EQ(TableEndLine({TTableEnd::TooLarge, 0}, 22),
              "Za du\xBFo zmiennych dla tabeli: 22 zmienne to 4194304 wiersze.");
    // Polish numbers ending in 2 to 4 take "zmienne", but 12 to 14 do not, hence "12 zmiennych"
    // beside "22 zmienne".
    EXPECT_EQ(TableEndLine({TTableEnd::TooLarge, 0}, 12),
              "Za du\xBFo zmiennych dla tabeli: 12 zmiennych to 4096 wierszy.");
    EXPECT_EQ(TableEndLine({TTableEnd::Cancelled, 0}, 0), "Analiza przerwana po 0 z 1 wiersza.");
    EXPECT_EQ(TableEndLine({TTableEnd::Cancelled, 7}, 3), "Analiza przerwana po 7 z 8 wierszy.");
    // The literal is split after \xEA because the following 'c' is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(TableEndLine({TTableEnd::OutOfMemory, 7}, 3),
              "Zabrak\xB3o pami\xEA"
              "ci: tabela przerwana po 7 z 8 wierszy.");
    EXPECT_EQ(TableEndLine({TTableEnd::Complete, 8}, 3), "");
}

TEST(StartTable, CheapTablesAtOnceCostlyOnesOnAThreadOfTheirOwn) {
    struct TCase {
        std::string Expression;
        // The highest cost still computed at once. The same 2048-row table goes to its own thread
        // at 1000 and stays on the caller's at 1e12. The last case is refused before any table
        // starts, so its 0 is not used.
        long double QuickCost;
        bool Background;
    } const cases[] = {
        {"ab+c", 1 << 22, false},
        {"(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k);(a)", 1000, true},
        {"(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k);(a)", 1e12, false},
        {"(a+b", 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        const TRunResult expected = RunAnalysis({c.Expression, false, ""});

        // The window's way: blocks carried over from the table's thread, then shown with the
        // summary's end line on the caller's own thread.
        TRunStart start = StartRun({c.Expression, false, ""});
        TLines lines = start.Lines;
        if (start.Check != TCheckCode::Acceptable) {
            EXPECT_EQ(lines, expected.Lines);
            continue;
        }
        // Guards carried and finished, which the table's thread writes while this one polls. All
        // that the handlers capture is declared before the table, so it is destroyed after it.
        std::mutex mutex;
        std::vector<TRowBlock> carried;
        std::optional<TTableSummary> finished;
        std::string scratch;
        // Runs only on the caller's thread, in both modes, so lines and scratch need no lock.
        const auto show = [&](TRowBlock&& rows) {
            for (std::size_t i = 0; i < rows.Count(); ++i) {
                lines.emplace_back(rows.Line(i, scratch));
            }
        };
        const std::thread::id caller = std::this_thread::get_id();
        // Copied now, because the job is moved into StartTable below.
        const std::string variables = start.Job.Variables;
        bool madeHere = false;
        // The first pair of handlers serves a table made before StartTable returns, the second a
        // table on its own thread. The second pair only stores blocks, leaving lines to the
        // caller.
        std::unique_ptr<TBackgroundTable> table =
            StartTable(std::move(start.Job), {}, c.QuickCost,
                       {show,
                        [&](const TTableSummary& summary) {
                            EXPECT_EQ(std::this_thread::get_id(), caller);
                            madeHere = true;
                            finished = summary;
                        }},
                       {[&](TRowBlock&& rows) {
                            EXPECT_NE(std::this_thread::get_id(), caller);
                            std::lock_guard lock(mutex);
                            carried.push_back(std::move(rows));
                        },
                        [&](const TTableSummary& summary) {
                            std::lock_guard lock(mutex);
                            finished = summary;
                        }});
        // A null result means the table was already finished on this thread.
        EXPECT_EQ(table != nullptr, c.Background);
        EXPECT_EQ(madeHere, !c.Background);
        if (table) {
            EXPECT_EQ(variables, "abcdefghijk");
            auto done = [&] {
                std::lock_guard lock(mutex);
                return finished.has_value();
            };
            // Waits up to about a minute in 5 ms sleeps, so a table that never ends fails the
            // assertion below instead of hanging the test.
            for (int waited = 0; waited < 60000 && !done(); waited += 5) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Comes before carried is read, since that loop takes no lock and relies on no more
            // blocks arriving.
            table->Stop();
            for (TRowBlock& rows : carried) {
                show(std::move(rows));
            }
        }
        // Asserted rather than expected, because the next line dereferences it.
        ASSERT_TRUE(finished.has_value());
        EXPECT_EQ(finished->End, TTableEnd::Complete);
        EXPECT_EQ(lines, expected.Lines);
    }
}

// The field keeps the letters' case, and two variables give four rows. In the last one "11", two
// values side by side, reduces to 1.
TEST(RunAnalysis, LastRowOfCaseSensitiveVariables) {
    const TRunResult result = RunAnalysis({"Ab", false, ""});
    EXPECT_EQ(result.VariableField, "Ab");
    ASSERT_EQ(result.Lines.size(), 4u);
    EXPECT_EQ(result.Lines.back(), "11 || 1");
}

TEST(TableCost, CountsTheWorkOfDeepGroupsBeyondTheRowsLength) {
    // Four rows of about 128 KB each: a row costs about its length where groups are few or
    // side by side, and many times that where they nest deep (each content reduced again
    // around the result of the group inside it, then the linked evaluation).
    auto repeated = [](std::string_view opening, std::string_view middle,
                       std::string_view closing) {
        std::string text;
        while (text.size() < (std::size_t{128} << 10)) {
            text += opening;
        }
        text += middle;
        // One closing for each opening. The division drops the middle, which must be shorter than
        // the opening: 26215 openings of 5 bytes plus "b" make 131076 bytes, and 131076 / 5 is
        // 26215 again. The count is taken once, before the closings lengthen the text.
        for (std::size_t i = text.size() / opening.size(); i > 0; --i) {
            text += closing;
        }
        return TTableJob{text, ExtractVariables(text)};
    };
    struct TCase {
        const char* Name;
        TTableJob Job;
        // Bounds on the cost of one row per byte of the expression; 1 means a row costs just its
        // length.
        long double Least;
        long double Most;
    } const cases[] = {
        {"flat", repeated("a+", "b", ""), 1, 1.01},
        {"side by side", repeated("(a+b)", "", ""), 1, 2},
        {"nested, rewritten at every level", repeated("( a+ ", "b", " )"), 8, 16},
        {"nested, nothing to rewrite", repeated("(a (", "b", "))"), 8, 16},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Two variables, a and b, give the 4 rows divided out here.
        const long double perByte = TableCost(c.Job, {}) / 4 / c.Job.Expression.size();
        EXPECT_GE(perByte, c.Least);
        EXPECT_LE(perByte, c.Most);
    }
}
