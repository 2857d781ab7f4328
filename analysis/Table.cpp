// Rows are made from a plan prepared once per table. Substitution keeps, for each character
// of the expression that is a variable, the digit it ends as; the parenthesised groups then
// become nodes, and a node whose inputs (its own variables, the results of the groups inside
// it) take few enough values gets its results tabulated in advance, so that most rows cost a
// few table look-ups. What cannot be tabulated is evaluated as text. The plan also bounds
// what a row can grow to, for the size bound and for block sizes: ';'-separated parts reduce
// on their own, and a part whose shape always leaves one digit, or whose inputs take few
// enough values to be tried, is bounded exactly. Blocks hold as many rows as keep both the
// bytes waiting to be handed over and the work of one block small, and every wait and every
// row looks at the cancel flag.
#include "Table.h"

#include "CompiledTable.h"
#include "Evaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// A block holds at most 2^14 rows, fewer when its rows could outgrow the pending-bytes bound
// or would take more than this many characters of work to make.
constexpr std::size_t BlockBits = 14;
constexpr std::uint64_t BlockWork = std::uint64_t{1} << 22;
// A node is tabulated when its inputs take at most this many values, and not more than the
// table has rows.
constexpr std::uint64_t TabulationLimit = std::uint64_t{1} << 16;
// Evaluations, counted in characters, that bounding the rows may take: some tens of
// milliseconds.
constexpr std::uint64_t BoundingWork = std::uint64_t{1} << 23;
// What one evaluation costs besides its characters, counted as characters.
constexpr std::uint64_t EvaluationOverhead = 32;
// What all tabulated nodes together may keep (look-up entries and result texts); past it the
// remaining nodes are evaluated as text, so planning stays bounded in memory.
constexpr std::uint64_t TabulationBytes = std::uint64_t{16} << 20;
constexpr std::int32_t None = -1;
// Blocks a worker may have finished and waiting, besides the one it is making.
constexpr std::size_t LaneDepth = 2;

struct TPiece {
    enum TKind : std::uint8_t { Static, Slot, Node } Kind;
    std::uint32_t Offset; // Static: into TPlan::StaticChars; Slot: slot index; Node: node
    std::uint32_t Length; // Static only
};

struct TNode {
    std::vector<TPiece> Content;
    std::vector<std::uint32_t> VarSlots; // distinct slots directly inside, one key bit each
    std::vector<std::uint32_t> Children;
    std::vector<std::uint64_t> ChildStrides;
    bool Tabulated = false;
    std::vector<std::uint32_t> Table;
    std::vector<std::string> Domain;
    std::size_t LongestResult = 0;
};

// Per-thread scratch for making rows.
struct TScratch {
    std::vector<std::uint8_t> HighDigits;
    std::vector<std::uint8_t> SlotDigits;
    std::vector<std::uint32_t> NodeResults;
    std::string Text;
    std::vector<std::size_t> Groups;
    std::string Prefix;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> LowSlots;
};

class TPlan {
public:
    using TWorkerScratch = TScratch;
    // Rewriting text is always worth the threads.
    bool WritingBound() const { return false; }
    std::size_t MostBlockBits() const { return BlockBits; }
    // Planning looks at `cancel` after every tabulated entry; a plan cut short by it is
    // Abandoned and makes no rows.
    TPlan(std::string_view expression, std::string_view variables, const std::atomic<bool>* cancel);
    bool Abandoned() const { return PlanAbandoned; }
    // The longest result text that any row can have. With `tryInputs`, each ';'-separated
    // part of the text (outside parentheses) whose inputs take few values is evaluated for
    // every one of them, which makes the bound exact for that part; otherwise a part counts
    // as long as the text it evaluates.
    std::size_t LongestResult(bool tryInputs) const;
    // What making one row costs, in characters handled.
    std::uint64_t RowCost() const;
    // Rows per block are 2^bits, at most 2^BlockBits and no more than the variables give.
    void SetBlockBits(std::size_t bits) { BlockBitCount = std::min(Variables.size(), bits); }
    std::size_t LowBits() const { return BlockBitCount; }
    std::uint64_t BlockCount() const;
    // Fills `out` with the rows of one block; false, with `out` incomplete, when cancelled.
    bool MakeBlock(std::uint64_t block, TRowBlock& out, TScratch& scratch,
                   std::size_t rowBytes) const;

private:
    bool Cancelled() const { return Cancel != nullptr && Cancel->load(std::memory_order_relaxed); }
    void ComputeSlotDigits(std::uint64_t inner, TScratch& scratch) const;
    std::string_view RowResult(TScratch& scratch) const;
    void BuildNodes(std::uint64_t rows);
    bool Tabulate(TNode& node);
    std::size_t LongestOfPart(const std::vector<TPiece>& part, const std::string& chars,
                              std::uint64_t& work) const;
    // Whether the part's text reduces to one digit whatever its inputs, as its shape shows.
    bool OneDigitAlways(const std::vector<TPiece>& part, const std::string& chars) const;
    void Flatten(std::uint32_t nodeIndex, std::vector<TPiece>& pieces, bool top) const;
    void AppendPieces(const std::vector<TPiece>& pieces, const TScratch& scratch,
                      std::string& text) const;
    std::uint32_t LookUp(const TNode& node, const TScratch& scratch) const;

    std::string Expression;
    std::string Variables;
    const std::atomic<bool>* Cancel;
    bool PlanAbandoned = false;
    std::uint64_t TabulationBytesLeft = TabulationBytes;
    std::size_t BlockBitCount = 0;
    std::array<std::int32_t, 256> First{};
    std::array<std::vector<std::int32_t>, 2> NextDigitVariable;
    bool DigitVariables = false;
    std::vector<unsigned char> SlotChars;
    std::array<std::int32_t, 256> SlotOf{};
    // Direct evaluation: the positions of the expression that substitution changes.
    bool Direct = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Patches;
    // Evaluation through nodes; the last node is the whole text.
    std::vector<TNode> Nodes;
    std::string StaticChars;
    std::uint32_t ParenthesesOffset = 0;
    std::vector<TPiece> RootPieces;
};

TPlan::TPlan(std::string_view expression, std::string_view variables,
             const std::atomic<bool>* cancel)
    : Expression(expression), Variables(variables), Cancel(cancel) {
    SetBlockBits(BlockBits);
    First.fill(None);
    SlotOf.fill(None);
    for (std::size_t i = Variables.size(); i-- > 0;) {
        First[static_cast<unsigned char>(Variables[i])] = static_cast<std::int32_t>(i);
    }
    for (int digit = 0; digit < 2; ++digit) {
        std::vector<std::int32_t>& next = NextDigitVariable[static_cast<std::size_t>(digit)];
        next.assign(Variables.size(), None);
        std::int32_t following = None;
        for (std::size_t i = Variables.size(); i-- > 0;) {
            next[i] = following;
            if (Variables[i] == '0' + digit) {
                following = static_cast<std::int32_t>(i);
                DigitVariables = true;
            }
        }
    }
    for (std::size_t i = 0; i < Expression.size(); ++i) {
        auto c = static_cast<unsigned char>(Expression[i]);
        if (First[c] == None) {
            continue;
        }
        if (SlotOf[c] == None) {
            SlotOf[c] = static_cast<std::int32_t>(SlotChars.size());
            SlotChars.push_back(c);
        }
        Patches.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(SlotOf[c]));
    }
    std::uint64_t rows = TableRowCount(Variables.size());
    // Parentheses that are variables change the grouping from row to row; small tables are
    // not worth a plan.
    bool parenthesesVary = SlotOf['('] != None || SlotOf[')'] != None;
    if (!parenthesesVary && rows >= 64) {
        BuildNodes(rows);
        // With nothing tabulated, copying the expression and patching it is the cheaper way
        // to the same text.
        Direct = std::none_of(Nodes.begin(), Nodes.end(),
                              [](const TNode& node) { return node.Tabulated; });
        if (Direct) {
            Nodes.clear();
            Nodes.shrink_to_fit();
            RootPieces.clear();
            RootPieces.shrink_to_fit();
        }
    }
}

std::size_t TPlan::LongestResult(bool tryInputs) const {
    // Evaluation never lengthens a text, so a row's result is at most as long as the text
    // it evaluates.
    if (!Nodes.empty() && Nodes.back().Tabulated) {
        return Nodes.back().LongestResult;
    }
    const bool parenthesesVary = SlotOf['('] != None || SlotOf[')'] != None;
    if (Direct && parenthesesVary) {
        return Expression.size();
    }
    // Without a plan the pieces are the expression's own characters and slots.
    std::vector<TPiece> directPieces;
    const std::vector<TPiece>* pieces = &RootPieces;
    const std::string* chars = &StaticChars;
    if (Direct) {
        for (std::size_t i = 0; i < Expression.size(); ++i) {
            auto slot = SlotOf[static_cast<unsigned char>(Expression[i])];
            auto at = static_cast<std::uint32_t>(i);
            if (slot != None) {
                directPieces.push_back({TPiece::Slot, static_cast<std::uint32_t>(slot), 0});
            } else if (!directPieces.empty() && directPieces.back().Kind == TPiece::Static) {
                ++directPieces.back().Length;
            } else {
                directPieces.push_back({TPiece::Static, at, 1});
            }
        }
        pieces = &directPieces;
        chars = &Expression;
    }
    std::uint64_t work = tryInputs ? BoundingWork : 0;
    // A ';' outside parentheses parts the text: no rule reaches across it, and the groups on
    // either side are resolved on their own, so the parts' results stand side by side.
    std::size_t longest = 0;
    std::size_t separators = 0;
    int depth = 0;
    std::vector<TPiece> part;
    for (const TPiece& piece : *pieces) {
        if (piece.Kind != TPiece::Static) {
            part.push_back(piece);
            continue;
        }
        std::uint32_t start = piece.Offset;
        const std::uint32_t end = piece.Offset + piece.Length;
        for (std::uint32_t i = piece.Offset; i < end; ++i) {
            char c = (*chars)[i];
            if (c == '(') {
                ++depth;
            } else if (c == ')' && depth > 0) {
                --depth;
            } else if (c == ';' && depth == 0) {
                if (i > start) {
                    part.push_back({TPiece::Static, start, i - start});
                }
                longest += LongestOfPart(part, *chars, work);
                part.clear();
                ++separators;
                start = i + 1;
            }
        }
        if (end > start) {
            part.push_back({TPiece::Static, start, end - start});
        }
    }
    return longest + LongestOfPart(part, *chars, work) + separators;
}

bool TPlan::OneDigitAlways(const std::vector<TPiece>& part, const std::string& chars) const {
    // Operands with at most one '~' each, side by side or between binary operators, groups
    // of the same inside: the two negation passes fold every '~', juxtaposition every run of
    // digits, and each later stage has a rule for every digit-operator-digit of its operator,
    // so it leaves none and keeps this shape. What remains is one digit.
    bool afterOperand = false;
    bool tilde = false;
    std::size_t open = 0;
    auto operand = [&] {
        afterOperand = true;
        tilde = false;
    };
    auto see = [&](char c) {
        if (c == '0' || c == '1') {
            operand();
        } else if (c == '~') {
            if (tilde) {
                return false;
            }
            tilde = true;
            afterOperand = false;
        } else if (c == '(') {
            ++open;
            afterOperand = false;
            tilde = false;
        } else if (c == ')') {
            if (!afterOperand || open == 0) {
                return false;
            }
            --open;
            operand();
        } else if (c == '*' || c == '+' || c == '^' || c == '>' || c == '=') {
            if (!afterOperand) {
                return false;
            }
            afterOperand = false;
        } else {
            return false;
        }
        return true;
    };
    for (const TPiece& piece : part) {
        if (piece.Kind == TPiece::Static) {
            for (std::uint32_t i = 0; i < piece.Length; ++i) {
                if (!see(chars[piece.Offset + i])) {
                    return false;
                }
            }
        } else if (piece.Kind == TPiece::Slot) {
            operand();
        } else {
            const TNode& node = Nodes[piece.Offset];
            if (!std::all_of(node.Domain.begin(), node.Domain.end(), [](const std::string& result) {
                    return result == "0" || result == "1";
                })) {
                return false;
            }
            operand();
        }
    }
    return afterOperand && open == 0;
}

std::uint64_t TPlan::RowCost() const {
    if (Direct) {
        return Expression.size() + Patches.size();
    }
    std::uint64_t cost = Nodes.size();
    for (const TPiece& piece : RootPieces) {
        cost += piece.Kind == TPiece::Static ? piece.Length
                : piece.Kind == TPiece::Slot ? 1
                                             : Nodes[piece.Offset].LongestResult;
    }
    return cost;
}

std::size_t TPlan::LongestOfPart(const std::vector<TPiece>& part, const std::string& chars,
                                 std::uint64_t& work) const {
    if (part.empty()) {
        return 0;
    }
    if (OneDigitAlways(part, chars)) {
        return 1;
    }
    std::size_t length = 0;
    std::vector<std::uint32_t> slots;
    std::uint64_t keys = 1;
    for (const TPiece& piece : part) {
        switch (piece.Kind) {
        case TPiece::Static:
            length += piece.Length;
            break;
        case TPiece::Slot:
            ++length;
            if (std::find(slots.begin(), slots.end(), piece.Offset) == slots.end()) {
                slots.push_back(piece.Offset);
                keys = std::min(keys * 2, TabulationLimit + 1);
            }
            break;
        case TPiece::Node:
            length += Nodes[piece.Offset].LongestResult;
            keys = std::min(keys * std::max<std::uint64_t>(Nodes[piece.Offset].Domain.size(), 1),
                            TabulationLimit + 1);
            break;
        }
    }
    if (keys > TabulationLimit || keys * (length + EvaluationOverhead) > work) {
        return length;
    }
    work -= keys * (length + EvaluationOverhead);
    std::size_t longest = 0;
    std::string text;
    std::vector<std::size_t> groups;
    for (std::uint64_t key = 0; key < keys; ++key) {
        if (Cancelled()) {
            return length;
        }
        text.clear();
        std::uint64_t rest = key >> slots.size();
        for (const TPiece& piece : part) {
            if (piece.Kind == TPiece::Static) {
                text.append(chars, piece.Offset, piece.Length);
            } else if (piece.Kind == TPiece::Slot) {
                auto bit = static_cast<std::size_t>(
                    std::find(slots.begin(), slots.end(), piece.Offset) - slots.begin());
                text += (key >> bit & 1) != 0 ? '1' : '0';
            } else {
                const TNode& node = Nodes[piece.Offset];
                text += node.Domain[rest % node.Domain.size()];
                rest /= node.Domain.size();
            }
        }
        longest = std::max(longest, EvaluateInPlace(text.data(), text.size(), groups));
    }
    return longest;
}

std::uint64_t TPlan::BlockCount() const {
    std::size_t highBits = Variables.size() - LowBits();
    return highBits >= 64 ? std::numeric_limits<std::uint64_t>::max()
                          : std::uint64_t{1} << highBits;
}

void TPlan::BuildNodes(std::uint64_t rows) {
    // Contexts of the parentheses still open, the whole text at the bottom.
    std::vector<TNode> open(1);
    auto addStatic = [&](TNode& node, char c) {
        if (!node.Content.empty() && node.Content.back().Kind == TPiece::Static &&
            node.Content.back().Offset + node.Content.back().Length == StaticChars.size()) {
            ++node.Content.back().Length;
        } else {
            node.Content.push_back(
                {TPiece::Static, static_cast<std::uint32_t>(StaticChars.size()), 1});
        }
        StaticChars += c;
    };
    auto addNode = [&](TNode& parent, TNode&& child) {
        auto index = static_cast<std::uint32_t>(Nodes.size());
        Nodes.push_back(std::move(child));
        parent.Content.push_back({TPiece::Node, index, 0});
    };
    for (char c : Expression) {
        auto slot = SlotOf[static_cast<unsigned char>(c)];
        if (slot != None) {
            open.back().Content.push_back({TPiece::Slot, static_cast<std::uint32_t>(slot), 0});
        } else if (c == '(') {
            open.emplace_back();
        } else if (c == ')' && open.size() > 1) {
            TNode group = std::move(open.back());
            open.pop_back();
            addNode(open.back(), std::move(group));
        } else {
            addStatic(open.back(), c);
        }
    }
    // A '(' that nothing closes stays a character of the text around it.
    while (open.size() > 1) {
        TNode unclosed = std::move(open.back());
        open.pop_back();
        addStatic(open.back(), '(');
        for (const TPiece& piece : unclosed.Content) {
            if (piece.Kind == TPiece::Static) {
                for (std::uint32_t i = 0; i < piece.Length; ++i) {
                    addStatic(open.back(), StaticChars[piece.Offset + i]);
                }
            } else {
                open.back().Content.push_back(piece);
            }
        }
    }
    Nodes.push_back(std::move(open.back()));
    ParenthesesOffset = static_cast<std::uint32_t>(StaticChars.size());
    StaticChars += "()";

    // Nodes stand in the order they were closed: children before their parents.
    for (TNode& node : Nodes) {
        if (PlanAbandoned) {
            return;
        }
        std::vector<bool> seen(SlotChars.size(), false);
        std::uint64_t keys = 1;
        bool childrenTabulated = true;
        for (const TPiece& piece : node.Content) {
            if (piece.Kind == TPiece::Slot && !seen[piece.Offset]) {
                seen[piece.Offset] = true;
                node.VarSlots.push_back(piece.Offset);
            }
        }
        keys = node.VarSlots.size() >= 63 ? TabulationLimit + 1
                                          : std::uint64_t{1} << node.VarSlots.size();
        for (const TPiece& piece : node.Content) {
            if (piece.Kind != TPiece::Node) {
                continue;
            }
            const TNode& child = Nodes[piece.Offset];
            node.Children.push_back(piece.Offset);
            node.ChildStrides.push_back(keys);
            childrenTabulated = childrenTabulated && child.Tabulated;
            keys = std::min(keys * std::max<std::uint64_t>(child.Domain.size(), 1),
                            TabulationLimit + 1);
        }
        if (childrenTabulated && keys <= TabulationLimit && keys <= rows &&
            keys * sizeof(std::uint32_t) <= TabulationBytesLeft) {
            node.Table.resize(keys);
            node.Tabulated = Tabulate(node);
        }
    }
    if (!Nodes.back().Tabulated) {
        Flatten(static_cast<std::uint32_t>(Nodes.size() - 1), RootPieces, true);
    }
}

bool TPlan::Tabulate(TNode& node) {
    std::unordered_map<std::string, std::uint32_t> interned;
    std::string text;
    std::vector<std::size_t> groups;
    std::uint64_t bytes = node.Table.size() * sizeof(std::uint32_t);
    auto giveUp = [&] {
        node.Table.clear();
        node.Table.shrink_to_fit();
        node.Domain.clear();
        node.Domain.shrink_to_fit();
        node.LongestResult = 0;
        return false;
    };
    for (std::uint64_t key = 0; key < node.Table.size(); ++key) {
        if (Cancelled()) {
            PlanAbandoned = true;
            return giveUp();
        }
        text.clear();
        for (const TPiece& piece : node.Content) {
            switch (piece.Kind) {
            case TPiece::Static:
                text.append(StaticChars, piece.Offset, piece.Length);
                break;
            case TPiece::Slot: {
                auto bit = static_cast<std::size_t>(
                    std::find(node.VarSlots.begin(), node.VarSlots.end(), piece.Offset) -
                    node.VarSlots.begin());
                text += (key >> bit & 1) != 0 ? '1' : '0';
                break;
            }
            case TPiece::Node: {
                auto which = static_cast<std::size_t>(
                    std::find(node.Children.begin(), node.Children.end(), piece.Offset) -
                    node.Children.begin());
                const TNode& child = Nodes[piece.Offset];
                std::uint64_t id = key / node.ChildStrides[which] % child.Domain.size();
                text += child.Domain[id];
                break;
            }
            }
        }
        text.resize(ReduceInPlace(text.data(), text.size()));
        auto [entry, added] =
            interned.try_emplace(text, static_cast<std::uint32_t>(node.Domain.size()));
        if (added) {
            // The text is kept twice: in the domain and as the interning key.
            bytes += 2 * (text.size() + sizeof(std::string));
            if (bytes > TabulationBytesLeft) {
                return giveUp();
            }
            node.Domain.push_back(text);
            node.LongestResult = std::max(node.LongestResult, text.size());
        }
        node.Table[key] = entry->second;
    }
    TabulationBytesLeft -= std::min(bytes, TabulationBytesLeft);
    return true;
}

void TPlan::Flatten(std::uint32_t nodeIndex, std::vector<TPiece>& pieces, bool top) const {
    const TNode& node = Nodes[nodeIndex];
    if (!top && node.Tabulated) {
        pieces.push_back({TPiece::Node, nodeIndex, 0});
        return;
    }
    if (!top) {
        pieces.push_back({TPiece::Static, ParenthesesOffset, 1});
    }
    for (const TPiece& piece : node.Content) {
        if (piece.Kind == TPiece::Node) {
            Flatten(piece.Offset, pieces, false);
        } else {
            pieces.push_back(piece);
        }
    }
    if (!top) {
        pieces.push_back({TPiece::Static, ParenthesesOffset + 1, 1});
    }
}

void TPlan::ComputeSlotDigits(std::uint64_t inner, TScratch& scratch) const {
    const std::size_t low = LowBits();
    auto digit = [&](std::int32_t i) -> std::uint8_t {
        auto index = static_cast<std::size_t>(i);
        return index < low ? static_cast<std::uint8_t>(inner >> index & 1)
                           : scratch.HighDigits[index - low];
    };
    for (std::size_t slot = 0; slot < SlotChars.size(); ++slot) {
        std::int32_t i = First[SlotChars[slot]];
        std::uint8_t d = digit(i);
        if (DigitVariables) {
            // A later variable that is itself a digit takes over what the earlier ones made.
            for (std::int32_t j = NextDigitVariable[d][static_cast<std::size_t>(i)]; j != None;
                 j = NextDigitVariable[d][static_cast<std::size_t>(i)]) {
                i = j;
                d = digit(i);
            }
        }
        scratch.SlotDigits[slot] = d;
    }
}

std::uint32_t TPlan::LookUp(const TNode& node, const TScratch& scratch) const {
    std::uint64_t key = 0;
    for (std::size_t bit = 0; bit < node.VarSlots.size(); ++bit) {
        key |= std::uint64_t{scratch.SlotDigits[node.VarSlots[bit]]} << bit;
    }
    for (std::size_t c = 0; c < node.Children.size(); ++c) {
        key += scratch.NodeResults[node.Children[c]] * node.ChildStrides[c];
    }
    return node.Table[key];
}

void TPlan::AppendPieces(const std::vector<TPiece>& pieces, const TScratch& scratch,
                         std::string& text) const {
    for (const TPiece& piece : pieces) {
        switch (piece.Kind) {
        case TPiece::Static:
            text.append(StaticChars, piece.Offset, piece.Length);
            break;
        case TPiece::Slot:
            text += static_cast<char>('0' + scratch.SlotDigits[piece.Offset]);
            break;
        case TPiece::Node:
            text += Nodes[piece.Offset].Domain[scratch.NodeResults[piece.Offset]];
            break;
        }
    }
}

std::string_view TPlan::RowResult(TScratch& scratch) const {
    std::string& text = scratch.Text;
    if (Direct) {
        text.assign(Expression);
        for (auto [position, slot] : Patches) {
            text[position] = static_cast<char>('0' + scratch.SlotDigits[slot]);
        }
        return std::string_view(text).substr(
            0, EvaluateInPlace(text.data(), text.size(), scratch.Groups));
    }
    for (std::size_t i = 0; i < Nodes.size(); ++i) {
        if (Nodes[i].Tabulated) {
            scratch.NodeResults[i] = LookUp(Nodes[i], scratch);
        }
    }
    const TNode& root = Nodes.back();
    if (root.Tabulated) {
        return root.Domain[scratch.NodeResults.back()];
    }
    text.clear();
    AppendPieces(RootPieces, scratch, text);
    return std::string_view(text).substr(0,
                                         EvaluateInPlace(text.data(), text.size(), scratch.Groups));
}

// The eight digits of each byte value, lowest bit first, as a combination writes them.
constexpr std::array<std::array<char, 8>, 256> ByteDigits = [] {
    std::array<std::array<char, 8>, 256> digits{};
    for (std::size_t value = 0; value < 256; ++value) {
        for (std::size_t bit = 0; bit < 8; ++bit) {
            digits[value][bit] = (value >> bit & 1) != 0 ? '1' : '0';
        }
    }
    return digits;
}();

bool TPlan::MakeBlock(std::uint64_t block, TRowBlock& out, TScratch& scratch,
                      std::size_t rowBytes) const {
    const std::size_t low = LowBits();
    const std::size_t n = Variables.size();
    scratch.HighDigits.assign(n - low, 0);
    for (std::size_t i = 0; i < n - low && i < 64; ++i) {
        scratch.HighDigits[i] = static_cast<std::uint8_t>(block >> i & 1);
    }
    scratch.SlotDigits.assign(SlotChars.size(), 0);
    scratch.NodeResults.assign(Nodes.size(), 0);
    std::string& prefix = scratch.Prefix;
    prefix.assign(n, '0');
    for (std::size_t i = low; i < n; ++i) {
        prefix[i] = static_cast<char>('0' + scratch.HighDigits[i - low]);
    }
    prefix += RowSeparator;

    // Without digits among the variables a slot's digit is one digit of the combination:
    // those in the block's high part are fixed for the block, the others are row bits.
    std::vector<std::pair<std::uint32_t, std::uint32_t>>& lowSlots = scratch.LowSlots;
    lowSlots.clear();
    if (!DigitVariables) {
        for (std::size_t slot = 0; slot < SlotChars.size(); ++slot) {
            auto i = static_cast<std::size_t>(First[SlotChars[slot]]);
            if (i < low) {
                lowSlots.emplace_back(static_cast<std::uint32_t>(slot),
                                      static_cast<std::uint32_t>(i));
            } else {
                scratch.SlotDigits[slot] = scratch.HighDigits[i - low];
            }
        }
    }

    const std::uint64_t rows = std::uint64_t{1} << low;
    out.Ends.clear();
    out.Ends.reserve(rows);
    std::string& bytes = out.Bytes;
    std::size_t used = 0;
    for (std::uint64_t inner = 0; inner < rows; ++inner) {
        if (Cancelled()) {
            return false;
        }
        if (DigitVariables) {
            ComputeSlotDigits(inner, scratch);
        } else {
            for (auto [slot, bit] : lowSlots) {
                scratch.SlotDigits[slot] = static_cast<std::uint8_t>(inner >> bit & 1);
            }
        }
        std::string_view result = RowResult(scratch);
        std::size_t length = prefix.size() + result.size() + 1;
        if (used + length > bytes.size()) {
            // Rows of one table are mostly of one length: the first row sizes the block. No
            // row is longer than rowBytes, which bounds the block.
            std::size_t most = rowBytes * static_cast<std::size_t>(rows);
            std::size_t wanted = inner == 0 ? length * rows + length * rows / 16 : bytes.size() * 2;
            bytes.resize(std::max(used + length, std::min(most, wanted)));
        }
        char* row = bytes.data() + used;
        std::memcpy(row, prefix.data(), prefix.size());
        for (std::size_t i = 0; i < low; i += 8) {
            std::memcpy(row + i, ByteDigits[inner >> i & 0xFF].data(),
                        std::min<std::size_t>(8, low - i));
        }
        std::memcpy(row + prefix.size(), result.data(), result.size());
        used += length;
        bytes[used - 1] = '\n';
        out.Ends.push_back(static_cast<std::uint32_t>(used - 1));
    }
    bytes.resize(used);
    if (bytes.capacity() > used + used / 8) {
        bytes.shrink_to_fit();
    }
    return true;
}

// What a worker keeps between the blocks of a compiled table: the rows of its last block,
// whose combinations and separators the next block mostly shares.
struct TCompiledScratch {
    std::string Rows;
    std::uint64_t Block = 0;
    std::vector<std::uint64_t> Words;
};

// The rows of a compiled table: the digits of whole words of rows at once, written into a
// copy of the block before, where only the combination's digits that differ are changed.
class TCompiledRows {
public:
    using TWorkerScratch = TCompiledScratch;
    TCompiledRows(TCompiledTable table, const std::atomic<bool>* cancel, bool bits)
        : Shared(std::make_shared<const TCompiledTable>(std::move(table))), Table(*Shared),
          Cancel(cancel), AsBits(bits && Table.VariableCount() < 64) {
        SetBlockBits(BlockBits);
    }
    // Every row is this long, its '\n' included.
    std::size_t RowWidth() const {
        return Table.VariableCount() + RowSeparator.size() + Table.ResultWidth() + 1;
    }
    std::uint64_t RowCost() const {
        return (AsBits ? 1 : RowWidth()) + Table.ProgramSize() / 64 + 1;
    }
    // Bits are small: their blocks may hold up to 2^20 rows, as long as the words of the
    // program's stack keep to a few megabytes.
    std::size_t MostBlockBits() const {
        if (!AsBits) {
            return BlockBits;
        }
        std::size_t bits = 20;
        while (bits > BlockBits &&
               Table.ScratchWords(std::size_t{1} << (bits - 6)) * 8 > (std::size_t{4} << 20)) {
            --bits;
        }
        return bits;
    }
    // Bytes that one row takes as handed over.
    std::uint64_t RowBytes() const {
        return AsBits ? std::max<std::uint64_t>(1, (Table.DigitCount() + 7) / 8) : RowWidth();
    }
    // Rows whose program costs less than copying them: one thread writes them faster than
    // several, which would only pass fresh memory between them.
    bool WritingBound() const { return Table.ProgramSize() < 64 * RowWidth(); }
    void SetBlockBits(std::size_t bits) { BlockBitCount = std::min(Table.VariableCount(), bits); }
    std::uint64_t BlockCount() const {
        std::size_t highBits = Table.VariableCount() - BlockBitCount;
        return highBits >= 64 ? std::numeric_limits<std::uint64_t>::max()
                              : std::uint64_t{1} << highBits;
    }
    bool MakeBlock(std::uint64_t block, TRowBlock& out, TCompiledScratch& scratch,
                   std::size_t /*rowBytes*/) const;

private:
    void StartRows(TCompiledScratch& scratch) const;

    std::shared_ptr<const TCompiledTable> Shared;
    const TCompiledTable& Table;
    const std::atomic<bool>* Cancel;
    bool AsBits;
    std::size_t BlockBitCount = 0;
};

void TCompiledRows::StartRows(TCompiledScratch& scratch) const {
    const std::size_t low = BlockBitCount;
    const std::size_t n = Table.VariableCount();
    const std::size_t width = RowWidth();
    const std::size_t rows = std::size_t{1} << low;
    std::string& bytes = scratch.Rows;
    bytes.assign(rows * width, '0');
    for (std::size_t r = 0; r < rows; ++r) {
        char* row = bytes.data() + r * width;
        for (std::size_t i = 0; i < low; i += 8) {
            std::memcpy(row + i, ByteDigits[r >> i & 0xFF].data(),
                        std::min<std::size_t>(8, low - i));
        }
        std::memcpy(row + n, RowSeparator.data(), RowSeparator.size());
        char* result = row + n + RowSeparator.size();
        for (std::size_t part = 0; part < Table.PartCount(); ++part) {
            if (part > 0) {
                *result++ = ';';
            }
            result += Table.PartLeavesDigit(part) ? 1 : 0;
        }
        row[width - 1] = '\n';
    }
    scratch.Block = 0;
    const std::size_t words = low > 6 ? std::size_t{1} << (low - 6) : 1;
    scratch.Words.assign(Table.ScratchWords(words), 0);
}

bool TCompiledRows::MakeBlock(std::uint64_t block, TRowBlock& out, TCompiledScratch& scratch,
                              std::size_t /*rowBytes*/) const {
    const std::size_t low = BlockBitCount;
    const std::size_t n = Table.VariableCount();
    const std::size_t width = RowWidth();
    const std::size_t rows = std::size_t{1} << low;
    const std::size_t words = low > 6 ? std::size_t{1} << (low - 6) : 1;
    if (AsBits) {
        scratch.Words.resize(Table.ScratchWords(words));
        if (!Table.Evaluate(block, low, scratch.Words.data(), Cancel)) {
            return false;
        }
        out.Bits.Table = Shared;
        out.Bits.First = block << low;
        out.Bits.Count = rows;
        out.Bits.WordCount = words;
        out.Bits.Words.assign(scratch.Words.begin(),
                              scratch.Words.begin() +
                                  static_cast<std::ptrdiff_t>(Table.DigitCount() * words));
        return true;
    }
    if (scratch.Rows.size() != rows * width) {
        StartRows(scratch);
    }
    char* bytes = scratch.Rows.data();
    for (std::uint64_t changed = scratch.Block ^ block; changed != 0; changed &= changed - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(changed));
        if (low + bit >= n) {
            break;
        }
        const char digit = (block >> bit & 1) != 0 ? '1' : '0';
        for (std::size_t r = 0; r < rows; ++r) {
            bytes[r * width + low + bit] = digit;
        }
    }
    scratch.Block = block;
    if (!Table.Evaluate(block, low, scratch.Words.data(), Cancel)) {
        return false;
    }
    std::size_t at = n + RowSeparator.size();
    std::size_t digit = 0;
    for (std::size_t part = 0; part < Table.PartCount(); ++part) {
        at += part > 0 ? 1 : 0;
        if (!Table.PartLeavesDigit(part)) {
            continue;
        }
        const std::uint64_t* values = scratch.Words.data() + digit * words;
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t value = values[w];
            char* row = bytes + w * 64 * width + at;
            const std::size_t count = std::min<std::size_t>(64, rows - w * 64);
            for (std::size_t j = 0; j < count; ++j) {
                row[j * width] = static_cast<char>('0' + (value >> j & 1));
            }
        }
        ++digit;
        ++at;
    }
    out.Bytes.assign(scratch.Rows);
    out.Ends.clear();
    out.Width = static_cast<std::uint32_t>(width);
    return true;
}

// The cores this process may run on (a CPU affinity mask may allow fewer than the machine
// has).
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// One worker's finished blocks, waiting to be handed over in order.
struct TLane {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TRowBlock> Ready;
    bool Finished = false;
};

} // namespace

std::uint64_t TableRowCount(std::size_t variableCount) {
    return variableCount >= 64 ? std::numeric_limits<std::uint64_t>::max()
                               : std::uint64_t{1} << variableCount;
}

std::string PowerOfTwoText(std::size_t n) {
    std::string digits = "1"; // least significant first
    for (std::size_t i = 0; i < n; ++i) {
        int carry = 0;
        for (char& d : digits) {
            int value = (d - '0') * 2 + carry;
            d = static_cast<char>('0' + value % 10);
            carry = value / 10;
        }
        if (carry != 0) {
            digits += static_cast<char>('0' + carry);
        }
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::uint64_t RowByteBound(std::string_view expression, std::string_view variables) {
    return std::uint64_t{variables.size()} + RowSeparator.size() + expression.size() + 1;
}

std::uint64_t PlannedRowByteBound(std::string_view expression, std::string_view variables) {
    if (std::optional<TCompiledTable> compiled = TCompiledTable::Compile(expression, variables)) {
        return TCompiledRows(std::move(*compiled), nullptr, false).RowWidth();
    }
    const TPlan plan(expression, variables, nullptr);
    return std::uint64_t{variables.size()} + RowSeparator.size() + plan.LongestResult(true) + 1;
}

std::size_t TBitRows::LineLength() const {
    return Table->VariableCount() + RowSeparator.size() + Table->ResultWidth();
}

void TBitRows::WriteLine(std::size_t i, char* out) const {
    const std::uint64_t row = First + i;
    const std::size_t n = Table->VariableCount();
    for (std::size_t k = 0; k < n; k += 8) {
        std::memcpy(out + k, ByteDigits[k < 64 ? row >> k & 0xFF : 0].data(),
                    std::min<std::size_t>(8, n - k));
    }
    std::memcpy(out + n, RowSeparator.data(), RowSeparator.size());
    Table->WriteResult(Words.data(), WordCount, i, out + n + RowSeparator.size());
}

std::string_view TRowBlock::Line(std::size_t i, std::string& scratch) const {
    if (!Bits.Table) {
        return Line(i);
    }
    scratch.resize(Bits.LineLength());
    Bits.WriteLine(i, scratch.data());
    return scratch;
}

void TRowBlock::AppendLines(std::size_t first, std::size_t last, std::string& out) const {
    if (!Bits.Table) {
        const std::size_t from = first == 0 ? 0 : End(first - 1) + 1;
        out.append(Bytes, from, End(last) + 1 - from);
        return;
    }
    const std::size_t length = Bits.LineLength();
    std::size_t at = out.size();
    out.resize(at + (last - first + 1) * (length + 1));
    for (std::size_t i = first; i <= last; ++i, at += length + 1) {
        Bits.WriteLine(i, out.data() + at);
        out[at + length] = '\n';
    }
}

namespace {

// Joins the workers however the consumer leaves, after telling them to stop.
struct TWorkers {
    std::vector<TLane>& Lanes;
    std::atomic<bool>& Stop;
    std::vector<std::thread> Threads;
    void StopAll() {
        Stop.store(true);
        for (TLane& lane : Lanes) {
            std::lock_guard lock(lane.Mutex);
            lane.Changed.notify_all();
        }
    }
    ~TWorkers() {
        StopAll();
        for (std::thread& thread : Threads) {
            thread.join();
        }
    }
};

template <class TMaker>
bool MakeRowsInParallel(TMaker& plan, unsigned threads, std::size_t blockBytes,
                        const TTableOptions& options, const std::function<void(TRowBlock&&)>& hand,
                        TTableSummary& summary);

// Makes the rows of a plan on the threads that the pending-bytes bound allows, counting in
// `summary` the rows handed over.
template <class TMaker>
void MakeRows(TMaker& plan, std::uint64_t rowBytes, const TTableOptions& options,
              const std::function<void(TRowBlock&&)>& deliver, TTableSummary& summary) {
    auto cancelled = [&] {
        return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
    };
    const std::uint64_t budget = std::max<std::uint64_t>(options.PendingBytes, 1);
    // Blocks that are rewritten after they are made are worth the threads.
    unsigned threads = options.Threads != 0                      ? options.Threads
                       : plan.WritingBound() && !options.Reshape ? 1
                                                                 : UsableCores();
    // Blocks that can exist at once: each worker's waiting ones and the one it makes, and
    // the one being handed over.
    auto blocksAlive = [&](unsigned t) -> std::uint64_t {
        return (t <= 1 ? 1 : std::uint64_t{t} * (LaneDepth + 1) + 1) *
               std::max<std::uint64_t>(options.ReshapeGrowth, 1);
    };
    while (threads > 1 && rowBytes * blocksAlive(threads) > budget) {
        --threads;
    }
    // Blocks are small enough in bytes for the bound, and in work for the first rows to
    // come soon.
    const std::uint64_t rowCost = std::max<std::uint64_t>(plan.RowCost(), 1);
    std::size_t bits = plan.MostBlockBits();
    while (bits > 0 &&
           ((rowBytes << bits) * blocksAlive(threads) > budget || (rowCost << bits) > BlockWork)) {
        --bits;
    }
    plan.SetBlockBits(bits);
    const std::uint64_t blocks = plan.BlockCount();
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
    auto hand = [&](TRowBlock&& block) {
        std::uint64_t count = block.Count();
        deliver(std::move(block));
        summary.Rows = summary.Rows > std::numeric_limits<std::uint64_t>::max() - count
                           ? std::numeric_limits<std::uint64_t>::max()
                           : summary.Rows + count;
    };
    const auto blockBytes = static_cast<std::size_t>(rowBytes);

    if (threads > 1 && MakeRowsInParallel(plan, threads, blockBytes, options, hand, summary)) {
        return;
    }
    typename TMaker::TWorkerScratch scratch;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        TRowBlock block;
        if (!plan.MakeBlock(b, block, scratch, blockBytes)) {
            break;
        }
        if (options.Reshape && !block.Bits.Table) {
            options.Reshape(block);
        }
        hand(std::move(block));
        if (b == std::numeric_limits<std::uint64_t>::max() - 1) {
            break;
        }
    }
    summary.End = cancelled() ? TTableEnd::Cancelled : TTableEnd::Complete;
}

// The rows made by `threads` workers, each block handed over in order on the calling thread.
// False, with nothing handed over, when the threads cannot be had.
template <class TMaker>
bool MakeRowsInParallel(TMaker& plan, unsigned threads, std::size_t blockBytes,
                        const TTableOptions& options, const std::function<void(TRowBlock&&)>& hand,
                        TTableSummary& summary) {
    auto cancelled = [&] {
        return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
    };
    const std::uint64_t blocks = plan.BlockCount();
    std::vector<TLane> lanes(threads);
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfMemory{false};
    TWorkers workers{lanes, stop, {}};
    workers.Threads.reserve(threads);
    try {
        for (unsigned w = 0; w < threads; ++w) {
            workers.Threads.emplace_back([&, w] {
                TLane& lane = lanes[w];
                try {
                    typename TMaker::TWorkerScratch scratch;
                    for (std::uint64_t b = w; b < blocks && !stop.load(std::memory_order_relaxed);
                         b += threads) {
                        TRowBlock block;
                        if (!plan.MakeBlock(b, block, scratch, blockBytes)) {
                            break;
                        }
                        if (options.Reshape && !block.Bits.Table) {
                            options.Reshape(block);
                        }
                        std::unique_lock lock(lane.Mutex);
                        lane.Changed.wait(lock, [&] {
                            return lane.Ready.size() < LaneDepth ||
                                   stop.load(std::memory_order_relaxed);
                        });
                        lane.Ready.push_back(std::move(block));
                        lane.Changed.notify_all();
                        if (b > std::numeric_limits<std::uint64_t>::max() - threads) {
                            break;
                        }
                    }
                } catch (const std::bad_alloc&) {
                    outOfMemory = true;
                }
                std::lock_guard lock(lane.Mutex);
                lane.Finished = true;
                lane.Changed.notify_all();
            });
        }
    } catch (const std::system_error&) {
        // The system gives no more threads; nothing was handed over yet, and the calling
        // thread makes the table alone.
        return false;
    }
    bool complete = true;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        TLane& lane = lanes[b % threads];
        TRowBlock block;
        {
            std::unique_lock lock(lane.Mutex);
            // Cancel is nobody's notification: look at it now and then while waiting.
            while (lane.Ready.empty() && !lane.Finished && !cancelled()) {
                lane.Changed.wait_for(lock, std::chrono::milliseconds(5));
            }
            if (lane.Ready.empty()) {
                complete = false;
                break;
            }
            block = std::move(lane.Ready.front());
            lane.Ready.pop_front();
            lane.Changed.notify_all();
        }
        if (cancelled()) {
            complete = false;
            break;
        }
        hand(std::move(block));
        if (b == std::numeric_limits<std::uint64_t>::max() - 1) {
            break;
        }
    }
    workers.StopAll();
    summary.End = outOfMemory   ? TTableEnd::OutOfMemory
                  : cancelled() ? TTableEnd::Cancelled
                  : complete    ? TTableEnd::Complete
                                : TTableEnd::Cancelled;
    return true;
}

} // namespace

TTableSummary ProduceTable(std::string_view expression, std::string_view variables,
                           const TTableOptions& options,
                           const std::function<void(TRowBlock&&)>& deliver) {
    TTableSummary summary;
    const std::uint64_t rows = TableRowCount(variables.size());
    if (options.RowLimit != 0 && rows > options.RowLimit) {
        summary.End = TTableEnd::TooLarge;
        return summary;
    }
    // A row alone must leave a block's 32-bit offsets room; a table with a ByteLimit is
    // judged by what its rows take as stored.
    auto tooLarge = [&](std::uint64_t rowBytes, long double storedPerRow) {
        return rowBytes >= (std::uint64_t{1} << 31) ||
               (options.ByteLimit != 0 && static_cast<long double>(rows) * storedPerRow >
                                              static_cast<long double>(options.ByteLimit));
    };
    try {
        if (std::optional<TCompiledTable> compiled =
                TCompiledTable::Compile(expression, variables)) {
            const long double bitBytes = static_cast<long double>(compiled->DigitCount()) / 8;
            TCompiledRows maker(std::move(*compiled), options.Cancel, options.Bits);
            const std::uint64_t rowBytes = maker.RowWidth();
            if (tooLarge(rowBytes, options.Bits ? bitBytes : rowBytes)) {
                summary.End = TTableEnd::TooLarge;
                return summary;
            }
            MakeRows(maker, maker.RowBytes(), options, deliver, summary);
            return summary;
        }
        TPlan plan(expression, variables, options.Cancel);
        if (plan.Abandoned() ||
            (options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed))) {
            summary.End = TTableEnd::Cancelled;
            return summary;
        }
        const std::uint64_t rowBytes = std::uint64_t{variables.size()} + RowSeparator.size() +
                                       plan.LongestResult(options.ByteLimit != 0) + 1;
        if (tooLarge(rowBytes, static_cast<long double>(rowBytes + sizeof(std::uint32_t)))) {
            summary.End = TTableEnd::TooLarge;
            return summary;
        }
        MakeRows(plan, rowBytes, options, deliver, summary);
    } catch (const std::bad_alloc&) {
        summary.End = TTableEnd::OutOfMemory;
    }
    return summary;
}
