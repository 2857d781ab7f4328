#include "analysis/Road.h"

#include "analysis/RuleEvaluator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace Analizator {

namespace {

// The leftmost occurrence of `pattern` in text[from, end), or npos.
std::size_t Find(const std::string& text, std::string_view pattern, std::size_t from,
                 std::size_t end) {
    if (from >= end || end - from < pattern.size()) {
        return std::string::npos;
    }
    const std::size_t at = std::string_view(text).substr(from, end - from).find(pattern);
    return at == std::string_view::npos ? std::string::npos : from + at;
}

// The last `c` in text[0, before), or npos; as fast as memchr where the C library has a
// backward one (a byte loop took 10 s to pass over the ')' of 2^18 nested groups, once a
// group).
std::size_t LastOf(const std::string& text, char c, std::size_t before) {
#if defined(__GLIBC__)
    const void* at = memrchr(text.data(), c, before);
    return at == nullptr ? std::string::npos
                         : static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
#else
    return before == 0 ? std::string::npos : text.rfind(c, before - 1);
#endif
}

// Reduces text[begin, end) in place, as ReduceTextByRules does, reporting each step with the
// whole text; returns the region's new end, or npos when `step` asked to stop.
//
// Each rule's leftmost occurrence is kept from rewrite to rewrite instead of searched for
// again: a rewrite of L characters at `at` by R changes only the occurrences that would
// overlap [at, at + R) in the new text, starting in (at - m, at + R) for a pattern of m. So
// an occurrence wholly before the rewrite stays the leftmost; otherwise the leftmost is the
// first in that window, or else the old one shifted by R - L when it lay wholly after the
// rewritten characters, or else (it overlapped them) the first after the window. A text of
// n characters then costs each step its rewrite, not a search of the n characters by every
// rule of the stage ("1+1+…+1" of 1 MB took 2 ms a step).
std::size_t Reduce(std::string& text, std::size_t begin, std::size_t end,
                   const std::function<bool(const TStep&)>& step) {
    constexpr std::size_t Stopped = std::string::npos;
    constexpr std::size_t None = std::string::npos;
    std::string_view region = std::string_view(text).substr(begin, end - begin);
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
        const std::span<const TRule> rules = stages[stage];
        // A stage has at most four rules.
        std::array<std::size_t, 8> first{};
        for (std::size_t r = 0; r < rules.size(); ++r) {
            first[r] = Find(text, rules[r].Pattern, begin, end);
        }
        for (;;) {
            std::size_t chosen = 0;
            while (chosen < rules.size() && first[chosen] == None) {
                ++chosen;
            }
            if (chosen == rules.size()) {
                break;
            }
            const TRule& rule = rules[chosen];
            const std::size_t at = first[chosen];
            const std::size_t removed = rule.Pattern.size();
            const std::size_t added = rule.Replacement.size();
            text.replace(at, removed, rule.Replacement);
            end = end - removed + added;
            for (std::size_t r = 0; r < rules.size(); ++r) {
                const std::size_t m = rules[r].Pattern.size();
                if (first[r] != None && first[r] + m <= at) {
                    continue;
                }
                const std::size_t from = at >= begin + m - 1 ? at - (m - 1) : begin;
                std::size_t found =
                    Find(text, rules[r].Pattern, from, std::min(end, at + added + m - 1));
                if (found == None && first[r] != None) {
                    found = first[r] >= at + removed
                                ? first[r] - removed + added
                                : Find(text, rules[r].Pattern, at + added, end);
                }
                first[r] = found;
            }
            TStep rewrite;
            rewrite.Stage = static_cast<int>(stage) + 1;
            rewrite.Pattern = rule.Pattern;
            rewrite.Replacement = rule.Replacement;
            rewrite.Position = at;
            rewrite.Length = removed;
            rewrite.Text = text;
            if (!step(rewrite)) {
                return Stopped;
            }
        }
    }
    return end;
}

} // namespace

bool FollowRoad(std::string_view input, const std::function<bool(const TStep&)>& step) {
    std::string text(input);
    for (;;) {
        std::size_t lastClose = LastOf(text, ')', text.size());
        std::size_t open =
            lastClose == std::string::npos ? std::string::npos : LastOf(text, '(', lastClose);
        if (open == std::string::npos) {
            return Reduce(text, 0, text.size(), step) != std::string::npos;
        }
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
        text.erase(end, 1);
        text.erase(open, 1);
        group.Text = text;
        if (!step(group)) {
            return false;
        }
    }
}

} // namespace Analizator
