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

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The linked evaluation. A group's result stays where it stands, and the reduction of the
// content around it visits only the places where a rule may apply, never the whole result
// again. The text is a list of its characters (TLinkedText says how it is kept); the
// places are (character, pass) entries on a stack. The twelve passes are the stages in
// order, those of '*' and '+' three passes each, one a rule (Apply). Why a pass, run at
// those places in any order, gives what its stage's rules give:
// - "~0", "~1", "1*", "*1", "0+", "+0": no occurrence of the pattern overlaps another and
//   each rewrite shortens the text, so rewriting them in any order, the rules' order among
//   them, ends in the one text where none is left.
// - "0*0", "1+1", juxtaposition's four rules, '^' and '=' with four each: of two overlapping
//   occurrences ("0*0*0", three digits, "0^1^1") either rewrite leads to the same text, AND,
//   OR, XOR and XNOR being associative, so again every order, the rules' among them, ends in
//   the one normal form. A run of digits and a chain of '^' or '=' fold whole at once.
// - '>': a maximal chain folds as the passes over the whole text fold it (above); its fold
//   leaves a digit beside no '>' with a digit beyond it, so no chain grows within the pass.
// - Within the stages of '*' and '+' no rule makes an occurrence of one listed before it
//   (above), so the rules' order is the first one exhausted, then the second, then the third.
// Occurrences: a rewrite makes new ones only over the character it kept (changed, or now
// beside another) or, where it kept none, over the one before the removed ones, which now
// borders the one after; it records for every pass the occurrences that hold that character
// (Touch). A character read records those it ends, and a resolved group's '(' those of the
// character before it. So when a pass begins every occurrence of it holds a character that
// has an entry for it, and the pass ends with none left. An occurrence that a later pass of
// the same reduction makes for an earlier pass is not rewritten there: that stage is over in
// the rules too. Its entry goes to the level around the group, whose reduction, given the
// group's result as text as the rules give it, finds it in that stage's turn.
// Cost: the entries past a level's start are that level's: its characters, the places where
// its groups' results meet it, and what their reductions left. A level without entries is
// its own result at no cost. An entry is used once and each rewrite removes a character and
// records a bounded number, so the whole evaluation takes time linear in the text's length
// times the number of passes.
constexpr unsigned PassCount = 12;

// The list is the text itself: a removed character stays in place, marked, and each run of
// removed ones holds at both its ends the index of its other end, so a neighbour across any
// run is one step away. A '(' still open holds where its level's entries start. Positions not
// yet read, and the start, read as a '(', which no pattern holds.
template <typename TIndex> class TLinkedText {
public:
    TLinkedText(char* text, std::size_t size)
        : Text(text), Size(static_cast<TIndex>(size)), Link(size), Removed(size / 64 + 1) {}

    std::size_t Evaluate() {
        for (TIndex r = 0; r < Size; ++r) {
            Read = r + 1;
            if (Text[r] == ')' && !Open.empty()) {
                Remove(r);
                Close();
            } else if (Text[r] == '(') {
                Open.push_back(r);
                Link[r] = static_cast<TIndex>(Entries.size());
            } else {
                Touch(r, PassCount);
            }
        }
        Reduce(0);
        std::size_t w = 0;
        for (TIndex x = 0; x < Size; ++x) {
            if (!IsRemoved(x)) {
                Text[w++] = Text[x];
            }
        }
        return w;
    }

private:
    static constexpr unsigned PassShift = sizeof(TIndex) * 8 - 4;
    static constexpr TIndex None = ~TIndex{0};

    static bool IsDigit(char c) { return c == '0' || c == '1'; }

    bool IsRemoved(TIndex x) const { return (Removed[x / 64] >> (x % 64) & 1) != 0; }

    char At(TIndex x) const { return x < Read ? Text[x] : '('; }

    TIndex After(TIndex x) const {
        if (x >= Read) {
            return None;
        }
        TIndex next = x + 1;
        if (next < Read && IsRemoved(next)) {
            next = Link[next] + 1;
        }
        return next;
    }

    TIndex Before(TIndex x) const {
        if (x == 0 || x >= Read) {
            return None;
        }
        TIndex previous = x - 1;
        if (IsRemoved(previous)) {
            previous = Link[previous];
            if (previous == 0) {
                return None;
            }
            --previous;
        }
        return previous;
    }

    void Remove(TIndex x) {
        Removed[x / 64] |= std::uint64_t{1} << (x % 64);
        TIndex first = x;
        TIndex last = x;
        if (x > 0 && IsRemoved(x - 1)) {
            first = Link[x - 1];
        }
        if (x + 1 < Read && IsRemoved(x + 1)) {
            last = Link[x + 1];
        }
        Link[first] = last;
        Link[last] = first;
    }

    // The passes of which an occurrence holds x, one bit each.
    unsigned OccurrencesAt(TIndex x) const {
        const char c = At(x);
        if (CharacterClasses[static_cast<unsigned char>(c)] == 0) {
            return 0;
        }
        const TIndex p1 = Before(x);
        const TIndex n1 = After(x);
        const char b1 = At(p1);
        const char a1 = At(n1);
        const char b2 = At(Before(p1));
        const char a2 = At(After(n1));
        auto pair = [&](char first, char second) {
            return (c == first && a1 == second) || (b1 == first && c == second);
        };
        auto triple = [&](char first, char op, char last) {
            return (c == first && a1 == op && a2 == last) ||
                   (b1 == first && c == op && a1 == last) || (b2 == first && b1 == op && c == last);
        };
        auto chain = [&](char op) {
            return (IsDigit(c) && ((a1 == op && IsDigit(a2)) || (b1 == op && IsDigit(b2)))) ||
                   (c == op && IsDigit(b1) && IsDigit(a1));
        };
        unsigned mask = 0;
        mask |= pair('~', '0') ? 1u << 0 : 0;
        mask |= pair('~', '1') ? 1u << 1 : 0;
        mask |= IsDigit(c) && (IsDigit(b1) || IsDigit(a1)) ? 1u << 2 : 0;
        mask |= pair('1', '*') ? 1u << 3 : 0;
        mask |= pair('*', '1') ? 1u << 4 : 0;
        mask |= triple('0', '*', '0') ? 1u << 5 : 0;
        mask |= pair('0', '+') ? 1u << 6 : 0;
        mask |= pair('+', '0') ? 1u << 7 : 0;
        mask |= triple('1', '+', '1') ? 1u << 8 : 0;
        mask |= chain('^') ? 1u << 9 : 0;
        mask |= chain('>') ? 1u << 10 : 0;
        mask |= chain('=') ? 1u << 11 : 0;
        return mask;
    }

    // Records the occurrences that hold x: for this reduction's pass `pass` and later ones
    // in their buckets, for earlier ones (all of them while reading) for the reduction of
    // the text around.
    void Touch(TIndex x, unsigned pass) {
        if (x == None) {
            return;
        }
        unsigned mask = OccurrencesAt(x);
        while (mask != 0) {
            const auto q = static_cast<unsigned>(std::countr_zero(mask));
            mask &= mask - 1;
            if (q >= pass && pass < PassCount) {
                Buckets[q].push_back(x);
            } else {
                Entries.push_back(static_cast<TIndex>(x | (TIndex{q} << PassShift)));
            }
        }
    }

    void Close() {
        const TIndex open = Open.back();
        Open.pop_back();
        Reduce(Link[open]);
        const TIndex before = Before(open);
        Remove(open);
        Touch(before, PassCount);
    }

    // Reduces the text that the entries from `start` on belong to.
    void Reduce(std::size_t start) {
        if (Entries.size() == start) {
            return;
        }
        constexpr TIndex NodeMask = (TIndex{1} << PassShift) - 1;
        for (std::size_t i = start; i < Entries.size(); ++i) {
            Buckets[Entries[i] >> PassShift].push_back(Entries[i] & NodeMask);
        }
        Entries.resize(start);
        for (unsigned pass = 0; pass < PassCount; ++pass) {
            std::vector<TIndex>& bucket = Buckets[pass];
            while (!bucket.empty()) {
                const TIndex x = bucket.back();
                bucket.pop_back();
                if (!IsRemoved(x)) {
                    Apply(pass, x);
                }
            }
        }
    }

    // "~<from>" -> "<to>".
    void FoldNegation(TIndex x, char from, char to, unsigned pass) {
        TIndex t = x;
        if (At(x) == '~' && At(After(x)) == from) {
        } else if (At(x) == from && At(Before(x)) == '~') {
            t = Before(x);
        } else {
            return;
        }
        Text[t] = to;
        Remove(After(t));
        Touch(t, pass);
    }

    // "<a><b>" -> "".
    void DeletePair(TIndex x, char a, char b, unsigned pass) {
        TIndex t = x;
        if (At(x) == a && At(After(x)) == b) {
        } else if (At(x) == b && At(Before(x)) == a) {
            t = Before(x);
        } else {
            return;
        }
        const TIndex before = Before(t);
        Remove(After(t));
        Remove(t);
        Touch(before, pass);
    }

    // "<d><op><d>" -> "<d>".
    void CollapseTriple(TIndex x, char d, char op, unsigned pass) {
        TIndex t = x;
        const TIndex p = Before(x);
        const TIndex n = After(x);
        if (At(x) == d && At(n) == op && At(After(n)) == d) {
        } else if (At(x) == op && At(p) == d && At(n) == d) {
            t = p;
        } else if (At(x) == d && At(p) == op && At(Before(p)) == d) {
            t = Before(p);
        } else {
            return;
        }
        Remove(After(t));
        Remove(After(t));
        Touch(t, pass);
    }

    void FoldRun(TIndex x, unsigned pass) {
        if (!IsDigit(At(x))) {
            return;
        }
        TIndex t = x;
        while (IsDigit(At(Before(t)))) {
            t = Before(t);
        }
        if (!IsDigit(At(After(t)))) {
            return;
        }
        bool value = At(t) == '1';
        for (TIndex next = After(t); IsDigit(At(next)); next = After(t)) {
            value = value && At(next) == '1';
            Remove(next);
        }
        Text[t] = value ? '1' : '0';
        Touch(t, pass);
    }

    template <typename TFold> void FoldChain(TIndex x, char op, TFold fold, unsigned pass) {
        TIndex t = x;
        if (At(x) == op && IsDigit(At(Before(x))) && IsDigit(At(After(x)))) {
            t = Before(x);
        } else if (!IsDigit(At(x))) {
            return;
        }
        for (TIndex p = Before(t); At(p) == op && IsDigit(At(Before(p))); p = Before(t)) {
            t = Before(p);
        }
        auto state = fold.Start(At(t));
        bool folded = false;
        for (TIndex n = After(t); At(n) == op && IsDigit(At(After(n))); n = After(t)) {
            fold.Next(state, At(After(n)));
            Remove(After(n));
            Remove(n);
            folded = true;
        }
        if (folded) {
            Text[t] = fold.Result(state);
            Touch(t, pass);
        }
    }

    void Apply(unsigned pass, TIndex x) {
        switch (pass) {
        case 0:
            return FoldNegation(x, '0', '1', pass);
        case 1:
            return FoldNegation(x, '1', '0', pass);
        case 2:
            return FoldRun(x, pass);
        case 3:
            return DeletePair(x, '1', '*', pass);
        case 4:
            return DeletePair(x, '*', '1', pass);
        case 5:
            return CollapseTriple(x, '0', '*', pass);
        case 6:
            return DeletePair(x, '0', '+', pass);
        case 7:
            return DeletePair(x, '+', '0', pass);
        case 8:
            return CollapseTriple(x, '1', '+', pass);
        case 9:
            return FoldChain(x, '^', TXorFold{}, pass);
        case 10:
            return FoldChain(x, '>', TImplicationFold{}, pass);
        default:
            return FoldChain(x, '=', TEquivalenceFold{}, pass);
        }
    }

    char* Text;
    TIndex Size;
    // Characters read so far: the rest reads as a '('.
    TIndex Read = 0;
    std::vector<TIndex> Link;
    std::vector<std::uint64_t> Removed;
    // (character, pass) entries of the levels still open, innermost last; the pass in the
    // top four bits.
    std::vector<TIndex> Entries;
    std::array<std::vector<TIndex>, PassCount> Buckets;
    // The '(' of the groups still open.
    std::vector<TIndex> Open;
};

std::size_t EvaluateLinkedInPlace(char* s, std::size_t n) {
    if (std::memchr(s, '?', n) != nullptr) {
        // A group's "?" stands in the text around it, and so on out to the whole text.
        s[0] = '?';
        return 1;
    }
    if (n < (std::size_t{1} << 28) - 1) {
        return TLinkedText<std::uint32_t>(s, n).Evaluate();
    }
    return TLinkedText<std::uint64_t>(s, n).Evaluate();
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

// What contents may be reduced again, in characters, before the rest of the text goes to
// the linked evaluation; and what that costs a character, in passes over a text without
// groups (measured by bench/evaluator.sh).
constexpr std::size_t RereductionSlack = 4096;
constexpr std::uint64_t LinkedPassFactor = 8;

// Drops from s[0, w) every '(' but those of the groups still open (every other '(' there is
// of a group left standing as its own result); returns the length left.
std::size_t KeepOpenGroups(char* s, std::size_t w, const std::vector<std::size_t>& groups) {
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
    return at;
}

struct TContents {
    std::uint64_t Length = 0;
    bool Linked = false;
};

// What EvaluateInPlace counts at most for a text whose characters marked in `variable` are
// digits: every group's content and its '(' as its ')' is read (as in a row where every
// content has work), and whether that may pass twice the text read before a ')'.
TContents MeasureContents(std::string_view text, const std::array<bool, 256>& variable,
                          std::vector<std::size_t>& open) {
    open.clear();
    TContents contents;
    for (std::size_t r = 0; r < text.size(); ++r) {
        const char c = text[r];
        if ((c != '(' && c != ')') || variable[static_cast<unsigned char>(c)]) {
            continue;
        }
        if (c == '(') {
            open.push_back(r);
        } else if (c == ')' && !open.empty()) {
            contents.Length += r - open.back();
            open.pop_back();
            contents.Linked = contents.Linked || contents.Length > 2 * r + RereductionSlack;
        }
    }
    return contents;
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
    //
    // Contents reduced again around their groups' results cost the sum of their lengths,
    // which deep groups make quadratic: once that sum passes twice the text read so far, the
    // rest goes to the linked evaluation, given the text as it stands, each group resolved
    // so far replaced by its result, which evaluates as the whole text does.
    groups.clear();
    std::uint32_t marks = 0;
    std::size_t w = 0;
    std::size_t reduced = 0;
    for (std::size_t r = 0; r < n; ++r) {
        char c = s[r];
        if (c == ')' && !groups.empty()) {
            if ((marks & MarkWork) != 0) {
                reduced += w - groups[groups.size() - 2];
                if (reduced > 2 * r + RereductionSlack) {
                    const std::size_t at = KeepOpenGroups(s, w, groups);
                    // Not needed there, and as long as the text may be deep.
                    groups.clear();
                    groups.shrink_to_fit();
                    std::memmove(s + at, s + r, n - r);
                    return EvaluateLinkedInPlace(s, at + (n - r));
                }
            }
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
    return ReduceInPlace(s, KeepOpenGroups(s, w, groups));
}

std::string EvaluateLinked(std::string_view text) {
    std::string result(text);
    result.resize(EvaluateLinkedInPlace(result.data(), result.size()));
    return result;
}

std::uint64_t GroupWork(std::string_view expression, std::string_view variables) {
    std::array<bool, 256> variable{};
    for (char c : variables) {
        variable[static_cast<unsigned char>(c)] = true;
    }
    std::vector<std::size_t> open;
    const TContents contents = MeasureContents(expression, variable, open);
    const std::uint64_t n = expression.size();
    return std::min<std::uint64_t>(contents.Length, 2 * n + RereductionSlack) +
           (contents.Linked ? LinkedPassFactor * n : 0);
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
