// The fast evaluator and the tables made from pieces against the literal rules, on seeded
// random texts.
#include "analysis/CompiledTable.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/Road.h"
#include "analysis/RuleEvaluator.h"
#include "analysis/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <vector>

using namespace Analizator;

namespace {

// Texts of the characters that the rules look at, plus leftovers: letters, a space, a
// non-ASCII byte and another digit. Each character is drawn on its own, at least nine in ten of
// them digits, operators or parentheses, so that chains and runs, where the stages differ, come
// often by chance alone.
std::string RandomText(std::mt19937_64& random, std::size_t maxLength) {
    static constexpr char Alphabet[] = "01~*+^>=;()?ab \xB9"
                                       "2";
    constexpr std::size_t AlphabetSize = sizeof Alphabet - 1;
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, AlphabetSize - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    // Weighted: the rule characters far more often than the leftovers, '?' rarely.
    std::string text(length(random), '0');
    for (char& c : text) {
        int p = percent(random);
        if (p < 30) {
            c = "01"[p % 2];
        } else if (p < 90) {
            c = "~*+^>=()"[p % 8];
        } else if (p < 99) {
            c = Alphabet[pick(random)];
        } else {
            c = '?';
        }
    }
    return text;
}

// Texts of operands and groups with leftovers between them: mostly pieces that compile, parted
// by characters that no rule has (outside groups, or within them now and then), with spaces
// around operators, "~~", constant pieces, '?' and unbalanced groups mixed in.
class TPieceMaker {
public:
    explicit TPieceMaker(std::uint64_t seed) : Random(seed) {}

    std::string Text(const std::string& letters) {
        std::string text;
        for (std::size_t p = 0, parts = Pick(3) == 0 ? 2 + Pick(3) : 1; p < parts; ++p) {
            if (p > 0) {
                text += ';';
            }
            text += Sequence(letters, 0);
        }
        if (Pick(40) == 0) {
            text.insert(Pick(text.size() + 1), 1, "?()"[Pick(3)]);
        }
        return text;
    }

    std::size_t Pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(Random);
    }

private:
    std::string Sequence(const std::string& letters, int depth) {
        static constexpr std::string_view Operators[] = {"", "*", "+", "^", ">", "="};
        static constexpr std::string_view Leftovers[] = {" ", "  ", "2",   "x", ",",
                                                         "|", "\"", " + ", "+ "};
        std::string text;
        const std::size_t operands = 1 + Pick(depth == 0 ? 8 : 4);
        for (std::size_t i = 0; i < operands; ++i) {
            if (i > 0) {
                text += Pick(depth == 0 ? 3 : 12) == 0 ? Leftovers[Pick(std::size(Leftovers))]
                                                       : Operators[Pick(std::size(Operators))];
            }
            const std::size_t negation = Pick(12);
            text += negation < 3 ? "~" : negation == 3 ? "~~" : "";
            const std::size_t kind = Pick(12);
            if (kind == 0) {
                text += "01"[Pick(2)];
            } else if (kind == 1) {
                text += "(1+0)"; // a piece of its own once leftovers stand around it
            } else if (kind <= 3 && depth < 3) {
                text += '(' + Sequence(letters, depth + 1) + ')';
            } else {
                text += letters[Pick(letters.size())];
            }
        }
        return text;
    }

    std::mt19937_64 Random;
};

// Unused letters now and then make whole words of 64 rows.
std::string VariablesOf(const std::string& text, int i) {
    std::string variables = ExtractVariables(text);
    for (char unused : std::string_view("uvw")) {
        if (variables.size() < (i % 3 == 0 ? 7u : 4u)) {
            variables += unused;
        }
    }
    return variables;
}

// The table's rows, on 1 and 4 threads, as text and asked for as bits, against the literal
// rules row by row.
void ExpectRowsOfTheRules(const std::string& text, const std::string& variables, int i) {
    std::vector<std::string> expected;
    std::string combination = FirstCombination(variables);
    do {
        expected.push_back(
            combination + std::string(RowSeparator) +
            EvaluateExpressionByRules(SubstituteValues(text, variables, combination)));
    } while (NextCombination(combination));
    for (unsigned threads : {1u, 4u}) {
        for (bool bits : {false, true}) {
            SCOPED_TRACE("\"" + text + "\" over \"" + variables + "\", " + std::to_string(threads) +
                         " threads" + (bits ? ", bits" : ""));
            TTableOptions options;
            options.Threads = threads;
            options.Bits = bits;
            options.PendingBytes = i % 2 == 0 ? 256 : std::size_t{1} << 20;
            std::vector<std::string> got;
            std::string scratch;
            ProduceTable(text, variables, options, [&](TRowBlock&& block) {
                for (std::size_t r = 0; r < block.Count(); ++r) {
                    got.emplace_back(block.Line(r, scratch));
                }
            });
            ASSERT_EQ(got, expected);
        }
    }
}

bool HasChoices(const std::string& text, const std::string& variables) {
    const std::optional<TCompiledTable> table = TCompiledTable::CompileWithChoices(text, variables);
    return table && !table->Choices().empty();
}

} // namespace

TEST(Differential, TablesOfPiecesEqualTheRulesRowByRow) {
    TPieceMaker maker(20261223);
    std::size_t compiled = 0;
    std::size_t chosen = 0;
    const int texts = 1000;
    for (int i = 0; i < texts; ++i) {
        const std::string text = maker.Text("abcdef");
        const std::string variables = VariablesOf(text, i);
        compiled += TCompiledTable::Compile(text, variables).has_value() ? 1 : 0;
        chosen += HasChoices(text, variables) ? 1 : 0;
        ExpectRowsOfTheRules(text, variables, i);
        if (HasFatalFailure()) {
            return;
        }
    }
    // The texts reach the pieces that compile as often as those that do not, and pieces
    // of few texts.
    EXPECT_GT(compiled, texts / 5u);
    EXPECT_LT(compiled, texts * 4u / 5);
    EXPECT_GT(chosen, texts / 10u);
}

TEST(Differential, PiecesLedByNegationsEqualTheRulesRowByRow) {
    // Runs of '~' before the first operand of pieces, where the rules leave some of them.
    TPieceMaker maker(20261224);
    std::size_t chosen = 0;
    const int texts = 600;
    for (int i = 0; i < texts; ++i) {
        std::string text;
        for (std::size_t p = 0, pieces = 1 + maker.Pick(3); p < pieces; ++p) {
            if (p > 0) {
                text += " ;,"[maker.Pick(3)];
            }
            text += std::string(maker.Pick(5), '~') + maker.Text("abcdef");
        }
        const std::string variables = VariablesOf(text, i);
        chosen += HasChoices(text, variables) ? 1 : 0;
        ExpectRowsOfTheRules(text, variables, i);
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(chosen, texts / 4u);
}

TEST(Differential, FastEvaluatorEqualsTheRulesOnRandomTexts) {
    std::mt19937_64 random(20261222);
    std::size_t differences = 0;
    for (int i = 0; i < 150000; ++i) {
        std::size_t maxLength = i % 5000 == 0 ? 3000 : i % 100 == 0 ? 400 : (i % 10 == 0 ? 60 : 16);
        std::string text = RandomText(random, maxLength);
        std::string expected = EvaluateExpressionByRules(text);
        std::string got = EvaluateExpression(text);
        if (got != expected && ++differences <= 10) {
            ADD_FAILURE() << "text \"" << text << "\": rules \"" << expected << "\", fast \"" << got
                          << "\"";
        }
        // No parentheses involved: the stage passes alone.
        std::erase_if(text, [](char c) { return c == '(' || c == ')'; });
        if (ReduceText(text) != ReduceTextByRules(text) && ++differences <= 10) {
            ADD_FAILURE() << "reduce \"" << text << "\": rules \"" << ReduceTextByRules(text)
                          << "\", fast \"" << ReduceText(text) << "\"";
        }
    }
    EXPECT_EQ(differences, 0u);
}

// Groups nested deep, each content a few random characters on either side of the group
// inside it: the results of inner groups, leftovers included, meet the characters around
// them at every level.
std::string NestedText(std::mt19937_64& random, std::size_t depth) {
    auto piece = [&] {
        std::string text = RandomText(random, 4);
        std::erase_if(text, [](char c) { return c == '(' || c == ')' || c == '?'; });
        return text;
    };
    std::string text = piece();
    for (std::size_t i = 0; i < depth; ++i) {
        text = piece() + '(' + text + ')' + piece();
    }
    return text;
}

TEST(Differential, LinkedEvaluationEqualsTheRules) {
    std::mt19937_64 random(20270103);
    std::size_t differences = 0;
    auto compare = [&](const std::string& text) {
        const std::string expected = EvaluateExpressionByRules(text);
        if (EvaluateLinked(text) != expected && ++differences <= 10) {
            ADD_FAILURE() << "text \"" << text << "\": rules \"" << expected << "\", linked \""
                          << EvaluateLinked(text) << "\"";
        }
    };
    for (int i = 0; i < 100000; ++i) {
        std::string text = RandomText(random, i % 1000 == 0 ? 1000 : i % 10 == 0 ? 80 : 16);
        // Most without '?', which else ends nearly every long text at once.
        if (i % 50 != 0) {
            std::erase(text, '?');
        }
        compare(text);
    }
    for (int i = 0; i < 20000; ++i) {
        compare(NestedText(random, i % 100 == 0 ? 60 : 1 + i % 12));
    }
    EXPECT_EQ(differences, 0u);
}

TEST(Differential, ChainsOfEveryOperatorUpToEightDigits) {
    // Every digit sequence of every chain length, for each operator, and with '~' mixed in.
    for (char op : std::string("*+^>=")) {
        for (int length = 1; length <= 8; ++length) {
            for (int bits = 0; bits < (1 << length); ++bits) {
                std::string chain;
                for (int i = 0; i < length; ++i) {
                    if (i > 0) {
                        chain += op;
                    }
                    chain += (bits >> i & 1) ? '1' : '0';
                }
                SCOPED_TRACE(chain);
                ASSERT_EQ(EvaluateExpression(chain), EvaluateExpressionByRules(chain));
                std::string doubled = chain + op + op + chain;
                ASSERT_EQ(EvaluateExpression(doubled), EvaluateExpressionByRules(doubled));
            }
        }
    }
}

namespace {

// A step as "kind stage position length: text".
std::string StepText(TStepKind kind, int stage, std::size_t position, std::size_t length,
                     std::string_view text) {
    return std::to_string(static_cast<int>(kind)) + " " + std::to_string(stage) + " " +
           std::to_string(position) + " " + std::to_string(length) + ": " + std::string(text);
}

// The road as the rules define it, every rule searched for in the whole region after every
// rewrite: what the road's kept occurrences must give, step for step.
std::vector<std::string> LiteralRoad(std::string text) {
    std::vector<std::string> steps;
    auto reduce = [&](std::size_t begin, std::size_t end) {
        if (text.substr(begin, end - begin).find('?') != std::string::npos) {
            text.replace(begin, end - begin, "?");
            steps.push_back(StepText(TStepKind::Marker, 0, begin, end - begin, text));
            return begin + 1;
        }
        for (std::size_t stage = 0; stage < RuleStages().size(); ++stage) {
            for (bool rewritten = true; rewritten;) {
                rewritten = false;
                for (const TRule& rule : RuleStages()[stage]) {
                    const std::size_t at = text.substr(begin, end - begin).find(rule.Pattern);
                    if (at != std::string::npos) {
                        text.replace(begin + at, rule.Pattern.size(), rule.Replacement);
                        end = end - rule.Pattern.size() + rule.Replacement.size();
                        steps.push_back(StepText(TStepKind::Rule, static_cast<int>(stage) + 1,
                                                 begin + at, rule.Pattern.size(), text));
                        rewritten = true;
                        break;
                    }
                }
            }
        }
        return end;
    };
    for (;;) {
        const std::size_t close = text.rfind(')');
        const std::size_t open = close == std::string::npos || close == 0
                                     ? std::string::npos
                                     : text.rfind('(', close - 1);
        if (open == std::string::npos) {
            reduce(0, text.size());
            return steps;
        }
        const std::size_t end = reduce(open + 1, text.find(')', open));
        text.erase(end, 1);
        text.erase(open, 1);
        steps.push_back(StepText(TStepKind::Group, 0, open, end - open + 1, text));
    }
}

} // namespace

TEST(Differential, TheRoadIsTheLiteralRoadStepByStep) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = RandomText(random, i % 50 == 0 ? 2000 : 40);
        std::vector<std::string> steps;
        FollowRoad(text, [&](const TStep& step) {
            steps.push_back(StepText(step.Kind, step.Stage, step.Position, step.Length, step.Text));
            return true;
        });
        ASSERT_EQ(steps, LiteralRoad(text)) << "the road of \"" << text << "\"";
    }
}

TEST(Differential, TheRoadReplaysStepByStepAndEndsInTheResult) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text = RandomText(random, i % 100 == 0 ? 200 : 24);
        std::string before = text;
        std::string failure;
        FollowRoad(text, [&](const TStep& step) {
            std::string replayed = before;
            switch (step.Kind) {
            case TStepKind::Rule:
                if (before.compare(step.Position, step.Pattern.size(), step.Pattern) != 0) {
                    failure = "the pattern is not where the step says";
                }
                replayed.replace(step.Position, step.Pattern.size(), step.Replacement);
                break;
            case TStepKind::Group: {
                std::string_view inside =
                    std::string_view(before).substr(step.Position + 1, step.Length - 2);
                if (before[step.Position] != '(' ||
                    before[step.Position + step.Length - 1] != ')' ||
                    inside.find_first_of("()") != std::string_view::npos) {
                    failure = "not a group without parentheses inside";
                }
                replayed.erase(step.Position + step.Length - 1, 1);
                replayed.erase(step.Position, 1);
                break;
            }
            case TStepKind::Marker:
                if (before.substr(step.Position, step.Length).find('?') == std::string::npos) {
                    failure = "a marker where there is no '?'";
                }
                replayed = before.substr(0, step.Position) + '?' +
                           before.substr(std::min(before.size(), step.Position + step.Length));
                break;
            }
            if (failure.empty() && replayed != step.Text) {
                failure = "the text after the step is not the rewrite of the one before";
            }
            before = step.Text;
            return failure.empty();
        });
        ASSERT_TRUE(failure.empty()) << failure << " in the road of \"" << text << "\"";
        ASSERT_EQ(before, EvaluateExpression(text)) << "the road of \"" << text << "\"";
    }
}
