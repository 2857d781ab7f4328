// The plan of a table that does not compile: made once per table, it turns each row into text
// and evaluates it, looking up the results of parenthesised groups it tabulated, and bounds
// how long a row's result can grow. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/Table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Analizator {

// A slot is one distinct variable character of the expression, numbered in the order of its
// first appearance there; every row gives each slot one digit.

// A run of the text to evaluate: characters that no row changes, a slot's digit, or the
// result of a tabulated node. Each kind is read through the accessors named for it.
class TPiece {
public:
    enum TKind : std::uint8_t { Static, Slot, Node };

    // The characters [start, start + length) of the text the piece belongs to (TPlan's static
    // characters, or the expression for a plan without nodes).
    static TPiece OfChars(std::uint32_t start, std::uint32_t length) {
        return TPiece(Static, start, length);
    }
    // The digit of slot `slot`.
    static TPiece OfSlot(std::uint32_t slot) { return TPiece(Slot, slot, 0); }
    // The result of node `node`, an index into TPlan's nodes.
    static TPiece OfNode(std::uint32_t node) { return TPiece(Node, node, 0); }

    TKind Kind() const { return PieceKind; }
    std::uint32_t CharsStart() const { return Index; }
    std::uint32_t CharsLength() const { return Length; }
    // Takes in the character after the last one.
    void ExtendChars() { ++Length; }
    std::uint32_t SlotIndex() const { return Index; }
    std::uint32_t NodeIndex() const { return Index; }

private:
    TPiece(TKind kind, std::uint32_t index, std::uint32_t length)
        : PieceKind(kind), Index(index), Length(length) {}

    // Kept in 12 bytes: the pieces of the whole text are read for every row.
    TKind PieceKind;
    std::uint32_t Index;
    std::uint32_t Length;
};

// A parenthesised group, or the whole text: its content with the groups inside it as nodes.
// A tabulated node finds its result by a key made of its slots' digits (one bit each) and its
// child nodes' results (each an index into the child's results, times the child's stride).
struct TNode {
    std::vector<TPiece> Content;
    // The distinct slots directly inside, key bit i for KeySlots[i].
    std::vector<std::uint32_t> KeySlots;
    std::vector<std::uint32_t> Children;
    std::vector<std::uint64_t> ChildStrides;
    bool Tabulated = false;
    // For each key, the index of its result in Results.
    std::vector<std::uint32_t> ResultOfKey;
    // The distinct result texts.
    std::vector<std::string> Results;
    std::size_t LongestResult = 0;
};

// The plan of the expression over the variable list, both of which must outlive it; it makes
// the same rows as substituting and evaluating every combination. Tables of fewer than 64 rows, or
// whose parentheses are variables, are made by substituting the whole expression; otherwise the
// groups are nodes, and where no node could be tabulated the plan drops them again.
class TPlan {
public:
    // What one thread needs while it makes rows from the plan.
    struct TWorkerScratch {
        std::vector<std::uint8_t> HighDigits;
        std::vector<std::uint8_t> SlotDigits;
        std::vector<std::uint32_t> NodeResults;
        // Each slot character's digit for the row, as a character; every other character itself.
        std::array<char, 256> DigitOfChar{};
        std::string Text;
        std::vector<std::size_t> Groups;
        std::string Prefix;
        // For each slot whose variable is among the block's low digits: the slot, and the place
        // of its digit there.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> LowSlots;
    };
    // Rewriting text is always worth the threads.
    bool WritingBound() const { return false; }
    std::size_t MostBlockBits() const;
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
    // Rows per block are 2^bits, no more than the variables give.
    void SetBlockBits(std::size_t bits) { BlockBitCount = std::min(Variables.size(), bits); }
    std::size_t LowBits() const { return BlockBitCount; }
    std::uint64_t BlockCount() const;
    // Fills `out` with the rows of one block, none longer than `rowBytes` with its '\n';
    // false, with `out` incomplete, when cancelled.
    bool MakeBlock(std::uint64_t block, TRowBlock& out, TWorkerScratch& scratch,
                   std::size_t rowBytes) const;

private:
    bool Cancelled() const { return Cancel != nullptr && Cancel->load(std::memory_order_relaxed); }
    // Whether some variable is a parenthesis, so that the grouping changes from row to row.
    bool ParenthesesVary() const;
    // These four run for every row, within MakeBlock alone. Three are inline, so that the
    // compiler folds them into its loop as it does for functions private to a file; the
    // row's result is left to the compiler (forced inline, it made the texts that do not
    // compile slower).
    inline void ComputeSlotDigits(std::uint64_t inner, TWorkerScratch& scratch) const;
    std::string_view RowResult(TWorkerScratch& scratch) const;
    inline void AppendPieces(const std::vector<TPiece>& pieces, const TWorkerScratch& scratch,
                             std::string& text) const;
    inline std::uint32_t LookUp(const TNode& node, const TWorkerScratch& scratch) const;
    void BuildNodes(std::uint64_t rows);
    bool Tabulate(TNode& node);
    // A ';'-separated part of the text a row evaluates, never copied out: for a plan that
    // substitutes the whole expression, its characters [From, To); otherwise RootPieces
    // [Begin, End), the first of them starting at character From and the last ending at To
    // where they are static.
    struct TPartSpan {
        std::size_t Begin = 0;
        std::size_t End = 0;
        std::uint32_t From = 0;
        std::uint32_t To = 0;
    };
    // Calls `visit` with each piece of the part in order while it returns true; false when
    // it stopped.
    template <typename TVisit> bool ForEachPiece(const TPartSpan& part, TVisit visit) const;
    // The characters that the part's static pieces index.
    std::string_view PartChars() const {
        return SubstitutesWholeExpression ? Expression : std::string_view(StaticChars);
    }
    std::size_t LongestOfPart(const TPartSpan& part, std::uint64_t& work) const;
    // Whether the part's text reduces to one digit whatever its inputs, as its shape shows.
    bool OneDigitAlways(const TPartSpan& part) const;
    // Whether the nodes of the expression's groups fit in what the plan may keep for them.
    bool NodesFit() const;
    void Flatten(std::uint32_t nodeIndex, std::vector<TPiece>& pieces) const;

    // The caller's texts, which outlive the plan.
    std::string_view Expression;
    std::string_view Variables;
    const std::atomic<bool>* Cancel;
    bool PlanAbandoned = false;
    // What tabulated nodes may still keep, in bytes.
    std::uint64_t TabulationBytesLeft;
    std::size_t BlockBitCount = 0;
    // For each character, the first place in the variable list that holds it, or -1.
    std::array<std::int32_t, 256> FirstPlaceOfChar{};
    // For each place in the variable list, the next place after it that holds the digit 0
    // (and 1), or -1: a later variable that is a digit replaces what the earlier ones made.
    std::array<std::vector<std::int32_t>, 2> NextDigitVariable;
    bool DigitVariables = false;
    // Each slot's character, and for each character its slot or -1.
    std::vector<unsigned char> SlotChar;
    std::array<std::int32_t, 256> SlotOfChar{};
    // Without nodes a row's text is the expression with its slots' characters replaced by
    // their digits: at these positions where they are few, otherwise by translating every
    // character, which takes no memory.
    bool SubstitutesWholeExpression = true;
    std::size_t Occurrences = 0;
    std::vector<std::uint32_t> Substitutions;
    bool PatchesExpression = true;
    // Evaluation through nodes; the last node is the whole text.
    std::vector<TNode> Nodes;
    // The characters of the nodes' static pieces, and a "()" at ParenthesesStart that puts
    // back the parentheses of a group that is not tabulated.
    std::string StaticChars;
    std::uint32_t ParenthesesStart = 0;
    // The whole text as slots, static characters and tabulated nodes, when the last node is
    // not tabulated.
    std::vector<TPiece> RootPieces;
};

} // namespace Analizator
