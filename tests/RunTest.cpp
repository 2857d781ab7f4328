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

// Records what a run does to the controls, in order.
class TFakeControls final : public TRunControls {
public:
    std::string Expression;
    bool TypedByHand = false;
    std::string Variables;
    std::vector<std::string> Lines{"left from an earlier run"};
    std::vector<std::string> Events;

    std::string ReadExpression() override { return Expression; }
    bool ReadVariablesTypedByHand() override { return TypedByHand; }
    std::string ReadVariables() override { return Variables; }
    void WriteVariables(const std::string& variables) override {
        Events.push_back("write " + variables);
        Variables = variables;
    }
    void ClearLines() override {
        Events.push_back("clear");
        Lines.clear();
    }
    void AddLine(std::string_view line) override { Lines.emplace_back(line); }
};

using TLines = std::vector<std::string>;

// Their texts are pinned in EncodingTest.
const std::string ParenthesesError(CheckErrorLine(TCheckCode::UnequalParentheses));
const std::string DoubledOperatorError(CheckErrorLine(TCheckCode::DoubledOperator));

} // namespace

TEST(RunAnalysis, FollowsTheRoadOfOneRequest) {
    TFakeControls controls;
    controls.Expression = "ab+c";
    controls.Variables = "stale";
    EXPECT_EQ(RunAnalysis(controls).Check, TCheckCode::Acceptable);
    EXPECT_EQ(controls.Variables, "abc");
    EXPECT_EQ(controls.Events, (TLines{"write abc", "clear"}));
    EXPECT_EQ(controls.Lines, (TLines{"000 || 0", "100 || 0", "010 || 0", "110 || 1", "001 || 1",
                                      "101 || 1", "011 || 1", "111 || 1"}));
}

TEST(RunAnalysis, ErrorLineReplacesTheTableAfterTheVariablesAreWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"(a+b", ParenthesesError},
        {"a**b", DoubledOperatorError},
        {"(a**b", DoubledOperatorError},
    };
    for (const auto& [expression, line] : cases) {
        SCOPED_TRACE(expression);
        TFakeControls controls;
        controls.Expression = expression;
        EXPECT_NE(RunAnalysis(controls).Check, TCheckCode::Acceptable);
        EXPECT_EQ(controls.Variables, "ab");
        EXPECT_EQ(controls.Lines, TLines{line});
    }
}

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
        TFakeControls controls;
        controls.Expression = c.Expression;
        controls.TypedByHand = true;
        controls.Variables = c.Variables;
        RunAnalysis(controls);
        EXPECT_EQ(controls.Variables, c.Variables);
        EXPECT_EQ(controls.Events, TLines{"clear"});
        EXPECT_EQ(controls.Lines, c.Lines);
    }
}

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
        TFakeControls controls;
        controls.Expression = c.Expression;
        RunAnalysis(controls);
        EXPECT_EQ(controls.Variables, c.Variables);
        EXPECT_EQ(controls.Lines, c.Lines);
    }
}

TEST(RunAnalysis, ATableRefusedOrStoppedEndsWithALineThatSaysSo) {
    TFakeControls controls;
    controls.Expression = "abcdefghijk";
    TTableOptions options;
    options.RowLimit = 1024;
    TRunResult result = RunAnalysis(controls, options);
    EXPECT_EQ(result.Check, TCheckCode::Acceptable);
    EXPECT_EQ(result.Table.End, TTableEnd::TooLarge);
    // "Za dużo zmiennych dla tabeli: 11 zmiennych to 2048 wierszy."
    EXPECT_EQ(controls.Lines,
              TLines{"Za du\xBFo zmiennych dla tabeli: 11 zmiennych to 2048 wierszy."});
    // The forms after the number: "22 zmienne to 4194304 wiersze"; "z 1 wiersza".
    EXPECT_EQ(TableEndLine({TTableEnd::TooLarge, 0}, 22),
              "Za du\xBFo zmiennych dla tabeli: 22 zmienne to 4194304 wiersze.");
    EXPECT_EQ(TableEndLine({TTableEnd::TooLarge, 0}, 12),
              "Za du\xBFo zmiennych dla tabeli: 12 zmiennych to 4096 wierszy.");
    EXPECT_EQ(TableEndLine({TTableEnd::Cancelled, 0}, 0), "Analiza przerwana po 0 z 1 wiersza.");
    EXPECT_EQ(TableEndLine({TTableEnd::Cancelled, 7}, 3), "Analiza przerwana po 7 z 8 wierszy.");
    EXPECT_EQ(TableEndLine({TTableEnd::OutOfMemory, 7}, 3),
              "Zabrak\xB3o pami\xEA"
              "ci: tabela przerwana po 7 z 8 wierszy.");
    EXPECT_EQ(TableEndLine({TTableEnd::Complete, 8}, 3), "");
}

TEST(StartTable, CheapTablesAtOnceCostlyOnesOnAThreadOfTheirOwn) {
    struct TCase {
        std::string Expression;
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
        TFakeControls expected;
        expected.Expression = c.Expression;
        RunAnalysis(expected);

        // The window's way: blocks carried over from the table's thread, then handed to
        // AddLines and the summary to FinishTable on the controls' own thread.
        TFakeControls controls;
        controls.Expression = c.Expression;
        std::mutex mutex;
        std::vector<TRowBlock> carried;
        std::optional<TTableSummary> finished;
        const std::thread::id caller = std::this_thread::get_id();
        TRunStart start = StartRun(controls);
        if (start.Check != TCheckCode::Acceptable) {
            EXPECT_EQ(controls.Lines, expected.Lines);
            continue;
        }
        const std::string variables = start.Job.Variables;
        std::unique_ptr<TBackgroundTable> table = StartTable(
            controls, std::move(start.Job), {}, c.QuickCost,
            [&](TRowBlock&& rows) {
                EXPECT_NE(std::this_thread::get_id(), caller);
                std::lock_guard lock(mutex);
                carried.push_back(std::move(rows));
            },
            [&](const TTableSummary& summary) {
                std::lock_guard lock(mutex);
                finished = summary;
            });
        EXPECT_EQ(table != nullptr, c.Background);
        if (table) {
            EXPECT_EQ(variables, "abcdefghijk");
            auto done = [&] {
                std::lock_guard lock(mutex);
                return finished.has_value();
            };
            for (int waited = 0; waited < 60000 && !done(); waited += 5) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            table->Stop();
            ASSERT_TRUE(finished.has_value());
            EXPECT_EQ(finished->End, TTableEnd::Complete);
            for (TRowBlock& rows : carried) {
                controls.AddLines(std::move(rows));
            }
            FinishTable(controls, *finished, variables.size());
        }
        EXPECT_EQ(controls.Lines, expected.Lines);
    }
}

TEST(RunAnalysis, LastRowOfCaseSensitiveVariables) {
    TFakeControls controls;
    controls.Expression = "Ab";
    RunAnalysis(controls);
    EXPECT_EQ(controls.Variables, "Ab");
    ASSERT_EQ(controls.Lines.size(), 4u);
    EXPECT_EQ(controls.Lines.back(), "11 || 1");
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
        for (std::size_t i = text.size() / opening.size(); i > 0; --i) {
            text += closing;
        }
        return TTableJob{text, ExtractVariables(text)};
    };
    struct TCase {
        const char* Name;
        TTableJob Job;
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
        const long double perByte = TableCost(c.Job, {}) / 4 / c.Job.Expression.size();
        EXPECT_GE(perByte, c.Least);
        EXPECT_LE(perByte, c.Most);
    }
}
