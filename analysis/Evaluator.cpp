// Each stage is one left-to-right pass that writes its result over the text. The passes
// match the rules for these reasons:
// - "~0" and "~1": a rewrite never makes a new occurrence, so all occurrences go at once.
// - Juxtaposition: the four rules are AND of two adjacent digits, so each run of digits
//   becomes the AND of its digits, whatever the order.
// - "1*", "*1", "0*0" (and "0+", "+0", "1+1"): no rule makes an occurrence of a rule listed
//   before it, so the stage is three rules exhausted one after the other; each rule alone
//   has a unique normal form (its overlaps join), which a stack reaches.
// - "^" and "=": every digit-operator-digit is rewritten and both are associative, so each
//   chain d op d op ... d becomes its fold.
// - ">": not associative, so the rule order counts. Within one chain "1>0" goes first and
//   makes every 0 swallow the 1s before it; then "0>0" turns two leading 0s into a 1 that
//   the next 0 swallows; then "0>1" and "1>1". The chain gives 0 exactly when its last digit
//   is 0 and it holds an odd number of 0s.
// Rewrites in one chain or run never touch another, so the leftmost-first order across the
// text does not matter either.
#include "analysis/Evaluator.h"

#include <cstring>

namespace Analizator {

namespace {

bool IsDigit(char c) {
    return c == '0' || c == '1';
}

// "~<from>" -> "<to>".
std::size_t FoldNegation(char* s, std::size_t n, char from, char to) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        char c = s[r];
        if (c == from && w > 0 && s[w - 1] == '~') {
            s[w - 1] = to;
        } else {
            s[w++] = c;
        }
    }
    return w;
}

std::size_t FoldJuxtaposition(char* s, std::size_t n) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        char c = s[r];
        if (IsDigit(c) && w > 0 && IsDigit(s[w - 1])) {
            s[w - 1] = (s[w - 1] == '1' && c == '1') ? '1' : '0';
        } else {
            s[w++] = c;
        }
    }
    return w;
}

// "<a><b>" -> "".
std::size_t DeletePairs(char* s, std::size_t n, char a, char b) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        char c = s[r];
        if (c == b && w > 0 && s[w - 1] == a) {
            --w;
        } else {
            s[w++] = c;
        }
    }
    return w;
}

// "<d><op><d>" -> "<d>".
std::size_t CollapseTriples(char* s, std::size_t n, char d, char op) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        s[w++] = s[r];
        while (w >= 3 && s[w - 1] == d && s[w - 2] == op && s[w - 3] == d) {
            w -= 2;
        }
    }
    return w;
}

// Replaces each chain d op d op ... d by the digit that `fold` gives for it; `fold` sees the
// chain's digits one by one through a small state.
template <typename TFold> std::size_t FoldChains(char* s, std::size_t n, char op, TFold fold) {
    std::size_t w = 0;
    std::size_t r = 0;
    while (r < n) {
        char c = s[r];
        if (IsDigit(c) && r + 2 < n && s[r + 1] == op && IsDigit(s[r + 2])) {
            auto state = fold.Start(c);
            while (r + 2 < n && s[r + 1] == op && IsDigit(s[r + 2])) {
                fold.Next(state, s[r + 2]);
                r += 2;
            }
            s[w++] = fold.Result(state);
            ++r;
        } else {
            s[w++] = c;
            ++r;
        }
    }
    return w;
}

struct TXorFold {
    bool Start(char c) const { return c == '1'; }
    void Next(bool& value, char c) const { value ^= (c == '1'); }
    char Result(bool value) const { return value ? '1' : '0'; }
};

struct TEquivalenceFold {
    bool Start(char c) const { return c == '1'; }
    void Next(bool& value, char c) const { value = (value == (c == '1')); }
    char Result(bool value) const { return value ? '1' : '0'; }
};

struct TImplicationFold {
    struct TState {
        bool OddZeros;
        bool LastIsZero;
    };
    TState Start(char c) const { return {c == '0', c == '0'}; }
    void Next(TState& state, char c) const {
        state.LastIsZero = c == '0';
        state.OddZeros ^= state.LastIsZero;
    }
    char Result(TState state) const { return state.OddZeros && state.LastIsZero ? '0' : '1'; }
};

} // namespace

std::size_t ReduceInPlace(char* s, std::size_t n) {
    // One look at the text decides which stages can rewrite anything: later stages never
    // make an operator, and two digits meet only where they already stand side by side or
    // where a negation folds.
    bool negation = false, adjacentDigits = false, conjunction = false, disjunction = false,
         exclusive = false, implication = false, equivalence = false;
    bool previousDigit = false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[i];
        bool digit = IsDigit(c);
        adjacentDigits = adjacentDigits || (digit && previousDigit);
        previousDigit = digit;
        switch (c) {
        case '?':
            s[0] = '?';
            return 1;
        case '~':
            negation = true;
            break;
        case '*':
            conjunction = true;
            break;
        case '+':
            disjunction = true;
            break;
        case '^':
            exclusive = true;
            break;
        case '>':
            implication = true;
            break;
        case '=':
            equivalence = true;
            break;
        default:
            break;
        }
    }
    if (negation) {
        n = FoldNegation(s, n, '0', '1');
        n = FoldNegation(s, n, '1', '0');
    }
    if (negation || adjacentDigits) {
        n = FoldJuxtaposition(s, n);
    }
    if (conjunction) {
        n = DeletePairs(s, n, '1', '*');
        n = DeletePairs(s, n, '*', '1');
        n = CollapseTriples(s, n, '0', '*');
    }
    if (disjunction) {
        n = DeletePairs(s, n, '0', '+');
        n = DeletePairs(s, n, '+', '0');
        n = CollapseTriples(s, n, '1', '+');
    }
    if (exclusive) {
        n = FoldChains(s, n, '^', TXorFold{});
    }
    if (implication) {
        n = FoldChains(s, n, '>', TImplicationFold{});
    }
    if (equivalence) {
        n = FoldChains(s, n, '=', TEquivalenceFold{});
    }
    return n;
}

std::size_t EvaluateInPlace(char* s, std::size_t n, std::vector<std::size_t>& groups) {
    // Resolving every innermost group as its ')' is read gives the same text as resolving
    // them right to left: each group's result depends on its own content alone.
    groups.clear();
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        char c = s[r];
        if (c == ')' && !groups.empty()) {
            std::size_t open = groups.back();
            groups.pop_back();
            std::size_t length = ReduceInPlace(s + open + 1, w - open - 1);
            std::memmove(s + open, s + open + 1, length);
            w = open + length;
        } else {
            if (c == '(') {
                groups.push_back(w);
            }
            s[w++] = c;
        }
    }
    return ReduceInPlace(s, w);
}

std::string ReduceText(std::string_view text) {
    std::string result(text);
    result.resize(ReduceInPlace(result.data(), result.size()));
    return result;
}

std::string EvaluateExpression(std::string_view text) {
    std::string result(text);
    std::vector<std::size_t> groups;
    result.resize(EvaluateInPlace(result.data(), result.size(), groups));
    return result;
}

} // namespace Analizator
