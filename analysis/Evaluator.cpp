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

#include <array>
#include <cstdint>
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

// What a text holds, read a character at a time: the marks that decide which stages can
// rewrite anything (later stages never make an operator, and two digits meet only where
// they already stand side by side or where a negation folds), and, for putting contents
// side by side, whether it holds anything, whether its first and last characters are
// digits, and whether a '(' of a group left standing is still in it.
enum : std::uint32_t {
    MarkQuestion = 1,
    MarkNegation = 2,
    MarkConjunction = 4,
    MarkDisjunction = 8,
    MarkExclusive = 16,
    MarkImplication = 32,
    MarkEquivalence = 64,
    MarkAdjacentDigits = 128,
    MarkWork = 255,
    MarkLastDigit = 256,
    MarkAny = 512,
    MarkFirstDigit = 1024,
    MarkDead = 2048,
};

// A character's own marks; digits carry bit 12, which no text's marks keep.
constexpr std::uint32_t DigitClass = 1u << 12;
constexpr std::array<std::uint32_t, 256> CharacterClasses = [] {
    std::array<std::uint32_t, 256> classes{};
    classes['?'] = MarkQuestion;
    classes['~'] = MarkNegation;
    classes['*'] = MarkConjunction;
    classes['+'] = MarkDisjunction;
    classes['^'] = MarkExclusive;
    classes['>'] = MarkImplication;
    classes['='] = MarkEquivalence;
    classes['0'] = DigitClass;
    classes['1'] = DigitClass;
    return classes;
}();

void AddCharacter(std::uint32_t& marks, char c) {
    const std::uint32_t kind = CharacterClasses[static_cast<unsigned char>(c)];
    const std::uint32_t digit = kind >> 12;
    marks |= kind & (MarkWork & ~std::uint32_t{MarkAdjacentDigits});
    marks |= ((marks >> 8) & digit) << 7;
    const std::uint32_t first = ((marks >> 9) & 1) ^ 1;
    marks |= first * (MarkAny | (digit << 10));
    marks = (marks & ~std::uint32_t{MarkLastDigit}) | (digit << 8);
}

void AddContent(std::uint32_t& outer, std::uint32_t inner) {
    if ((inner & MarkAny) == 0) {
        return;
    }
    outer |= inner & MarkWork;
    if ((outer & MarkLastDigit) != 0 && (inner & MarkFirstDigit) != 0) {
        outer |= MarkAdjacentDigits;
    }
    if ((outer & MarkAny) == 0) {
        outer |= MarkAny | (inner & MarkFirstDigit);
    }
    outer = (outer & ~std::uint32_t{MarkLastDigit}) | (inner & MarkLastDigit);
}

std::uint32_t TextMarks(const char* s, std::size_t n) {
    std::uint32_t marks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        AddCharacter(marks, s[i]);
    }
    return marks;
}

// ReduceInPlace, the text's marks known.
std::size_t ReduceMarked(char* s, std::size_t n, std::uint32_t marks) {
    if ((marks & MarkQuestion) != 0) {
        s[0] = '?';
        return 1;
    }
    if ((marks & MarkNegation) != 0) {
        n = FoldNegation(s, n, '0', '1');
        n = FoldNegation(s, n, '1', '0');
    }
    if ((marks & (MarkNegation | MarkAdjacentDigits)) != 0) {
        n = FoldJuxtaposition(s, n);
    }
    if ((marks & MarkConjunction) != 0) {
        n = DeletePairs(s, n, '1', '*');
        n = DeletePairs(s, n, '*', '1');
        n = CollapseTriples(s, n, '0', '*');
    }
    if ((marks & MarkDisjunction) != 0) {
        n = DeletePairs(s, n, '0', '+');
        n = DeletePairs(s, n, '+', '0');
        n = CollapseTriples(s, n, '1', '+');
    }
    if ((marks & MarkExclusive) != 0) {
        n = FoldChains(s, n, '^', TXorFold{});
    }
    if ((marks & MarkImplication) != 0) {
        n = FoldChains(s, n, '>', TImplicationFold{});
    }
    if ((marks & MarkEquivalence) != 0) {
        n = FoldChains(s, n, '=', TEquivalenceFold{});
    }
    return n;
}

// Moves s[from, to) to s[at, ...) without its '(' bytes; returns the end. Only the '(' of
// groups already resolved stand there.
std::size_t MoveWithoutOpenings(char* s, std::size_t at, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] != '(') {
            s[at++] = s[i];
        }
    }
    return at;
}

} // namespace

std::size_t ReduceInPlace(char* s, std::size_t n) {
    return ReduceMarked(s, n, TextMarks(s, n));
}

std::size_t EvaluateInPlace(char* s, std::size_t n, std::vector<std::size_t>& groups) {
    // Resolving every innermost group as its ')' is read gives the same text as resolving
    // them right to left: each group's result depends on its own content alone. A content
    // that no stage can rewrite is its own result, so it is left where it stands, with its
    // '(' as a dead byte that the next reduction around it (or the end) removes: nested
    // groups of such contents, "( ( ( 1 ) ) )", then cost their length once, not once a
    // level. `groups` holds, for each open group, its '(' and the marks of the content
    // around it.
    groups.clear();
    std::uint32_t marks = 0;
    std::size_t w = 0;
    for (std::size_t r = 0; r < n; ++r) {
        char c = s[r];
        if (c == ')' && !groups.empty()) {
            auto outer = static_cast<std::uint32_t>(groups.back());
            groups.pop_back();
            const std::size_t open = groups.back();
            groups.pop_back();
            if ((marks & MarkWork) != 0) {
                std::size_t end = open + (w - open - 1);
                if ((marks & MarkDead) != 0) {
                    end = MoveWithoutOpenings(s, open, open + 1, w);
                } else {
                    std::memmove(s + open, s + open + 1, w - open - 1);
                }
                w = open + ReduceMarked(s + open, end - open, marks);
                AddContent(outer, TextMarks(s + open, w - open));
            } else {
                AddContent(outer, marks);
                outer |= MarkDead;
            }
            marks = outer;
        } else {
            if (c == '(') {
                groups.push_back(w);
                groups.push_back(marks);
                marks = 0;
            } else {
                AddCharacter(marks, c);
            }
            s[w++] = c;
        }
    }
    if (groups.empty()) {
        if ((marks & MarkDead) != 0) {
            w = MoveWithoutOpenings(s, 0, 0, w);
        }
        return ReduceMarked(s, w, marks);
    }
    // A '(' without its ')' stays: every '(' but those still open is dead.
    std::size_t at = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < w; ++i) {
        if (s[i] == '(') {
            if (next < groups.size() && groups[next] == i) {
                next += 2;
            } else {
                continue;
            }
        }
        s[at++] = s[i];
    }
    return ReduceInPlace(s, at);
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
