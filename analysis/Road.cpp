/*
 * Reduces an expression step by step and reports each change through a callback that can stop the
 * work. FollowRoad picks an innermost parenthesised group, lets Reduce rewrite its inside, drops
 * the parentheses and starts over, until no group is left and the whole text is reduced once. All
 * edits are made in one string, so each step can carry the full text as it stands afterwards,
 * while its Position refers to the text before the change.
 */
#include "analysis/Road.h"

#include "analysis/RuleEvaluator.h"

namespace Analizator {

namespace {

// Reduces text[begin, end) in place, as ReduceTextByRules does, reporting each step with the
// whole text; returns the region's new end, or npos when `step` asked to stop.
std::size_t Reduce(std::string& text, std::size_t begin, std::size_t end,
                   const std::function<bool(const TStep&)>& step) {
    constexpr std::size_t Stopped = std::string::npos;
    std::string_view region = std::string_view(text).substr(begin, end - begin);
    // One '?' swallows its whole region. As it stays in the text, each enclosing group collapses
    // in the same way later.
    if (region.find('?') != std::string_view::npos) {
        TStep marker;
        marker.Kind = TStepKind::Marker;
        marker.Position = begin;
        marker.Length = end - begin;
        text.replace(begin, end - begin, "?");
        marker.Text = text;
        return step(marker) ? begin + 1 : Stopped;
    }
    const auto& stages = RuleStages();
    for (std::size_t stage = 0; stage < stages.size(); ++stage) {
        bool rewritten = true;
        while (rewritten) {
            rewritten = false;
            for (const TRule& rule : stages[stage]) {
                // Taken anew for each rule, because a replacement can move the string's buffer and
                // shift the end.
                std::string_view now = std::string_view(text).substr(begin, end - begin);
                std::size_t at = now.find(rule.Pattern);
                if (at == std::string_view::npos) {
                    continue;
                }
                TStep rewrite;
                rewrite.Stage = static_cast<int>(stage) + 1;
                rewrite.Pattern = rule.Pattern;
                rewrite.Replacement = rule.Replacement;
                rewrite.Position = begin + at;
                rewrite.Length = rule.Pattern.size();
                text.replace(begin + at, rule.Pattern.size(), rule.Replacement);
                end = end - rule.Pattern.size() + rule.Replacement.size();
                rewrite.Text = text;
                if (!step(rewrite)) {
                    return Stopped;
                }
                rewritten = true;
                // Back to the first rule of the stage, so earlier rules take precedence after
                // every rewrite. The next stage starts only when no rule of this one matches.
                break;
            }
        }
    }
    return end;
}

} // namespace

bool FollowRoad(std::string_view input, const std::function<bool(const TStep&)>& step) {
    std::string text(input);
    for (;;) {
        std::size_t lastClose = text.rfind(')');
        // The test for 0 keeps lastClose - 1 from wrapping around.
        std::size_t open = lastClose == std::string::npos || lastClose == 0
                               ? std::string::npos
                               : text.rfind('(', lastClose - 1);
        if (open == std::string::npos) {
            return Reduce(text, 0, text.size(), step) != std::string::npos;
        }
        // No '(' lies between open and the last ')', so the first ')' after open closes an
        // innermost group. In "(a)(b)" the second group goes first.
        std::size_t close = text.find(')', open);
        std::size_t end = Reduce(text, open + 1, close, step);
        if (end == std::string::npos) {
            return false;
        }
        // The group's parentheses now stand at open and end.
        TStep group;
        group.Kind = TStepKind::Group;
        group.Position = open;
        group.Length = end - open + 1;
        // The later parenthesis goes first, as erasing open would shift end by one.
        text.erase(end, 1);
        text.erase(open, 1);
        group.Text = text;
        if (!step(group)) {
            return false;
        }
    }
}

} // namespace Analizator
