/*
 * Reads a PLA text into per-output bit columns and writes such columns, or a list of products,
 * back as PLA text. Reading goes line by line: directives set the counts, type and names, each
 * cube line is expanded into words of 64 rows, and the type then decides which marks count and
 * what unlisted rows become. The resulting table keeps an On and a DontCare bit per row and
 * output, a row with neither being 0, and the cell, minterm and writing functions work from these
 * bits. A table can also come from columns of characters or from an expression, whose rows are run
 * through the table producer. In a row number the first input is the lowest bit throughout.
 */
#include "analysis/Pla.h"

#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/Texts.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <charconv>

namespace Analizator {

namespace {

// Row r lives in word r / 64 at bit r % 64, so row 67 is bit 3 of word 1. Expand and WordMask rely
// on the same split when they treat the six lowest inputs as the place within a word.
constexpr std::size_t WordBits = 64;

// The newline is absent because lines are already split at it. '\r' counts as a space, so lines
// that end in CR LF read like the others.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A text of the file as a message may quote it: printable ASCII kept, any other byte \xHH,
// at most 40 bytes of it.
std::string Printable(std::string_view text) {
    constexpr std::size_t Shown = 40;
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < Shown; ++i) {
        // The cast comes before the shift because a plain char may be negative, and would then
        // give an index outside Hex.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        }
    }
    // The limit counts bytes of the source, not of the result: 40 unprintable bytes become 160
    // characters, and the dots come on top.
    if (text.size() > Shown) {
        out += "...";
    }
    return out;
}

// The words are views into the text given, so they are valid only as long as that text is. Runs of
// spaces give no empty words, and a blank text gives no words at all.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// The rows a cube marks within one word of 64 rows, over the inputs below 6.
std::uint64_t WordMask(std::uint32_t value, std::uint32_t free, std::size_t inputs) {
    // With fewer than 6 inputs the table is shorter than a word, and bits past its last row must
    // stay 0. Two inputs give 4 rows, so only bits 0 to 3 can be set.
    const std::uint32_t rows = inputs >= 6 ? 64 : (1U << inputs);
    const std::uint32_t low = rows - 1;
    std::uint64_t mask = 0;
    for (std::uint32_t p = 0; p < rows; ++p) {
        // Free inputs are cleared from the row before the comparison, so value must have 0 in its
        // free positions, as ParseCube leaves it. With 2 inputs, value 1 and free 2, rows 1 and 3
        // match and the mask is binary 1010.
        if ((p & ~free & low) == (value & low)) {
            mask |= std::uint64_t{1} << p;
        }
    }
    return mask;
}

// None means that the cube says nothing about the output, which differs from Off: what such a row
// becomes is settled by the table's type at the end of Read.
enum class TMark : unsigned char { None, On, Off, DontCare };

// '~' falls to None together with characters that are no mark at all, so ParseCube has to test for
// '~' itself before it refuses a None.
TMark MarkOf(char c) {
    switch (c) {
    case '1':
    case '4':
        return TMark::On;
    case '0':
    case '3':
        return TMark::Off;
    case '-':
    case '2':
        return TMark::DontCare;
    default:
        return TMark::None;
    }
}

// A cube line taken apart: its inputs as a product and each output's mark.
struct TCubeLine {
    TCube Cube;
    std::vector<TMark> Marks;
};

// Holds the state of reading one text and is used for one Read call only, since nothing resets the
// counts, names or bits. Its steps return false once Fault is set, and Read stops at the first of
// them.
class TReader {
public:
    TPlaReading Read(std::string_view text);

private:
    // Always returns false, so a caller can return its result directly. It replaces any earlier
    // fault and takes the line from LineNumber, so LineNumber must be right before the call, and
    // details such as Text or Number must be filled in after it.
    bool Fail(TPlaFaultKind kind) {
        Fault = TPlaFault{};
        Fault->Kind = kind;
        Fault->Line = LineNumber;
        return false;
    }
    bool Directive(std::string_view line);
    // Reads the one number of .i, .o or .p from the rest of its line.
    bool Count(std::string_view name, std::string_view rest, std::optional<std::size_t>& count,
               std::size_t most, TPlaFaultKind tooMany);
    bool Names(std::string_view name, const std::vector<std::string_view>& args,
               const std::optional<std::size_t>& count, std::vector<std::string>& names,
               bool& given);
    // Takes a cube line apart; false with the fault where it is none.
    bool ParseCube(std::string_view line, TCubeLine& cube);
    bool Expand(const TCubeLine& cube);
    void Allocate();
    // The first line, from the first cube on, whose cube marks (row, output) 1 or 0 when an
    // earlier one marked it the other way.
    std::size_t ConflictLine(std::string_view text, std::uint32_t row, std::size_t output);

    std::size_t LineNumber = 0;
    // The line of the first cube.
    std::size_t FirstCube = 0;
    // Set by Fail alone. Read moves it into the result, so a reading that carries a fault has no
    // table.
    std::optional<TPlaFault> Fault;
    // Each can be set once, because Count refuses a repeat. Cubes are refused until both are
    // there, so the sizes chosen in Allocate cannot change under the bits already marked.
    std::optional<std::size_t> InputCount, OutputCount;
    std::optional<TPlaType> Type;
    bool NamedInputs = false, NamedOutputs = false, CountGiven = false;
    bool AnyContent = false;
    std::vector<std::string> InputNames, OutputNames;
    // Indexed by output, then by word. Marks are gathered here as they stand, even those that the
    // type ignores, because .type may come after the first cubes. An empty On also means that
    // nothing has been allocated yet.
    std::vector<std::vector<std::uint64_t>> On, Off, DontCare;
    std::size_t WordCount = 0;
    // The work spent on expanding cubes so far, over the whole text, as PlaExpansionLimit bounds
    // it.
    std::uint64_t Steps = 0;
};

bool TReader::Count(std::string_view name, std::string_view rest, std::optional<std::size_t>& count,
                    std::size_t most, TPlaFaultKind tooMany) {
    if (count) {
        Fail(TPlaFaultKind::Repeated);
        Fault->Directive = std::string(name);
        return false;
    }
    // The digits are checked first because from_chars stops at the first other character without
    // an error: "12 3" or "12x" would otherwise pass as 12.
    const bool digits = !rest.empty() && std::all_of(rest.begin(), rest.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        Fail(TPlaFaultKind::NotNumber);
        Fault->Directive = std::string(name);
        Fault->Text = Printable(rest);
        return false;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    (void)end;
    // On overflow from_chars leaves value at 0, so the error has to be tested as well as the
    // limit. Such a number is reported as UINT64_MAX.
    if (error == std::errc::result_out_of_range || value > most) {
        Fail(tooMany);
        Fault->Directive = std::string(name);
        Fault->Text = Printable(rest);
        Fault->Number = error == std::errc::result_out_of_range ? UINT64_MAX : value;
        Fault->Wanted = most;
        return false;
    }
    count = static_cast<std::size_t>(value);
    return true;
}

bool TReader::Names(std::string_view name, const std::vector<std::string_view>& args,
                    const std::optional<std::size_t>& count, std::vector<std::string>& names,
                    bool& given) {
    if (given) {
        Fail(TPlaFaultKind::Repeated);
        Fault->Directive = std::string(name);
        return false;
    }
    if (!count) {
        Fail(TPlaFaultKind::NamesBeforeCount);
        Fault->Directive = std::string(name);
        return false;
    }
    // Set even when the names are then dropped for their number, so a second list is still refused
    // as repeated.
    given = true;
    // Files in use name fewer outputs than they have: their names then name nothing for sure.
    if (args.size() == *count) {
        names.assign(args.begin(), args.end());
    }
    return true;
}

bool TReader::Directive(std::string_view line) {
    std::vector<std::string_view> args = Words(line);
    // Read passes a trimmed line that begins with '.', so there is a first word. The rest of the
    // line is kept as it was typed too, for messages and for Count, which takes it whole.
    const std::string_view name = args.front();
    args.erase(args.begin());
    std::string_view rest = line.substr(name.size());
    while (!rest.empty() && IsSpace(rest.front())) {
        rest.remove_prefix(1);
    }
    auto named = [&](TPlaFaultKind kind) {
        Fail(kind);
        Fault->Directive = Printable(name);
        return false;
    };
    if (name == ".i") {
        return Count(name, rest, InputCount, PlaInputLimit, TPlaFaultKind::TooManyInputs);
    }
    if (name == ".o") {
        if (!Count(name, rest, OutputCount, PlaOutputLimit, TPlaFaultKind::TooManyOutputs)) {
            return false;
        }
        // Zero inputs are allowed and make a table of one row, but zero outputs are refused. Read
        // depends on this: with no outputs On would stay empty after Allocate and look
        // unallocated.
        if (*OutputCount == 0) {
            return Fail(TPlaFaultKind::NoOutputs);
        }
        return true;
    }
    if (name == ".ilb") {
        return Names(name, args, InputCount, InputNames, NamedInputs);
    }
    if (name == ".ob") {
        return Names(name, args, OutputCount, OutputNames, NamedOutputs);
    }
    if (name == ".p") {
        // The number is checked for form and then dropped, so a .p that disagrees with the number
        // of cubes is no fault. As count is local and always empty here, CountGiven is what
        // catches a repeat.
        std::optional<std::size_t> count;
        if (CountGiven) {
            return named(TPlaFaultKind::Repeated);
        }
        CountGiven = true;
        return Count(name, rest, count, SIZE_MAX, TPlaFaultKind::NotNumber);
    }
    if (name == ".type") {
        if (Type) {
            return named(TPlaFaultKind::Repeated);
        }
        // With no word or several the type becomes an empty text, which matches none of the names
        // below and ends as UnknownType.
        const std::string_view type = args.size() == 1 ? args[0] : std::string_view{};
        if (type == "f") {
            Type = TPlaType::F;
        } else if (type == "fd") {
            Type = TPlaType::Fd;
        } else if (type == "fr") {
            Type = TPlaType::Fr;
        } else if (type == "fdr") {
            Type = TPlaType::Fdr;
        } else {
            Fail(TPlaFaultKind::UnknownType);
            Fault->Text = Printable(rest);
            return false;
        }
        return true;
    }
    if (name == ".mv") {
        return named(TPlaFaultKind::MultipleValued);
    }
    constexpr std::string_view StateMachine[] = {".r",     ".s",    ".kiss", ".latch",
                                                 ".clock", ".code", ".start"};
    if (std::find(std::begin(StateMachine), std::end(StateMachine), name) !=
        std::end(StateMachine)) {
        return named(TPlaFaultKind::StateMachine);
    }
    return named(TPlaFaultKind::UnknownDirective);
}

// Takes characters one by one and ignores spaces and '|', so the inputs and outputs need no
// separator: with 2 inputs and 1 output, "1-1", "1- 1" and "1-|1" are the same cube. Both counts
// must be set before the call.
bool TReader::ParseCube(std::string_view line, TCubeLine& cube) {
    const std::size_t inputs = *InputCount;
    const std::size_t width = inputs + *OutputCount;
    cube.Cube = {};
    cube.Marks.assign(*OutputCount, TMark::None);
    std::size_t taken = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        const char c = line[at];
        if (IsSpace(c) || c == '|') {
            continue;
        }
        const bool output = taken >= inputs;
        const bool valid = output ? (MarkOf(c) != TMark::None || c == '~')
                                  : (c == '0' || c == '1' || c == '-' || c == '2');
        // Characters past the full width are counted but not judged, so a line that is too long is
        // reported by its width and not by whatever its extra characters are.
        if (!valid && taken < width) {
            Fail(TPlaFaultKind::BadCharacter);
            Fault->Text = Printable(line.substr(at, 1));
            Fault->Position = at;
            Fault->Output = output;
            return false;
        }
        if (taken < inputs) {
            // Input number taken becomes bit taken. A '-' or '2' sets only the Free bit and leaves
            // Value 0 there, as WordMask and Expand need. For example "10-" gives Value 1 and Free
            // 4.
            if (c == '1') {
                cube.Cube.Value |= 1U << taken;
            } else if (c != '0') {
                cube.Cube.Free |= 1U << taken;
            }
        } else if (taken < width) {
            cube.Marks[taken - inputs] = MarkOf(c);
        }
        ++taken;
    }
    if (taken != width) {
        Fail(TPlaFaultKind::WrongWidth);
        Fault->Number = taken;
        Fault->Wanted = width;
        return false;
    }
    return true;
}

void TReader::Allocate() {
    const std::size_t rows = std::size_t{1} << *InputCount;
    // Rounded up, so 4 rows take one word and 128 rows take two.
    WordCount = (rows + WordBits - 1) / WordBits;
    On.assign(*OutputCount, std::vector<std::uint64_t>(WordCount, 0));
    Off = On;
    DontCare = On;
}

// Splits the cube at input 6: the lower inputs give one mask that is the same in each word
// touched, and the higher ones say which words those are. A cube thus costs one step per word and
// marked output, not one per row.
bool TReader::Expand(const TCubeLine& cube) {
    const std::uint32_t free = cube.Cube.Free;
    const std::uint64_t mask = WordMask(cube.Cube.Value, free, *InputCount);
    const std::uint32_t high = free >> 6;
    const std::uint32_t base = cube.Cube.Value >> 6;
    std::size_t marked = 0;
    for (TMark mark : cube.Marks) {
        marked += mark != TMark::None;
    }
    // Charged before any bit is written, so a cube that is too costly is refused without the work.
    // The added 1 makes a cube without marks count too. With 8 free inputs, two of them above the
    // sixth, and 3 marked outputs, the charge is 1 + 4 * 3 = 13.
    Steps += 1 + (std::uint64_t{1} << std::popcount(high)) * marked;
    if (Steps > PlaExpansionLimit) {
        Fail(TPlaFaultKind::TooMuchExpansion);
        Fault->Number = PlaExpansionLimit;
        return false;
    }
    for (std::size_t j = 0; j < cube.Marks.size(); ++j) {
        std::vector<std::uint64_t>* set = nullptr;
        switch (cube.Marks[j]) {
        case TMark::None:
            continue;
        case TMark::On:
            set = &On[j];
            break;
        case TMark::Off:
            set = &Off[j];
            break;
        case TMark::DontCare:
            set = &DontCare[j];
            break;
        }
        std::uint64_t* words = set->data();
        std::uint32_t sub = 0;
        // Visits every subset of the bits of high, starting with the empty one. The subtraction
        // carries across the bits outside high and the mask drops them: for high = 5, sub runs 0,
        // 1, 4, 5 and returns to 0, which ends the loop. With high = 0 the body runs once, for the
        // word at base.
        do {
            words[base | sub] |= mask;
            sub = (sub - high) & high;
        } while (sub != 0);
    }
    return true;
}

// Runs over the text a second time, since the bits do not remember which line set them. It is
// called only when a conflict is known, so ordinary reading pays nothing for it. Lines must be
// split, stripped of comments and ended just as in Read, or the number would not fit the file.
std::size_t TReader::ConflictLine(std::string_view text, std::uint32_t row, std::size_t output) {
    bool on = false, off = false;
    std::size_t number = 0;
    TCubeLine cube;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++number;
        line = line.substr(0, std::min(line.find('#'), line.size()));
        while (!line.empty() && IsSpace(line.front())) {
            line.remove_prefix(1);
        }
        if (!line.empty() && line.front() == '.') {
            const std::string_view name = Words(line).front();
            if (name == ".e" || name == ".end") {
                break;
            }
            continue;
        }
        // Lines before the first cube are passed over because a function's name may stand there,
        // which is no cube.
        if (number < FirstCube || line.empty() || !ParseCube(line, cube) ||
            !CubeHolds(cube.Cube, row)) {
            continue;
        }
        on = on || cube.Marks[output] == TMark::On;
        off = off || cube.Marks[output] == TMark::Off;
        if (on && off) {
            return number;
        }
    }
    return number;
}

// Returns either a table or a fault. Marks are only gathered while lines are read. Their meaning
// is worked out after the loop, once the type is certain to be known.
TPlaReading TReader::Read(std::string_view text) {
    TPlaReading reading;
    std::string_view rest = text;
    bool ended = false;
    bool failed = false;
    TCubeLine cube;
    std::size_t offset = 0;
    while (!rest.empty() && !ended && !failed) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++LineNumber;
        offset += line.size() + 1;
        // Each line is counted with a newline, which the last one may lack, hence the 1 of
        // tolerance. The check comes before the line is looked at, so an overlong text stops here.
        if (offset > PlaByteLimit + 1) {
            failed = !Fail(TPlaFaultKind::FileTooLarge);
            Fault->Number = PlaByteLimit;
            break;
        }
        line = line.substr(0, std::min(line.find('#'), line.size()));
        std::size_t leading = 0;
        while (!line.empty() && IsSpace(line.front())) {
            line.remove_prefix(1);
            ++leading;
        }
        while (!line.empty() && IsSpace(line.back())) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // Taken before AnyContent changes: blank and comment lines do not use up the place of the
        // first line, but a directive does.
        const bool first = !AnyContent;
        AnyContent = true;
        if (line.front() == '.') {
            const std::string_view name = Words(line).front();
            if (name == ".e" || name == ".end") {
                ended = true;
            } else {
                failed = !Directive(line);
            }
            continue;
        }
        if (!InputCount || !OutputCount) {
            // A function's name alone on the first line, as some files begin.
            const bool plain = std::none_of(line.begin(), line.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
            });
            if (first && plain && Words(line).size() == 1) {
                continue;
            }
            failed = !Fail(InputCount ? TPlaFaultKind::CubeBeforeOutputs
                                      : TPlaFaultKind::CubeBeforeInputs);
            continue;
        }
        // Waits for the first cube because only then are both counts certain. From here on a
        // further .i or .o fails as repeated.
        if (On.empty()) {
            Allocate();
            FirstCube = LineNumber;
        }
        if (!ParseCube(line, cube)) {
            // Counted from the line's first byte, as an editor shows it.
            Fault->Position += leading;
            failed = true;
            continue;
        }
        failed = !Expand(cube);
    }
    if (!failed && (!InputCount || !OutputCount)) {
        // An empty file ends on its first line.
        LineNumber = std::max<std::size_t>(LineNumber, 1);
        Fail(InputCount ? TPlaFaultKind::MissingOutputs : TPlaFaultKind::MissingInputs);
        failed = true;
    }
    if (failed) {
        reading.Fault = std::move(Fault);
        return reading;
    }
    // A text without cubes still gives a table: all 0 for types f and fd, and all don't-care for
    // fr and fdr, where unlisted rows are free.
    if (On.empty()) {
        Allocate();
    }
    TPlaTable& table = reading.Table;
    table.Inputs = *InputCount;
    table.Outputs = *OutputCount;
    table.Type = Type.value_or(TPlaType::Fd);
    table.InputNames = std::move(InputNames);
    table.OutputNames = std::move(OutputNames);
    // Marks that the type does not read are ignored, not refused: in type f a '-' output leaves
    // the row 0, and in type fd a '0' output has no effect.
    const bool readsDontCares = table.Type == TPlaType::Fd || table.Type == TPlaType::Fdr;
    const bool readsOff = table.Type == TPlaType::Fr || table.Type == TPlaType::Fdr;
    const std::size_t rows = std::size_t{1} << table.Inputs;
    // The bits of the only word that stand for real rows when there are fewer than 64: 2 inputs
    // give binary 1111. From 64 rows on, each word is full.
    const std::uint64_t lastMask =
        rows >= WordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << rows) - 1;
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        for (std::size_t w = 0; w < WordCount; ++w) {
            const std::uint64_t dc = readsDontCares ? DontCare[j][w] : 0;
            // A don't-care mark wins over a 1, and below over a 0, so On and DontCare never share
            // a bit and overlapping cubes of that kind are no conflict.
            std::uint64_t on = On[j][w] & ~dc;
            std::uint64_t either = dc;
            if (readsOff) {
                const std::uint64_t off = Off[j][w] & ~dc;
                if (const std::uint64_t both = on & off; both != 0) {
                    const auto row =
                        static_cast<std::uint32_t>(w * WordBits + std::countr_zero(both));
                    // Must come before Fail, which copies LineNumber into the fault. Otherwise the
                    // fault would point to the last line read instead of the cube that made the
                    // conflict.
                    LineNumber = ConflictLine(text, row, j);
                    Fail(TPlaFaultKind::OnAndOff);
                    Fault->Number = row;
                    Fault->Wanted = j;
                    reading.Fault = std::move(Fault);
                    reading.Table = {};
                    return reading;
                }
                // Rows that no cube lists as 1 or 0 may be either. With 2 inputs, row 0 on and row
                // 1 off, this gives binary 1100, rows 2 and 3. The complement also sets the bits
                // past the last row, so the mask is needed.
                either |= ~(on | off) & lastMask;
            }
            On[j][w] = on;
            DontCare[j][w] = either & lastMask;
        }
    }
    table.On = std::move(On);
    table.DontCare = std::move(DontCare);
    return reading;
}

bool IsWord(std::string_view name) {
    // A space would split the name in two when it is read back, and a '#' would begin a comment
    // and cut the line short. Bytes above 0x7F are let through.
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '#' || c == '|';
    });
}

// The names as .ilb or .ob writes them: every one a word, or nothing.
std::string NamesLine(std::string_view directive, const std::vector<std::string>& names,
                      std::size_t count) {
    // The line is left out as a whole when one name will not do, because names are matched to
    // columns by position. With no columns there is nothing to name.
    if (names.size() != count || count == 0 || !std::all_of(names.begin(), names.end(), IsWord)) {
        return {};
    }
    std::string line(directive);
    for (const std::string& name : names) {
        line += ' ';
        line += name;
    }
    return line + '\n';
}

std::string Header(std::size_t inputs, std::size_t outputs,
                   const std::vector<std::string>& inputNames,
                   const std::vector<std::string>& outputNames, std::string_view type,
                   std::uint64_t products) {
    // The counts come before the names because reading refuses .ilb before .i and .ob before .o.
    return ".i " + std::to_string(inputs) + "\n.o " + std::to_string(outputs) + '\n' +
           NamesLine(".ilb", inputNames, inputs) + NamesLine(".ob", outputNames, outputs) +
           ".type " + std::string(type) + "\n.p " + std::to_string(products) + '\n';
}

} // namespace

TPlaReading ReadPla(std::string_view text) {
    return TReader().Read(text);
}

char PlaCell(const TPlaTable& table, std::size_t output, std::uint32_t row) {
    // The output and row must lie within the table; neither is checked. On is asked first, and a
    // row in neither set is 0.
    const std::uint64_t bit = std::uint64_t{1} << (row % WordBits);
    if (table.On[output][row / WordBits] & bit) {
        return '1';
    }
    return (table.DontCare[output][row / WordBits] & bit) ? '-' : '0';
}

std::vector<std::uint32_t> PlaMinterms(const TPlaTable& table, std::size_t output) {
    std::vector<std::uint32_t> rows;
    const std::vector<std::uint64_t>& on = table.On[output];
    for (std::size_t w = 0; w < on.size(); ++w) {
        // Each step takes the lowest bit and bits & (bits - 1) clears it, so the rows come out in
        // ascending order and the zeros cost nothing. Binary 1010 in word 1 gives rows 65 and 67.
        for (std::uint64_t bits = on[w]; bits != 0; bits &= bits - 1) {
            rows.push_back(static_cast<std::uint32_t>(w * WordBits + std::countr_zero(bits)));
        }
    }
    return rows;
}

std::vector<bool> PlaDontCares(const TPlaTable& table, std::size_t output) {
    const std::size_t rows = std::size_t{1} << table.Inputs;
    std::vector<bool> column(rows, false);
    for (std::size_t r = 0; r < rows; ++r) {
        column[r] = (table.DontCare[output][r / WordBits] >> (r % WordBits)) & 1;
    }
    return column;
}

// Gives one letter per input, in input order. The table's own names are used when each is a single
// letter and no two are equal, 'a' and 'A' counting as different. Otherwise all are replaced by a,
// b, c and so on, never a mixture.
std::string PlaVariables(const TPlaTable& table) {
    std::string letters;
    for (const std::string& name : table.InputNames) {
        const bool letter = name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]));
        if (!letter || letters.find(name[0]) != std::string::npos) {
            letters.clear();
            break;
        }
        letters += name[0];
    }
    // Also refuses names that were dropped or missing, since the lengths then differ. With no
    // inputs both are 0 and the empty text is right.
    if (letters.size() == table.Inputs) {
        return letters;
    }
    std::string plain;
    for (std::size_t i = 0; i < table.Inputs; ++i) {
        plain += static_cast<char>('a' + i);
    }
    return plain;
}

std::vector<std::string> PlaOutputHeads(const TPlaTable& table) {
    // One unsuitable name makes all heads f0, f1 and so on. The ';' is excluded because it
    // separates the parts of an expression.
    const bool named =
        table.OutputNames.size() == table.Outputs &&
        std::all_of(table.OutputNames.begin(), table.OutputNames.end(), [](const std::string& n) {
            return std::all_of(n.begin(), n.end(),
                               [](char c) { return c > 0x20 && c < 0x7F && c != ';'; });
        });
    if (named) {
        return table.OutputNames;
    }
    std::vector<std::string> heads;
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        std::string head(1, 'f');
        head += std::to_string(j);
        heads.push_back(std::move(head));
    }
    return heads;
}

// Each column holds one character per row: '1', '0', or anything else for don't-care. Rows past
// the end of a column stay 0, so empty columns give a table of zeros, which MakePlaOfExpression
// then fills.
TPlaTable PlaTableOf(std::string_view variables, const std::vector<std::string>& heads,
                     const std::vector<std::string>& columns) {
    TPlaTable table;
    table.Inputs = variables.size();
    table.Outputs = columns.size();
    table.Type = TPlaType::Fr;
    for (char c : variables) {
        table.InputNames.emplace_back(1, c);
    }
    table.OutputNames = heads;
    const std::size_t rows = std::size_t{1} << table.Inputs;
    const std::size_t words = (rows + WordBits - 1) / WordBits;
    for (const std::string& column : columns) {
        std::vector<std::uint64_t> on(words, 0), dc(words, 0);
        for (std::size_t r = 0; r < rows && r < column.size(); ++r) {
            const std::uint64_t bit = std::uint64_t{1} << (r % WordBits);
            if (column[r] == '1') {
                on[r / WordBits] |= bit;
            } else if (column[r] != '0') {
                dc[r / WordBits] |= bit;
            }
        }
        table.On.push_back(std::move(on));
        table.DontCare.push_back(std::move(dc));
    }
    return table;
}

TPlaOfExpression MakePlaOfExpression(std::string_view expression, std::string_view variables) {
    TPlaOfExpression made;
    auto ended = [&made](TPlaMade end, std::string line) {
        made.End = end;
        made.Line = std::move(line);
        made.Table = {};
        // The move is needed because made is captured by reference and a plain return would copy
        // it.
        return std::move(made);
    };
    if (TCheckCode checkCode = CheckExpression(expression); checkCode != TCheckCode::Acceptable) {
        return ended(TPlaMade::Faulty, std::string(CheckErrorLine(checkCode)));
    }
    const std::vector<std::string_view> parts = SplitExpressions(expression);
    // Tested before anything is allocated, since the table doubles with each variable.
    if (variables.size() > PlaInputLimit || parts.size() > PlaOutputLimit) {
        return ended(TPlaMade::Refused, PlaTableTooLargeLine(variables.size(), parts.size()));
    }
    try {
        const std::size_t n = variables.size();
        std::vector<std::string> heads(parts.begin(), parts.end());
        TPlaTable& table = made.Table;
        table = PlaTableOf(variables, heads, std::vector<std::string>(parts.size()));
        // Counts on from block to block, so the bits are right only if blocks arrive in the order
        // of the rows.
        std::uint32_t row = 0;
        std::string scratch;
        std::string refusal;
        TTableOptions options;
        // A refusal needs no more rows.
        std::atomic<bool> stop{false};
        options.Cancel = &stop;
        const TTableSummary summary =
            ProduceTable(expression, variables, options, [&](TRowBlock&& block) {
                // Once there is a refusal, further blocks fall through untouched, so the message
                // names the first bad cell met.
                for (std::size_t i = 0; i < block.Count() && refusal.empty(); ++i, ++row) {
                    const std::string_view line = block.Line(i, scratch);
                    const std::string_view digits = line.substr(0, std::min(n, line.size()));
                    // The line begins with the n digits of the row, then the separator, then the
                    // results. The std::min keeps the start within the line, because substr throws
                    // past the end and only bad_alloc is caught here.
                    const std::vector<std::string_view> cells = ResultCells(
                        line.substr(std::min(line.size(), n + RowSeparator.size())), parts.size());
                    for (std::size_t j = 0; j < parts.size() && refusal.empty(); ++j) {
                        if (cells[j] == "1") {
                            table.On[j][row / WordBits] |= std::uint64_t{1} << (row % WordBits);
                        } else if (cells[j] != "0") {
                            refusal = PlaNotBinaryLine(digits, cells[j]);
                            stop = true;
                        }
                    }
                }
            });
        // Must be asked before summary.End: setting stop cancels the table, so a refusal would
        // otherwise be reported as lack of memory.
        if (!refusal.empty()) {
            return ended(TPlaMade::Refused, std::move(refusal));
        }
        if (summary.End != TTableEnd::Complete) {
            return ended(TPlaMade::OutOfMemory, FormsOutOfMemoryLine());
        }
        return made;
    } catch (const std::bad_alloc&) {
        return ended(TPlaMade::OutOfMemory, FormsOutOfMemoryLine());
    }
}

void WritePlaTable(const TPlaTable& table, std::string& out,
                   const std::function<void(std::string&)>& spill) {
    const std::uint64_t rows = std::uint64_t{1} << table.Inputs;
    // Type fr lets the text read back to the same bits: a '1' or '0' is taken as it stands, and a
    // row marked '-' is listed as neither, which reading turns into a don't-care.
    out += Header(table.Inputs, table.Outputs, table.InputNames, table.OutputNames, "fr", rows);
    for (std::uint64_t r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < table.Inputs; ++i) {
            out += ((r >> i) & 1) ? '1' : '0';
        }
        out += ' ';
        for (std::size_t j = 0; j < table.Outputs; ++j) {
            out += PlaCell(table, j, static_cast<std::uint32_t>(r));
        }
        out += '\n';
        // spill is expected to write out the buffer and empty it. If it left the text there, it
        // would be called again after each further row. What remains at the end, with the .e line,
        // is left in out for the caller.
        if (spill && out.size() > (std::size_t{1} << 20)) {
            spill(out);
        }
    }
    out += ".e\n";
}

std::string WritePlaCover(std::size_t inputs, std::size_t outputs,
                          const std::vector<std::string>& inputNames,
                          const std::vector<std::string>& outputNames,
                          const std::vector<TPlaProduct>& products) {
    // In type f only the 1s of the outputs count, so a 0 in a product's output part just says that
    // the product is not used there, and rows under no product are 0.
    std::string out = Header(inputs, outputs, inputNames, outputNames, "f", products.size());
    for (const TPlaProduct& product : products) {
        for (std::size_t i = 0; i < inputs; ++i) {
            const std::uint32_t bit = 1U << i;
            // Free is tested first, so Value does not matter at a free input. With 3 inputs, Value
            // 1 and Free 4 are written "10-".
            out += (product.Cube.Free & bit) ? '-' : (product.Cube.Value & bit) ? '1' : '0';
        }
        out += ' ';
        for (std::size_t j = 0; j < outputs; ++j) {
            out += ((product.Outputs >> j) & 1) ? '1' : '0';
        }
        out += '\n';
    }
    return out + ".e\n";
}

} // namespace Analizator
