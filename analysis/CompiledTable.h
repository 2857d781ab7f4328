// Truth tables computed 64 rows at a time with bit operations on 64-bit words, for
// expressions whose text alone proves that every piece between ';' and leftovers reduces to
// one digit or to one text for every row.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The expression as a program over words of 64 rows. Its results are those of substituting
// and evaluating each row's combination, byte for byte, for every table it accepts.
class TCompiledTable {
public:
    // The program of `expression` over the variable list. The text is cut, outside every
    // group, at each ';' and at each printable ASCII character that no rule has (a space, a
    // letter that is no variable, a digit other than 0 and 1, ...: it stays where it stands
    // in every row); a piece without variables is evaluated once, and a '?' that is no
    // variable makes every row "?". Nothing when some other piece can leave anything but one
    // digit for some combination, or when that cannot be proven from the text: a piece
    // holding a control character or a byte past ASCII, an operator without an operand on
    // each side, "~~", an empty or unbalanced group, a ';' or a leftover inside a group; a
    // variable that is a digit or a parenthesis; groups nested deeper than 256; a program of
    // more than 2^24 instructions (a text of millions of operands). An empty piece is
    // accepted: it leaves the empty text.
    static std::optional<TCompiledTable> Compile(std::string_view expression,
                                                 std::string_view variables);

    // A text among a few that stands in every row's result, chosen by the digits of
    // KeyBits outputs from FirstOutput on (the first output's digit lowest): the row's text
    // there is Texts[TextOfKey[key]].
    struct TChoice {
        std::size_t Place = 0;
        std::size_t FirstOutput = 0;
        std::size_t KeyBits = 0;
        std::vector<std::uint8_t> TextOfKey;
        std::vector<std::string> Texts;
    };
    // As Compile, and beyond it tables whose rows are of a few widths: a piece of at most
    // eight variables whose result is one of at most 16 printable texts over all its
    // combinations, and a piece that starts with two or more '~' before an operand that
    // compiles with what follows it (its result is a run of '~' that the operand's digit
    // chooses, then a digit), become choices. Nothing also when the rows would take more
    // than MostShapes different shapes, or their results past the choices' texts, or those
    // texts, more than 4096 bytes, or when tabulating would evaluate more than 2^24
    // characters.
    static constexpr std::size_t MostShapes = 64;
    static std::optional<TCompiledTable> CompileWithChoices(std::string_view expression,
                                                            std::string_view variables);
    // The layout alone of the rows that take text `texts[c]` of each choice c: no program,
    // no choices, its results are this table's with those texts in place. For asking how a
    // row of that shape is laid out (TTableOptions::Template), never to be evaluated.
    TCompiledTable LayoutWithTexts(const std::vector<std::size_t>& texts) const;
    // The choices in the order of their places, empty for a table from Compile.
    const std::vector<TChoice>& Choices() const { return ChoiceList; }
    // The output whose digit digit d is: d itself in a table without choices.
    std::size_t DigitOutput(std::size_t d) const {
        return DigitOutputs.empty() ? d : DigitOutputs[d];
    }

    std::size_t VariableCount() const { return Variables; }
    // The pieces that leave a digit.
    std::size_t DigitCount() const { return DigitPlaces.size(); }
    // Every row's result text is this long: a digit for each piece with variables, the text
    // of every other piece, and the characters between pieces.
    std::size_t ResultWidth() const { return ResultPattern.size(); }
    // The result text with '0' for every digit, without the choices' texts: the rest stands
    // as it stands in every row.
    const std::string& ResultLayout() const { return ResultPattern; }
    // Where digit d (of the d-th piece with variables) stands in the result text; in a table
    // with choices, in the layout without their texts.
    const std::vector<std::size_t>& ResultDigitPlaces() const { return DigitPlaces; }
    // Instructions run for every word of rows: the work of 64 rows.
    std::size_t ProgramSize() const { return Program.size(); }
    // Scratch space for Evaluate, in words, for `words` words of rows.
    std::size_t ScratchWords(std::size_t words) const { return StackDepth * words; }

    // Computes the rows of a block: the block's 2^lowBits rows (row r of block b is the
    // combination whose first lowBits digits are those of r, lowest first, and the rest those
    // of b), in max(1, 2^lowBits / 64) words, row r in bit r % 64 of word r / 64. Writes the
    // words of output o at scratch[o * words], where output DigitOutput(d) is digit d (of the
    // d-th piece with variables) and the choices' keys are the others; `scratch` holds
    // ScratchWords(words). Returns false, the words incomplete, once `cancel` is set.
    bool Evaluate(std::uint64_t block, std::size_t lowBits, std::uint64_t* scratch,
                  const std::atomic<bool>* cancel) const;

    // Writes the result text of row `row` (ResultWidth bytes) of a table without choices
    // from the words that Evaluate left: digit d's word of the row at
    // words[d * wordCount + row / 64].
    void WriteResult(const std::uint64_t* words, std::size_t wordCount, std::size_t row,
                     char* out) const;

private:
    enum class TOp : std::uint8_t {
        Variable,
        Zero,
        One,
        Not,
        And,
        Or,
        Xor,
        ImplicationFirst,
        ImplicationNext,
        ImplicationEnd,
        // A variable's words, complemented when Negated, taken straight into the slot's:
        // what Variable (and Not) then And, Or or Xor would do, in one pass.
        AndVariable,
        OrVariable,
        XorVariable,
    };
    // Eight bytes: a long text has one for nearly every operand.
    struct TInstruction {
        TOp Op;
        bool Negated = false;
        // The stack slot of the first operand, where the result goes (below StackLimit).
        std::uint16_t Slot;
        // Variable and the *Variable operations: its index; ImplicationEnd: 1 when the chain
        // has an odd number of operands.
        std::uint32_t Argument;
    };
    friend class TProgramBuilder;

    std::size_t Variables = 0;
    std::vector<TInstruction> Program;
    std::size_t StackDepth = 1;
    std::string ResultPattern;
    std::vector<std::size_t> DigitPlaces;
    std::vector<std::size_t> DigitOutputs;
    std::vector<TChoice> ChoiceList;
};

} // namespace Analizator
