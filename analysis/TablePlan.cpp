// The plan of a table that does not compile. Substitution keeps, for each character of the
// expression that is a variable, the digit it ends as; the parenthesised groups then become
// nodes, and a node whose inputs (its own variables, the results of the groups inside it) take
// few enough values gets its results tabulated in advance, so that most rows cost a few table
// look-ups. What cannot be tabulated is evaluated as text. The plan also bounds what a row can
// grow to, for the size bound and for block sizes: ';'-separated parts reduce on their own,
// and a part whose shape always leaves one digit, or whose inputs take few enough values to
// be tried, is bounded exactly.
#include "analysis/internal/TablePlan.h"

#include "analysis/Evaluator.h"
#include "analysis/internal/TableRows.h"

#include <cstring>
#include <unordered_map>

namespace Analizator {

namespace {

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
// What the nodes of the groups may take while they are built and kept; a text whose groups
// would take more is evaluated whole, row by row.
constexpr std::uint64_t NodeBytes = std::uint64_t{32} << 20;
constexpr std::int32_t None = -1;

// Appends the text a piece stands for: its static characters in `chars`, the digit
// `slotDigit` gives its slot (a character), or the result `nodeResult` gives its node.
template <typename TSlotDigit, typename TNodeResult>
inline void AppendPiece(const TPiece& piece, std::string_view chars, TSlotDigit slotDigit,
                        TNodeResult nodeResult, std::string& text) {
    switch (piece.Kind()) {
    case TPiece::Static:
        text.append(chars, piece.CharsStart(), piece.CharsLength());
        break;
    case TPiece::Slot:
        text += slotDigit(piece.SlotIndex());
        break;
    case TPiece::Node:
        text += nodeResult(piece.NodeIndex());
        break;
    }
}

} // namespace

TPlan::TPlan(std::string_view expression, std::string_view variables,
             const std::atomic<bool>* cancel)
    : Expression(expression), Variables(variables), Cancel(cancel),
      TabulationBytesLeft(TabulationBytes) {
    SetBlockBits(BlockBits);
    FirstPlaceOfChar.fill(None);
    SlotOfChar.fill(None);
    for (std::size_t i = Variables.size(); i-- > 0;) {
        FirstPlaceOfChar[static_cast<unsigned char>(Variables[i])] = static_cast<std::int32_t>(i);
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
    for (char c : Expression) {
        auto byte = static_cast<unsigned char>(c);
        if (FirstPlaceOfChar[byte] == None) {
            continue;
        }
        ++Occurrences;
        if (SlotOfChar[byte] == None) {
            SlotOfChar[byte] = static_cast<std::int32_t>(SlotChar.size());
            SlotChar.push_back(byte);
        }
    }
    // Patching costs four bytes an occurrence and pays where they are a small share of the
    // text; translating every character is as quick where they are many.
    PatchesExpression = Occurrences <= Expression.size() / 8;
    if (PatchesExpression) {
        Substitutions.reserve(Occurrences);
        for (std::size_t i = 0; i < Expression.size(); ++i) {
            if (SlotOfChar[static_cast<unsigned char>(Expression[i])] != None) {
                Substitutions.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    std::uint64_t rows = TableRowCount(Variables.size());
    // Small tables are not worth nodes, nor are texts whose groups would take more than the
    // plan may keep for them.
    if (!ParenthesesVary() && rows >= 64 && NodesFit()) {
        BuildNodes(rows);
        // With nothing tabulated, copying the expression and patching it is the cheaper way
        // to the same text.
        SubstitutesWholeExpression = std::none_of(Nodes.begin(), Nodes.end(),
                                                  [](const TNode& node) { return node.Tabulated; });
        if (!SubstitutesWholeExpression) {
            Substitutions.clear();
            Substitutions.shrink_to_fit();
        } else {
            Nodes.clear();
            Nodes.shrink_to_fit();
            RootPieces.clear();
            RootPieces.shrink_to_fit();
        }
    }
}

bool TPlan::NodesFit() const {
    // Every slot, group and run of static characters is a piece, kept in its node's content
    // and again among the root's pieces, each vector up to twice the size it needs while it
    // grows; a node is kept once and moved once as the nodes grow.
    const auto groups =
        static_cast<std::uint64_t>(std::count(Expression.begin(), Expression.end(), '('));
    const std::uint64_t pieces = 2 * std::uint64_t{Occurrences} + 3 * groups + 1;
    const std::uint64_t bytes =
        Expression.size() + 4 * pieces * sizeof(TPiece) + (groups + 1) * (2 * sizeof(TNode) + 64);
    return bytes <= NodeBytes;
}

bool TPlan::ParenthesesVary() const {
    return SlotOfChar['('] != None || SlotOfChar[')'] != None;
}

template <typename TVisit> bool TPlan::ForEachPiece(const TPartSpan& part, TVisit visit) const {
    if (SubstitutesWholeExpression) {
        std::uint32_t run = part.From;
        for (std::uint32_t i = part.From; i < part.To; ++i) {
            auto slot = SlotOfChar[static_cast<unsigned char>(Expression[i])];
            if (slot == None) {
                continue;
            }
            if ((i > run && !visit(TPiece::OfChars(run, i - run))) ||
                !visit(TPiece::OfSlot(static_cast<std::uint32_t>(slot)))) {
                return false;
            }
            run = i + 1;
        }
        return part.To <= run || visit(TPiece::OfChars(run, part.To - run));
    }
    for (std::size_t k = part.Begin; k < part.End; ++k) {
        const TPiece& piece = RootPieces[k];
        if (piece.Kind() != TPiece::Static) {
            if (!visit(piece)) {
                return false;
            }
            continue;
        }
        std::uint32_t start = k == part.Begin ? part.From : piece.CharsStart();
        std::uint32_t end = k + 1 == part.End ? part.To : piece.CharsStart() + piece.CharsLength();
        if (end > start && !visit(TPiece::OfChars(start, end - start))) {
            return false;
        }
    }
    return true;
}

std::size_t TPlan::LongestResult(bool tryInputs) const {
    // Evaluation never lengthens a text, so a row's result is at most as long as the text
    // it evaluates.
    if (!Nodes.empty() && Nodes.back().Tabulated) {
        return Nodes.back().LongestResult;
    }
    if (SubstitutesWholeExpression && ParenthesesVary()) {
        return Expression.size();
    }
    std::uint64_t work = tryInputs ? BoundingWork : 0;
    // A ';' outside parentheses parts the text: no rule reaches across it, and the groups on
    // either side are resolved on their own, so the parts' results stand side by side. The
    // parts are walked where they stand: pieces made for a long text would take many times
    // its bytes.
    std::size_t longest = 0;
    std::size_t separators = 0;
    int depth = 0;
    auto see = [&](char c) {
        if (c == '(') {
            ++depth;
        } else if (c == ')' && depth > 0) {
            --depth;
        }
        return c == ';' && depth == 0;
    };
    TPartSpan part;
    if (SubstitutesWholeExpression) {
        const auto size = static_cast<std::uint32_t>(Expression.size());
        for (std::uint32_t i = 0; i < size; ++i) {
            auto c = static_cast<unsigned char>(Expression[i]);
            if (SlotOfChar[c] == None && see(static_cast<char>(c))) {
                part.To = i;
                longest += LongestOfPart(part, work);
                ++separators;
                part.From = i + 1;
            }
        }
        part.To = size;
        return longest + LongestOfPart(part, work) + separators;
    }
    for (std::size_t k = 0; k < RootPieces.size(); ++k) {
        const TPiece& piece = RootPieces[k];
        if (piece.Kind() != TPiece::Static) {
            continue;
        }
        const std::uint32_t end = piece.CharsStart() + piece.CharsLength();
        for (std::uint32_t i = piece.CharsStart(); i < end; ++i) {
            if (see(StaticChars[i])) {
                part.End = k + 1;
                part.To = i;
                longest += LongestOfPart(part, work);
                ++separators;
                part.Begin = k;
                part.From = i + 1;
            }
        }
    }
    part.End = RootPieces.size();
    if (part.End > part.Begin && RootPieces.back().Kind() == TPiece::Static) {
        part.To = RootPieces.back().CharsStart() + RootPieces.back().CharsLength();
    }
    return longest + LongestOfPart(part, work) + separators;
}

bool TPlan::OneDigitAlways(const TPartSpan& part) const {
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
    const std::string_view chars = PartChars();
    const bool shaped = ForEachPiece(part, [&](const TPiece& piece) {
        if (piece.Kind() == TPiece::Static) {
            for (std::uint32_t i = 0; i < piece.CharsLength(); ++i) {
                if (!see(chars[piece.CharsStart() + i])) {
                    return false;
                }
            }
        } else if (piece.Kind() == TPiece::Slot) {
            operand();
        } else {
            const TNode& node = Nodes[piece.NodeIndex()];
            if (!std::all_of(
                    node.Results.begin(), node.Results.end(),
                    [](const std::string& result) { return result == "0" || result == "1"; })) {
                return false;
            }
            operand();
        }
        return true;
    });
    return shaped && afterOperand && open == 0;
}

std::size_t TPlan::MostBlockBits() const {
    return BlockBits;
}

std::uint64_t TPlan::RowCost() const {
    if (SubstitutesWholeExpression) {
        return Expression.size() + Occurrences;
    }
    std::uint64_t cost = Nodes.size();
    for (const TPiece& piece : RootPieces) {
        cost += piece.Kind() == TPiece::Static ? piece.CharsLength()
                : piece.Kind() == TPiece::Slot ? 1
                                               : Nodes[piece.NodeIndex()].LongestResult;
    }
    return cost;
}

std::size_t TPlan::LongestOfPart(const TPartSpan& part, std::uint64_t& work) const {
    if (OneDigitAlways(part)) {
        return 1;
    }
    std::size_t length = 0;
    bool empty = true;
    // Each slot's bit in the key, in the order of first appearance.
    std::vector<std::int32_t> bitOfSlot(SlotChar.size(), None);
    std::size_t slotCount = 0;
    std::uint64_t keys = 1;
    ForEachPiece(part, [&](const TPiece& piece) {
        empty = false;
        switch (piece.Kind()) {
        case TPiece::Static:
            length += piece.CharsLength();
            break;
        case TPiece::Slot:
            ++length;
            if (bitOfSlot[piece.SlotIndex()] == None) {
                bitOfSlot[piece.SlotIndex()] = static_cast<std::int32_t>(slotCount++);
                keys = std::min(keys * 2, TabulationLimit + 1);
            }
            break;
        case TPiece::Node:
            length += Nodes[piece.NodeIndex()].LongestResult;
            keys =
                std::min(keys * std::max<std::uint64_t>(Nodes[piece.NodeIndex()].Results.size(), 1),
                         TabulationLimit + 1);
            break;
        }
        return true;
    });
    if (empty) {
        return 0;
    }
    if (keys > TabulationLimit || keys * (length + EvaluationOverhead) > work) {
        return length;
    }
    work -= keys * (length + EvaluationOverhead);
    const std::string_view chars = PartChars();
    std::size_t longest = 0;
    std::string text;
    std::vector<std::size_t> groups;
    for (std::uint64_t key = 0; key < keys; ++key) {
        if (Cancelled()) {
            return length;
        }
        text.clear();
        std::uint64_t rest = key >> slotCount;
        // The nodes' results are the key's digits past the slots', in mixed radix.
        auto slotDigit = [&](std::uint32_t slot) {
            return (key >> bitOfSlot[slot] & 1) != 0 ? '1' : '0';
        };
        auto nodeResult = [&](std::uint32_t index) -> const std::string& {
            const TNode& node = Nodes[index];
            const std::string& result = node.Results[rest % node.Results.size()];
            rest /= node.Results.size();
            return result;
        };
        ForEachPiece(part, [&](const TPiece& piece) {
            AppendPiece(piece, chars, slotDigit, nodeResult, text);
            return true;
        });
        longest = std::max(longest, EvaluateInPlace(text.data(), text.size(), groups));
    }
    return longest;
}

std::uint64_t TPlan::BlockCount() const {
    return TableRowCount(Variables.size() - LowBits());
}

void TPlan::BuildNodes(std::uint64_t rows) {
    // Contexts of the parentheses still open, the whole text at the bottom.
    std::vector<TNode> open(1);
    auto addStatic = [&](TNode& node, char c) {
        if (!node.Content.empty() && node.Content.back().Kind() == TPiece::Static &&
            node.Content.back().CharsStart() + node.Content.back().CharsLength() ==
                StaticChars.size()) {
            node.Content.back().ExtendChars();
        } else {
            node.Content.push_back(
                TPiece::OfChars(static_cast<std::uint32_t>(StaticChars.size()), 1));
        }
        StaticChars += c;
    };
    auto addNode = [&](TNode& parent, TNode&& child) {
        auto index = static_cast<std::uint32_t>(Nodes.size());
        Nodes.push_back(std::move(child));
        parent.Content.push_back(TPiece::OfNode(index));
    };
    for (char c : Expression) {
        auto slot = SlotOfChar[static_cast<unsigned char>(c)];
        if (slot != None) {
            open.back().Content.push_back(TPiece::OfSlot(static_cast<std::uint32_t>(slot)));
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
            if (piece.Kind() == TPiece::Static) {
                for (std::uint32_t i = 0; i < piece.CharsLength(); ++i) {
                    addStatic(open.back(), StaticChars[piece.CharsStart() + i]);
                }
            } else {
                open.back().Content.push_back(piece);
            }
        }
    }
    Nodes.push_back(std::move(open.back()));
    ParenthesesStart = static_cast<std::uint32_t>(StaticChars.size());
    StaticChars += "()";

    // Nodes stand in the order they were closed: children before their parents.
    for (TNode& node : Nodes) {
        if (PlanAbandoned) {
            return;
        }
        std::vector<bool> seen(SlotChar.size(), false);
        std::uint64_t keys = 1;
        bool childrenTabulated = true;
        for (const TPiece& piece : node.Content) {
            if (piece.Kind() == TPiece::Slot && !seen[piece.SlotIndex()]) {
                seen[piece.SlotIndex()] = true;
                node.KeySlots.push_back(piece.SlotIndex());
            }
        }
        keys = node.KeySlots.size() >= 63 ? TabulationLimit + 1
                                          : std::uint64_t{1} << node.KeySlots.size();
        for (const TPiece& piece : node.Content) {
            if (piece.Kind() != TPiece::Node) {
                continue;
            }
            const TNode& child = Nodes[piece.NodeIndex()];
            node.Children.push_back(piece.NodeIndex());
            node.ChildStrides.push_back(keys);
            childrenTabulated = childrenTabulated && child.Tabulated;
            keys = std::min(keys * std::max<std::uint64_t>(child.Results.size(), 1),
                            TabulationLimit + 1);
        }
        if (childrenTabulated && keys <= TabulationLimit && keys <= rows &&
            keys * sizeof(std::uint32_t) <= TabulationBytesLeft) {
            node.ResultOfKey.resize(keys);
            node.Tabulated = Tabulate(node);
        }
    }
    if (!Nodes.back().Tabulated) {
        Flatten(static_cast<std::uint32_t>(Nodes.size() - 1), RootPieces);
    }
}

bool TPlan::Tabulate(TNode& node) {
    std::unordered_map<std::string, std::uint32_t> interned;
    std::string text;
    std::vector<std::size_t> groups;
    std::uint64_t bytes = node.ResultOfKey.size() * sizeof(std::uint32_t);
    auto giveUp = [&] {
        node.ResultOfKey.clear();
        node.ResultOfKey.shrink_to_fit();
        node.Results.clear();
        node.Results.shrink_to_fit();
        node.LongestResult = 0;
        return false;
    };
    for (std::uint64_t key = 0; key < node.ResultOfKey.size(); ++key) {
        if (Cancelled()) {
            PlanAbandoned = true;
            return giveUp();
        }
        text.clear();
        auto slotDigit = [&](std::uint32_t slot) {
            auto bit = static_cast<std::size_t>(
                std::find(node.KeySlots.begin(), node.KeySlots.end(), slot) -
                node.KeySlots.begin());
            return (key >> bit & 1) != 0 ? '1' : '0';
        };
        auto nodeResult = [&](std::uint32_t index) -> const std::string& {
            auto which = static_cast<std::size_t>(
                std::find(node.Children.begin(), node.Children.end(), index) -
                node.Children.begin());
            const TNode& child = Nodes[index];
            return child.Results[key / node.ChildStrides[which] % child.Results.size()];
        };
        for (const TPiece& piece : node.Content) {
            AppendPiece(piece, StaticChars, slotDigit, nodeResult, text);
        }
        text.resize(ReduceInPlace(text.data(), text.size()));
        auto [entry, added] =
            interned.try_emplace(text, static_cast<std::uint32_t>(node.Results.size()));
        if (added) {
            // The text is kept twice: in the domain and as the interning key.
            bytes += 2 * (text.size() + sizeof(std::string));
            if (bytes > TabulationBytesLeft) {
                return giveUp();
            }
            node.Results.push_back(text);
            node.LongestResult = std::max(node.LongestResult, text.size());
        }
        node.ResultOfKey[key] = entry->second;
    }
    TabulationBytesLeft -= std::min(bytes, TabulationBytesLeft);
    return true;
}

void TPlan::Flatten(std::uint32_t nodeIndex, std::vector<TPiece>& pieces) const {
    // A stack of its own rather than recursion: groups may nest as deep as the text is long.
    struct TOpen {
        std::uint32_t Node;
        std::size_t Next;
    };
    std::vector<TOpen> open{{nodeIndex, 0}};
    while (!open.empty()) {
        TOpen& top = open.back();
        const TNode& node = Nodes[top.Node];
        if (top.Next == node.Content.size()) {
            open.pop_back();
            if (!open.empty()) {
                pieces.push_back(TPiece::OfChars(ParenthesesStart + 1, 1));
            }
            continue;
        }
        const TPiece& piece = node.Content[top.Next++];
        if (piece.Kind() != TPiece::Node) {
            pieces.push_back(piece);
        } else if (Nodes[piece.NodeIndex()].Tabulated) {
            pieces.push_back(piece);
        } else {
            pieces.push_back(TPiece::OfChars(ParenthesesStart, 1));
            open.push_back({piece.NodeIndex(), 0});
        }
    }
}

void TPlan::ComputeSlotDigits(std::uint64_t inner, TWorkerScratch& scratch) const {
    const std::size_t low = LowBits();
    auto digit = [&](std::int32_t i) -> std::uint8_t {
        auto index = static_cast<std::size_t>(i);
        return index < low ? static_cast<std::uint8_t>(inner >> index & 1)
                           : scratch.HighDigits[index - low];
    };
    for (std::size_t slot = 0; slot < SlotChar.size(); ++slot) {
        std::int32_t i = FirstPlaceOfChar[SlotChar[slot]];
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

std::uint32_t TPlan::LookUp(const TNode& node, const TWorkerScratch& scratch) const {
    std::uint64_t key = 0;
    for (std::size_t bit = 0; bit < node.KeySlots.size(); ++bit) {
        key |= std::uint64_t{scratch.SlotDigits[node.KeySlots[bit]]} << bit;
    }
    for (std::size_t c = 0; c < node.Children.size(); ++c) {
        key += scratch.NodeResults[node.Children[c]] * node.ChildStrides[c];
    }
    return node.ResultOfKey[key];
}

void TPlan::AppendPieces(const std::vector<TPiece>& pieces, const TWorkerScratch& scratch,
                         std::string& text) const {
    auto slotDigit = [&](std::uint32_t slot) {
        return static_cast<char>('0' + scratch.SlotDigits[slot]);
    };
    auto nodeResult = [&](std::uint32_t index) -> const std::string& {
        return Nodes[index].Results[scratch.NodeResults[index]];
    };
    for (const TPiece& piece : pieces) {
        AppendPiece(piece, StaticChars, slotDigit, nodeResult, text);
    }
}

std::string_view TPlan::RowResult(TWorkerScratch& scratch) const {
    std::string& text = scratch.Text;
    if (SubstitutesWholeExpression) {
        for (std::size_t slot = 0; slot < SlotChar.size(); ++slot) {
            scratch.DigitOfChar[SlotChar[slot]] = static_cast<char>('0' + scratch.SlotDigits[slot]);
        }
        if (PatchesExpression) {
            text.assign(Expression);
            for (std::uint32_t position : Substitutions) {
                text[position] = scratch.DigitOfChar[static_cast<unsigned char>(text[position])];
            }
        } else {
            text.resize(Expression.size());
            for (std::size_t i = 0; i < Expression.size(); ++i) {
                text[i] = scratch.DigitOfChar[static_cast<unsigned char>(Expression[i])];
            }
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
        return root.Results[scratch.NodeResults.back()];
    }
    text.clear();
    AppendPieces(RootPieces, scratch, text);
    return std::string_view(text).substr(0,
                                         EvaluateInPlace(text.data(), text.size(), scratch.Groups));
}

bool TPlan::MakeBlock(std::uint64_t block, TRowBlock& out, TWorkerScratch& scratch,
                      std::size_t rowBytes) const {
    const std::size_t low = LowBits();
    const std::size_t n = Variables.size();
    scratch.HighDigits.assign(n - low, 0);
    for (std::size_t i = 0; i < n - low && i < 64; ++i) {
        scratch.HighDigits[i] = static_cast<std::uint8_t>(block >> i & 1);
    }
    scratch.SlotDigits.assign(SlotChar.size(), 0);
    for (std::size_t c = 0; c < scratch.DigitOfChar.size(); ++c) {
        scratch.DigitOfChar[c] = static_cast<char>(c);
    }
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
        for (std::size_t slot = 0; slot < SlotChar.size(); ++slot) {
            auto i = static_cast<std::size_t>(FirstPlaceOfChar[SlotChar[slot]]);
            if (i < low) {
                lowSlots.emplace_back(static_cast<std::uint32_t>(slot),
                                      static_cast<std::uint32_t>(i));
            } else {
                scratch.SlotDigits[slot] = scratch.HighDigits[i - low];
            }
        }
    }

    const std::uint64_t rows = std::uint64_t{1} << low;
    // Made in strings of their own, which the compiler knows to start empty and to share no
    // memory with the scratch.
    std::string bytes;
    std::vector<std::uint32_t> ends;
    ends.reserve(rows);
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
        WriteCombinationDigits(inner, low, row);
        std::memcpy(row + prefix.size(), result.data(), result.size());
        used += length;
        bytes[used - 1] = '\n';
        ends.push_back(static_cast<std::uint32_t>(used - 1));
    }
    bytes.resize(used);
    if (bytes.capacity() > used + used / 8) {
        bytes.shrink_to_fit();
    }
    out = TRowBlock::Lines(std::move(bytes), std::move(ends));
    return true;
}

} // namespace Analizator
