// The translation is exact for every text that Compile accepts: operands (a digit, a
// variable's digit, or a group), each with at most one '~' before it, standing side by side
// or with one binary operator between two of them, in every ';'-separated part. Why each
// rule of the rewriting becomes the bit operation used for it:
// - Groups: the rightmost '(' and the first ')' after it enclose a group without
//   parentheses, since the parentheses are balanced and nested. A group holds the same shape,
//   so by induction it reduces to one digit, which takes its place as an operand; it depends
//   on nothing outside, so the order in which groups are resolved does not matter.
// - Negation: no '~' stands before another, so "~0" -> "1" never makes a new "~0" and the
//   first pass folds every "~0"; the second folds every "~1". A negated operand becomes its
//   complement: NOT.
// - Juxtaposition: the four rules are the AND of two adjacent digits, so each run of
//   operands side by side becomes the AND of its digits, whatever the order.
// - '*': the text is now digits and operators in turn. "1*" and "*1" are 1 AND x = x and
//   x AND 1 = x, the neighbour across the '*' being a digit of the same chain; "0*0" is
//   0 AND 0. Every '*' has a digit on each side, so one of the three rules applies to it and
//   the stage leaves none: each chain of '*' becomes its AND.
// - '+': the same with "0+", "+0", "1+1": each chain of '+' becomes its OR.
// - '^': every digit '^' digit becomes its XOR, which is associative: the chain's XOR.
// - '>': within a chain "1>0" goes first, removing a 1 that stands before a 0 and keeping
//   the 0, until the chain reads 0...01...1 with all its z zeros and the ones after its last
//   0. Then "0>0" turns the first two 0s into a 1, which "1>0" removes if a 0 follows: z
//   drops by two. At z = 2 only ones are left, and "1>1" gives 1; at z = 1, "0>1" and "1>1"
//   give 1 if a 1 follows the 0 and the 0 is left otherwise; at z = 0 it is 1. The chain is
//   0 exactly when z is odd and its last digit is 0: last OR NOT(z mod 2), where z mod 2 is
//   the XOR of its k digits XOR (k mod 2).
// - '=': every digit '=' digit becomes its XNOR, which is associative: k digits give their
//   XOR, complemented when k is even.
// - Chains and parts: no pattern spans a looser operator or a ';', and a rewrite in one
//   chain makes or removes no occurrence in another. The next rewrite in a chain is the
//   first rule that occurs in it, at its leftmost occurrence there: an earlier rule that
//   occurs elsewhere rewrites elsewhere and leaves the chain as it was. So every chain, and
//   every part, goes as it would alone.
// - Pieces: a character that no pattern holds and no replacement makes (printable ASCII but
//   0 1 ~ * + ^ > = ( ) ; ?) is never rewritten, removed or moved past, so every occurrence
//   of a pattern lies between two of them, and by the argument for chains each piece between
//   them (or ';') goes through every stage as it would alone. The groups too, where each
//   piece's parentheses nest within it: the rightmost '(' is the rightmost of its piece and
//   the first ')' after it closes it there; a group's result is a function of its own text,
//   so the groups resolved in turn are those of each piece alone, and once they are done no
//   '(' is left. A piece without variables is then one text in every row. Where a group
//   reaches over such a character, or over a ';', the text is not cut there (it does not
//   compile). A '?' anywhere, within a group or not, makes every row "?": step 0 turns the
//   group holding it into "?", which goes back into the text, and the last reduction of the
//   whole text sees a '?' still; so no piece is made then.
// - Choices: a piece goes as it would alone, so any function of its own text's digits gives
//   its result. One of few variables is evaluated for each of their combinations, and its
//   row takes the text that its variables' digits key. A piece "~...~XR" of m >= 2 '~'
//   before an operand X that compiles, or a group without variables whose content reduces
//   to one digit, and a rest R that compiles after a digit: X reduces to its digit x first,
//   R's groups to theirs. When x is 0, stage 1 folds the last '~'
//   with it into 1 and stage 2 the '~' before into 0; when x is 1, stage 1 finds nothing
//   there and stage 2 folds the last '~' with it. Once both are done neither "~0" nor "~1"
//   stands there: the operand ends as 0 after m - 2 '~' (x = 0) or m - 1 (x = 1),
//   and the character before R is always a digit, so no "~0" or "~1" is made or taken
//   across it: R's negations fold as they would in "0R". No later stage has a '~' in its
//   patterns, so the '~' left stand at the piece's start, never read, and the rest reduces
//   as "0R" alone: the piece's result is that run of '~', then the digit of "0R".
#include "analysis/CompiledTable.h"

#include "analysis/Evaluator.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Analizator {

namespace {

// Deeper groups are left to the rewriting: the compiler's recursion and its stack of words
// stay small.
constexpr std::size_t NestingLimit = 256;
constexpr std::size_t StackLimit = 1024;
// Instructions a program may hold: 128 MB.
constexpr std::size_t ProgramLimit = std::size_t{1} << 24;
// A table with choices keeps each shape's line and 64 lines for each of a few ways its rows
// fall: its results are kept short, the choices' texts and the rest each within this.
constexpr std::size_t MostChoicesWidth = 4096;
// Characters that tabulating the pieces of one text may evaluate: some tens of milliseconds.
constexpr std::size_t TabulationWork = std::size_t{1} << 24;

// Bit r set when bit i of r is, for the rows r of one word.
constexpr std::array<std::uint64_t, 6> LowPatterns = {
    0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
    0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull,
};

} // namespace

class TProgramBuilder {
public:
    // With `counting`, the builder checks the text and counts the instructions without
    // keeping them, so that the real pass can hold the program in exactly its size.
    TProgramBuilder(TCompiledTable& table, bool counting, bool choices)
        : Table(table), Counting(counting), AllowChoices(choices) {}

    // `instructions` is what the program will hold, reserved for it.
    bool Build(std::string_view expression, std::string_view variables,
               std::size_t instructions = 0) {
        Table.Program.reserve(instructions);
        Table.Variables = variables.size();
        // A token keeps a variable's place in 32 bits.
        if (variables.size() > UINT32_MAX) {
            return false;
        }
        VariableOf.fill(-1);
        for (std::size_t i = variables.size(); i-- > 0;) {
            VariableOf[static_cast<unsigned char>(variables[i])] = static_cast<std::int64_t>(i);
        }
        // A digit that is a variable rewrites the digits of the variables before it; a
        // parenthesis that is one changes the grouping from row to row.
        for (char c : std::string_view("01()")) {
            if (VariableOf[static_cast<unsigned char>(c)] >= 0) {
                return false;
            }
        }
        // A '?' that is no variable makes every row "?".
        if (VariableOf['?'] < 0 && expression.find('?') != std::string_view::npos) {
            if (!Counting) {
                Table.ResultPattern.assign(1, '?');
            }
            return true;
        }
        // Parts at ';', pieces at characters that no rule has, both outside every group.
        std::size_t start = 0;
        std::size_t depth = 0;
        for (std::size_t i = 0; i < expression.size(); ++i) {
            const char c = expression[i];
            if (VariableOf[static_cast<unsigned char>(c)] >= 0) {
                continue;
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (depth == 0) {
                    return false;
                }
                --depth;
            } else if (c == ';' && depth > 0) {
                return false;
            }
            if (depth == 0 && (c == ';' || Inert(c))) {
                if (!Piece(expression.substr(start, i - start))) {
                    return false;
                }
                if (!Counting) {
                    Table.ResultPattern += c;
                }
                start = i + 1;
            }
        }
        return depth == 0 && Piece(expression.substr(start)) && !TooDeep &&
               Table.StackDepth <= StackLimit;
    }

    std::size_t InstructionCount() const { return Count; }

private:
    // A character that no rule's pattern holds, nor makes: printable ASCII other than the
    // digits, the operators, the parentheses, ';' and '?' (a variable is none).
    static bool Inert(char c) {
        return c >= 0x20 && c < 0x7F &&
               std::string_view("01~*+^>=();?").find(c) == std::string_view::npos;
    }

    // A piece between separators: its text once when it has no variable, otherwise its digit,
    // or with choices allowed, a choice (and a digit).
    bool Piece(std::string_view piece) {
        if (!HasVariable(piece)) {
            return ConstantPiece(piece);
        }
        // A '~' that is a variable is an operand like any other, no run of negations.
        if (AllowChoices && piece.starts_with("~~") && VariableOf['~'] < 0 && TildesPiece(piece)) {
            return true;
        }
        if (Checks(piece)) {
            EmitDigit(piece);
            return true;
        }
        return AllowChoices && TabulatedPiece(piece);
    }

    bool HasVariable(std::string_view piece) const {
        return std::any_of(piece.begin(), piece.end(),
                           [&](char c) { return VariableOf[static_cast<unsigned char>(c)] >= 0; });
    }

    // Rows are ASCII alone: a text holding any other byte is left to the text way.
    static bool Printable(std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    }

    bool ConstantPiece(std::string_view piece) {
        if (!Printable(piece)) {
            return false;
        }
        if (!Counting) {
            Table.ResultPattern += EvaluateExpression(piece);
        }
        return true;
    }

    // Whether a piece with variables is operands and operators that compile to one digit.
    bool Checks(std::string_view piece) {
        AfterOperand = false;
        Negated = false;
        Depth = 0;
        for (char c : piece) {
            if (VariableOf[static_cast<unsigned char>(c)] >= 0) {
                Operand();
                continue;
            }
            switch (c) {
            case '0':
            case '1':
                Operand();
                break;
            case '~':
                if (Negated) {
                    return false;
                }
                AfterOperand = false;
                Negated = true;
                break;
            case '(':
                if (Depth == NestingLimit) {
                    return false;
                }
                AfterOperand = false;
                Negated = false;
                ++Depth;
                break;
            case ')':
                if (!AfterOperand || Depth == 0) {
                    return false;
                }
                --Depth;
                break;
            case '*':
            case '+':
            case '^':
            case '>':
            case '=':
                if (!AfterOperand) {
                    return false;
                }
                AfterOperand = false;
                break;
            default:
                return false;
            }
        }
        return AfterOperand && Depth == 0;
    }

    // A run of m >= 2 '~' before an operand X, then the rest R: "~...~XR" leaves m - 2 '~'
    // when X is 0 and m - 1 when it is 1, then the digit of "0R" (see the proof above).
    bool TildesPiece(std::string_view piece) {
        const std::size_t m = piece.find_first_not_of('~');
        if (m == std::string_view::npos) {
            return false;
        }
        std::size_t length = 1;
        if (piece[m] == '(') {
            std::size_t depth = 0;
            for (std::size_t i = m; i < piece.size(); ++i) {
                depth += piece[i] == '(' ? 1 : 0;
                depth -= piece[i] == ')' ? 1 : 0;
                if (depth == 0) {
                    length = i + 1 - m;
                    break;
                }
            }
        } else if (piece[m] != '0' && piece[m] != '1' &&
                   VariableOf[static_cast<unsigned char>(piece[m])] < 0) {
            return false;
        }
        const std::string_view operand = piece.substr(m, length);
        std::string rest(1, '0');
        rest.append(piece.substr(m + length));
        int constant = -1;
        if (!HasVariable(operand)) {
            // A group's digit is its content's result: the group alone as a whole text would
            // reduce that result once more (the "~~0" of "(~~~1)" to "0"), where in the piece
            // it meets the run of '~' before it.
            const std::string value =
                EvaluateExpression(length > 1 ? operand.substr(1, length - 2) : operand);
            if (value != "0" && value != "1") {
                return false;
            }
            constant = value[0] - '0';
        } else if (!Checks(operand)) {
            return false;
        }
        if (HasVariable(rest) ? !Checks(rest) : !Printable(rest)) {
            return false;
        }
        if (constant >= 0) {
            if (!Counting) {
                Table.ResultPattern.append(m - 2 + static_cast<std::size_t>(constant), '~');
            }
        } else {
            if (!StartChoice(1, {std::string(m - 2, '~'), std::string(m - 1, '~')}, {0, 1})) {
                return false;
            }
            EmitOutput(operand);
        }
        if (HasVariable(rest)) {
            EmitDigit(rest);
            return true;
        }
        return ConstantPiece(rest);
    }

    // A piece of a few variables whose results are a few printable texts: evaluated for each
    // combination of them, its key their digits.
    bool TabulatedPiece(std::string_view piece) {
        constexpr std::size_t MostKeyBits = 8;
        constexpr std::size_t MostTexts = 16;
        // Evaluating it 2^8 times stays within a few milliseconds.
        constexpr std::size_t MostLength = 4096;
        if (piece.size() > MostLength) {
            return false;
        }
        std::vector<std::int64_t> places;
        for (char c : piece) {
            const std::int64_t place = VariableOf[static_cast<unsigned char>(c)];
            if (place >= 0 && std::find(places.begin(), places.end(), place) == places.end()) {
                places.push_back(place);
                if (places.size() > MostKeyBits) {
                    return false;
                }
            }
        }
        const std::size_t work = (std::size_t{1} << places.size()) * (piece.size() + 1);
        if (work > TabulationWorkLeft) {
            return false;
        }
        TabulationWorkLeft -= work;
        std::vector<std::string> texts;
        std::vector<std::uint8_t> textOfKey;
        std::string text;
        for (std::size_t key = 0; key < (std::size_t{1} << places.size()); ++key) {
            text.assign(piece);
            for (char& c : text) {
                const std::int64_t place = VariableOf[static_cast<unsigned char>(c)];
                if (place >= 0) {
                    const auto bit = static_cast<std::size_t>(
                        std::find(places.begin(), places.end(), place) - places.begin());
                    c = (key >> bit & 1) != 0 ? '1' : '0';
                }
            }
            std::string result = EvaluateExpression(text);
            if (!Printable(result)) {
                return false;
            }
            auto found = std::find(texts.begin(), texts.end(), result);
            if (found == texts.end()) {
                if (texts.size() == MostTexts) {
                    return false;
                }
                texts.push_back(std::move(result));
                found = texts.end() - 1;
            }
            textOfKey.push_back(static_cast<std::uint8_t>(found - texts.begin()));
        }
        if (texts.size() == 1) {
            if (!Counting) {
                Table.ResultPattern += texts.front();
            }
            return true;
        }
        if (!StartChoice(places.size(), std::move(texts), std::move(textOfKey))) {
            return false;
        }
        for (std::int64_t place : places) {
            Emit(TOp::Variable, static_cast<std::uint32_t>(place));
            ++Outputs;
        }
        return true;
    }

    // A choice among `texts` at the layout's end whose key is the next `keyBits` outputs, key
    // k giving texts[textOfKey[k]]; false when the rows would take too many shapes, or grow
    // too long, with it.
    bool StartChoice(std::size_t keyBits, std::vector<std::string> texts,
                     std::vector<std::uint8_t> textOfKey) {
        Shapes *= texts.size();
        std::size_t longest = 0;
        for (const std::string& text : texts) {
            longest = std::max(longest, text.size());
        }
        ChoicesWidth += longest;
        if (Shapes > TCompiledTable::MostShapes || ChoicesWidth > MostChoicesWidth) {
            return false;
        }
        if (!Counting) {
            TCompiledTable::TChoice choice;
            choice.Place = Table.ResultPattern.size();
            choice.FirstOutput = Outputs;
            choice.KeyBits = keyBits;
            choice.TextOfKey = std::move(textOfKey);
            choice.Texts = std::move(texts);
            Table.ChoiceList.push_back(std::move(choice));
        }
        return true;
    }

    struct TToken {
        enum TKind : std::uint8_t { Variable, Constant, Open, Close, Operator } Kind;
        bool Negated;
        // Constant: the digit; Operator: the operator, 'j' for juxtaposition.
        char Character;
        std::uint32_t Index; // Variable: the variable's place in the list
    };
    using TOp = TCompiledTable::TOp;

    void Operand() {
        Negated = false;
        AfterOperand = true;
    }

    // The tokens of a piece that Piece has checked, read from its text as the parse asks for
    // them: held as a whole they would take several times the text's bytes.
    class TTokenReader {
    public:
        TTokenReader(std::string_view text, const std::array<std::int64_t, 256>& variableOf)
            : Text(text), VariableOf(variableOf) {}
        // The next token without taking it; false at the piece's end.
        bool Peek(TToken& token) {
            if (!Ready) {
                Ready = Read(Next);
            }
            token = Next;
            return Ready;
        }
        TToken Take() {
            TToken token{};
            Peek(token);
            Ready = false;
            return token;
        }

    private:
        bool Read(TToken& token) {
            while (At < Text.size()) {
                const char c = Text[At];
                const std::int64_t variable = VariableOf[static_cast<unsigned char>(c)];
                // Juxtaposition stands between an operand and whatever starts the next one.
                if (AfterOperand &&
                    (variable >= 0 || c == '0' || c == '1' || c == '~' || c == '(')) {
                    AfterOperand = false;
                    token = {TToken::Operator, false, 'j', 0};
                    return true;
                }
                ++At;
                if (variable >= 0) {
                    token = {TToken::Variable, Negated, '\0', static_cast<std::uint32_t>(variable)};
                } else if (c == '0' || c == '1') {
                    token = {TToken::Constant, Negated, c, 0};
                } else if (c == '~') {
                    Negated = true;
                    continue;
                } else if (c == '(') {
                    token = {TToken::Open, Negated, c, 0};
                    Negated = false;
                    return true;
                } else if (c == ')') {
                    token = {TToken::Close, false, c, 0};
                    return true;
                } else {
                    token = {TToken::Operator, false, c, 0};
                    AfterOperand = false;
                    return true;
                }
                Negated = false;
                AfterOperand = true;
                return true;
            }
            return false;
        }

        std::string_view Text;
        const std::array<std::int64_t, 256>& VariableOf;
        std::size_t At = 0;
        bool AfterOperand = false;
        bool Negated = false;
        bool Ready = false;
        TToken Next{};
    };

    // The program of a piece that Checks accepts, leaving its digit in the next output.
    void EmitOutput(std::string_view piece) {
        TTokenReader reader(piece, VariableOf);
        Reader = &reader;
        Level(0);
        Reader = nullptr;
        ++Outputs;
    }

    void EmitDigit(std::string_view piece) {
        if (!Counting) {
            Table.DigitPlaces.push_back(Table.ResultPattern.size());
            Table.DigitOutputs.push_back(Outputs);
            Table.ResultPattern += '0';
        }
        EmitOutput(piece);
    }

    void Emit(TOp op, std::uint32_t argument = 0) {
        std::size_t slot = 0;
        switch (op) {
        case TOp::Variable:
        case TOp::Zero:
        case TOp::One:
            slot = StackTop++;
            break;
        case TOp::Not:
            slot = StackTop - 1;
            break;
        case TOp::And:
        case TOp::Or:
        case TOp::Xor:
        case TOp::AndVariable:
        case TOp::OrVariable:
        case TOp::XorVariable:
        case TOp::ImplicationEnd:
            slot = --StackTop - 1;
            break;
        case TOp::ImplicationFirst:
            slot = StackTop++ - 1;
            break;
        case TOp::ImplicationNext:
            slot = --StackTop - 2;
            break;
        }
        Table.StackDepth = std::max(Table.StackDepth, StackTop + 1);
        if (Table.StackDepth > StackLimit) {
            // Slots must fit their 16 bits; the table is refused anyway.
            TooDeep = true;
            return;
        }
        std::vector<TCompiledTable::TInstruction>& program = Table.Program;
        TCompiledTable::TInstruction* last = Counting
                                                 ? (Count > 0 ? &Last : nullptr)
                                                 : (program.empty() ? nullptr : &program.back());
        // A variable (or its complement) that is an operator's right operand goes into the
        // operation itself.
        if (op == TOp::Not && last != nullptr && last->Op == TOp::Variable && last->Slot == slot) {
            last->Negated = !last->Negated;
            return;
        }
        if ((op == TOp::And || op == TOp::Or || op == TOp::Xor) && last != nullptr &&
            last->Op == TOp::Variable && last->Slot == slot + 1) {
            last->Op = op == TOp::And  ? TOp::AndVariable
                       : op == TOp::Or ? TOp::OrVariable
                                       : TOp::XorVariable;
            last->Slot = static_cast<std::uint16_t>(slot);
            return;
        }
        const TCompiledTable::TInstruction instruction{op, false, static_cast<std::uint16_t>(slot),
                                                       argument};
        ++Count;
        if (Counting) {
            Last = instruction;
        } else {
            program.push_back(instruction);
        }
    }

    // Operators from the loosest: the last stage first.
    static constexpr std::string_view Levels = "=>^+*j";

    bool NextIsOperator(char op) {
        TToken token{};
        return Reader->Peek(token) && token.Kind == TToken::Operator && token.Character == op;
    }

    void Level(std::size_t level) {
        if (level == Levels.size()) {
            OperandCode();
            return;
        }
        const char op = Levels[level];
        Level(level + 1);
        std::size_t count = 1;
        while (NextIsOperator(op)) {
            Reader->Take();
            if (op == '>' && count == 1) {
                Emit(TOp::ImplicationFirst);
            }
            Level(level + 1);
            ++count;
            switch (op) {
            case '=':
            case '^':
                Emit(TOp::Xor);
                break;
            case '>':
                Emit(TOp::ImplicationNext);
                break;
            case '+':
                Emit(TOp::Or);
                break;
            default:
                Emit(TOp::And);
                break;
            }
        }
        if (op == '>' && count > 1) {
            Emit(TOp::ImplicationEnd, static_cast<std::uint32_t>(count % 2));
        } else if (op == '=' && count % 2 == 0) {
            Emit(TOp::Not);
        }
    }

    void OperandCode() {
        const TToken token = Reader->Take();
        switch (token.Kind) {
        case TToken::Open:
            Level(0);
            Reader->Take(); // its ')'
            break;
        case TToken::Variable:
            Emit(TOp::Variable, token.Index);
            break;
        default:
            Emit((token.Character == '1') != token.Negated ? TOp::One : TOp::Zero);
            return;
        }
        if (token.Negated) {
            Emit(TOp::Not);
        }
    }

    TCompiledTable& Table;
    const bool Counting;
    const bool AllowChoices;
    // Outputs of the pieces so far: digits, and the choices' keys.
    std::size_t Outputs = 0;
    // The shapes that the choices so far make, and the most their texts add to a row.
    std::size_t Shapes = 1;
    std::size_t ChoicesWidth = 0;
    // Characters that tabulating pieces may still evaluate.
    std::size_t TabulationWorkLeft = TabulationWork;
    std::array<std::int64_t, 256> VariableOf{};
    TTokenReader* Reader = nullptr;
    // Instructions kept so far; while counting, the last of them stands in Last alone.
    std::size_t Count = 0;
    TCompiledTable::TInstruction Last{};
    bool TooDeep = false;
    // What Checks has read of its piece so far.
    std::size_t Depth = 0;
    std::size_t StackTop = 0;
    bool AfterOperand = false;
    bool Negated = false;
};

namespace {

// The program of `expression`, built twice: first counted, then kept in exactly its size.
std::optional<TCompiledTable> Build(std::string_view expression, std::string_view variables,
                                    bool choices) {
    std::size_t instructions = 0;
    {
        TCompiledTable checked;
        TProgramBuilder counter(checked, true, choices);
        if (!counter.Build(expression, variables)) {
            return std::nullopt;
        }
        instructions = counter.InstructionCount();
    }
    // Past this the program would take many times the text's bytes; the rewriting takes a
    // few.
    if (instructions > ProgramLimit) {
        return std::nullopt;
    }
    TCompiledTable table;
    TProgramBuilder builder(table, false, choices);
    if (!builder.Build(expression, variables, instructions)) {
        return std::nullopt;
    }
    return table;
}

} // namespace

std::optional<TCompiledTable> TCompiledTable::Compile(std::string_view expression,
                                                      std::string_view variables) {
    return Build(expression, variables, false);
}

std::optional<TCompiledTable> TCompiledTable::CompileWithChoices(std::string_view expression,
                                                                 std::string_view variables) {
    std::optional<TCompiledTable> table = Build(expression, variables, true);
    if (!table) {
        return std::nullopt;
    }
    if (!table->ChoiceList.empty() && table->ResultPattern.size() > MostChoicesWidth) {
        return std::nullopt;
    }
    if (table->ChoiceList.empty()) {
        table->DigitOutputs.clear();
    }
    return table;
}

TCompiledTable TCompiledTable::LayoutWithTexts(const std::vector<std::size_t>& texts) const {
    TCompiledTable layout;
    layout.Variables = Variables;
    std::size_t from = 0;
    std::size_t d = 0;
    // A choice stands before a digit at its own place: the digit of its piece.
    auto digitsBefore = [&](std::size_t place, bool atPlace) {
        for (; d < DigitPlaces.size() &&
               (DigitPlaces[d] < place || (atPlace && DigitPlaces[d] == place));
             ++d) {
            layout.DigitPlaces.push_back(DigitPlaces[d] - from + layout.ResultPattern.size());
        }
    };
    for (std::size_t c = 0; c < ChoiceList.size(); ++c) {
        digitsBefore(ChoiceList[c].Place, false);
        layout.ResultPattern.append(ResultPattern, from, ChoiceList[c].Place - from);
        from = ChoiceList[c].Place;
        layout.ResultPattern += ChoiceList[c].Texts[texts[c]];
    }
    digitsBefore(ResultPattern.size(), true);
    layout.ResultPattern.append(ResultPattern, from);
    return layout;
}

namespace {

// Applies `combine(slot word, variable word)` to every word of a slot, for the variable of
// the instruction (complemented when it is Negated), in the loop that its place calls for.
template <class TInstruction, class TCombine>
void WithVariable(const TInstruction& instruction, std::uint64_t block, std::size_t lowBits,
                  std::size_t words, std::uint64_t* to, TCombine combine) {
    const std::size_t i = instruction.Argument;
    const std::uint64_t flip = instruction.Negated ? ~std::uint64_t{0} : 0;
    if (i >= lowBits || i < 6) {
        // One word throughout: a digit of the block's number, or a pattern of a word's rows.
        std::uint64_t value = LowPatterns[std::min<std::size_t>(i, 5)];
        if (i >= lowBits) {
            const std::size_t shift = i - lowBits;
            value = shift < 64 && (block >> shift & 1) != 0 ? ~std::uint64_t{0} : 0;
        }
        value ^= flip;
        for (std::size_t w = 0; w < words; ++w) {
            combine(to[w], value);
        }
        return;
    }
    for (std::size_t w = 0; w < words; ++w) {
        combine(to[w], ((w >> (i - 6) & 1) != 0 ? ~std::uint64_t{0} : 0) ^ flip);
    }
}

} // namespace

bool TCompiledTable::Evaluate(std::uint64_t block, std::size_t lowBits, std::uint64_t* scratch,
                              const std::atomic<bool>* cancel) const {
    const std::size_t words = lowBits > 6 ? std::size_t{1} << (lowBits - 6) : 1;
    auto fill = [words](std::uint64_t* to, std::uint64_t value) { std::fill_n(to, words, value); };
    auto cancelled = [cancel] {
        return cancel != nullptr && cancel->load(std::memory_order_relaxed);
    };
    // Also before the first instruction: a program may have none (a '?', or no piece with
    // variables), and its blocks must stop too.
    if (cancelled()) {
        return false;
    }
    for (std::size_t k = 0; k < Program.size(); ++k) {
        if (k % 256 == 255 && cancelled()) {
            return false;
        }
        const TInstruction& instruction = Program[k];
        std::uint64_t* a = scratch + std::size_t{instruction.Slot} * words;
        std::uint64_t* b = a + words;
        switch (instruction.Op) {
        case TOp::Variable:
            WithVariable(instruction, block, lowBits, words, a,
                         [](std::uint64_t& x, std::uint64_t v) { x = v; });
            break;
        case TOp::AndVariable:
            WithVariable(instruction, block, lowBits, words, a,
                         [](std::uint64_t& x, std::uint64_t v) { x &= v; });
            break;
        case TOp::OrVariable:
            WithVariable(instruction, block, lowBits, words, a,
                         [](std::uint64_t& x, std::uint64_t v) { x |= v; });
            break;
        case TOp::XorVariable:
            WithVariable(instruction, block, lowBits, words, a,
                         [](std::uint64_t& x, std::uint64_t v) { x ^= v; });
            break;
        case TOp::Zero:
            fill(a, 0);
            break;
        case TOp::One:
            fill(a, ~std::uint64_t{0});
            break;
        case TOp::Not:
            for (std::size_t w = 0; w < words; ++w) {
                a[w] = ~a[w];
            }
            break;
        case TOp::And:
            for (std::size_t w = 0; w < words; ++w) {
                a[w] &= b[w];
            }
            break;
        case TOp::Or:
            for (std::size_t w = 0; w < words; ++w) {
                a[w] |= b[w];
            }
            break;
        case TOp::Xor:
            for (std::size_t w = 0; w < words; ++w) {
                a[w] ^= b[w];
            }
            break;
        case TOp::ImplicationFirst:
            // The chain keeps the XOR of its digits so far, and its last digit.
            std::copy_n(a, words, b);
            break;
        case TOp::ImplicationNext: {
            const std::uint64_t* c = b + words;
            for (std::size_t w = 0; w < words; ++w) {
                a[w] ^= c[w];
                b[w] = c[w];
            }
            break;
        }
        case TOp::ImplicationEnd: {
            const std::uint64_t odd = instruction.Argument != 0 ? ~std::uint64_t{0} : 0;
            for (std::size_t w = 0; w < words; ++w) {
                a[w] = b[w] | ~(a[w] ^ odd);
            }
            break;
        }
        }
    }
    return true;
}

void TCompiledTable::WriteResult(const std::uint64_t* words, std::size_t wordCount, std::size_t row,
                                 char* out) const {
    std::memcpy(out, ResultPattern.data(), ResultPattern.size());
    for (std::size_t d = 0; d < DigitPlaces.size(); ++d) {
        out[DigitPlaces[d]] =
            static_cast<char>('0' + (words[d * wordCount + row / 64] >> row % 64 & 1));
    }
}

} // namespace Analizator
