// PLA files, the text that two-level minimisers read and write: a file read into the outputs
// of one table over its inputs, and a table or a cover written as one.
#pragma once

#include "analysis/Minimal.h"
#include "analysis/Table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The most inputs (2^20 rows) and outputs a file may have.
inline constexpr std::size_t PlaInputLimit = 20;
inline constexpr std::size_t PlaOutputLimit = 64;
// The most bytes of a file that are read: the largest file of every row written here (20
// inputs, 64 outputs) takes 86 MB.
inline constexpr std::size_t PlaByteLimit = std::size_t{128} << 20;
// The most steps that turning the cubes into rows may take, each step 64 rows of one output.
inline constexpr std::uint64_t PlaExpansionLimit = std::uint64_t{1} << 31;

// What the cubes' output parts give: f the on-set (the rest is 0), fd the on-set and the
// don't-cares, fr the on-set and the off-set (the rest is either), fdr all three.
enum class TPlaType { F, Fd, Fr, Fdr };

enum class TPlaFaultKind {
    // Number: the inputs or outputs given.
    TooManyInputs,
    TooManyOutputs,
    NoOutputs,
    // Directive and Text: a directive without its one number, or with another text.
    NotNumber,
    // Directive given a second time.
    Repeated,
    // Directive (.ilb, .ob) before the count it names.
    NamesBeforeCount,
    // Text: the type given.
    UnknownType,
    MultipleValued,
    // Directive: the state machine's.
    StateMachine,
    UnknownDirective,
    CubeBeforeInputs,
    CubeBeforeOutputs,
    // Text: the character; Position: its place in the line, from 0; Output: in the output
    // part.
    BadCharacter,
    // Number: the characters of the cube, Wanted: inputs and outputs.
    WrongWidth,
    // The file ended without .i or .o.
    MissingInputs,
    MissingOutputs,
    // Number: the row, Wanted: the output, given as 1 and as 0 (types fr and fdr).
    OnAndOff,
    // Number: the limit.
    FileTooLarge,
    TooMuchExpansion,
};

// Why a file was refused, at its line Line (from 1). Texts taken from the file are printable
// ASCII, any other byte written as \xHH.
struct TPlaFault {
    TPlaFaultKind Kind = TPlaFaultKind::UnknownDirective;
    std::size_t Line = 0;
    std::string Directive;
    std::string Text;
    std::uint64_t Number = 0;
    std::uint64_t Wanted = 0;
    std::size_t Position = 0;
    bool Output = false;
};

// The outputs of one table over the file's inputs: row r has input i set when bit i of r is
// (the first input of a cube is bit 0, as the table's first variable changes fastest).
struct TPlaTable {
    std::size_t Inputs = 0;
    std::size_t Outputs = 0;
    TPlaType Type = TPlaType::Fd;
    // As .ilb and .ob give them; empty where the file has none, or not one name for each.
    std::vector<std::string> InputNames;
    std::vector<std::string> OutputNames;
    // Per output, bit r % 64 of word r / 64 for row r: set on the rows of 1, and on the
    // don't-care rows (never on both); a row in neither is 0.
    std::vector<std::vector<std::uint64_t>> On;
    std::vector<std::vector<std::uint64_t>> DontCare;
};

struct TPlaReading {
    // Set when the file was refused; the table is then empty.
    std::optional<TPlaFault> Fault;
    TPlaTable Table;
};

// Reads a PLA file: lines ended by LF (a CR before it dropped), '#' to the line's end a
// comment, blank lines skipped, and up to .e or .end (the rest unread; a file may end
// without one). Directives: .i and .o (one number each, before any cube), .ilb and .ob (the
// names of the inputs or outputs, after .i or .o; kept only where there is one for each), .p (a
// number, not held to the cubes' count), .type f, fd, fr or fdr (fd where absent). Each other line
// is a cube: its input part (0, 1,
// - or 2 per input) and output part (1 or 4 on, 0 or 3 off, - or 2 don't-care, ~ nothing
// per output), separated or not, and anywhere within, by spaces, tabs or '|'. A first line
// of one word (no control character) before any directive is the function's name, skipped. The type
// decides what counts: f the rows of 1 (the rest 0), fd the rows of 1 and of '-' (the rest 0), fr
// the rows of 1 and of 0 (the rest either), fdr all three (the rest either); a row marked '-' for
// an output is a don't-care whatever else marks it, and a row marked both 1 and 0 is refused where
// the type reads both. Refused at the line found: a directive given twice, unknown, multiple-valued
// (.mv) or a state machine's, more than PlaInputLimit inputs or PlaOutputLimit outputs, no outputs,
// a cube of another width or with another character, a cube before .i or .o, no .i or .o at all,
// more than PlaByteLimit bytes, more than PlaExpansionLimit steps of expansion. Nothing is thrown
// but bad_alloc.
TPlaReading ReadPla(std::string_view text);

// The cell of row `row` of output `output`: '1', '0' or '-' for a don't-care.
char PlaCell(const TPlaTable& table, std::size_t output, std::uint32_t row);

// The rows of 1 of an output, in order, and its don't-care rows, one value per row.
std::vector<std::uint32_t> PlaMinterms(const TPlaTable& table, std::size_t output);
std::vector<bool> PlaDontCares(const TPlaTable& table, std::size_t output);

// The variable list of the table: the .ilb names when each is one ASCII letter, each once;
// otherwise the letters a, b, c, ... one per input.
std::string PlaVariables(const TPlaTable& table);

// The heads of the outputs' columns: the .ob names when each is printable ASCII without ';';
// otherwise f0, f1, ...
std::vector<std::string> PlaOutputHeads(const TPlaTable& table);

// A table over `variables` (one character per input) whose outputs are `columns` (each
// '1', '0' or '-' per row, 2^inputs rows), `heads` their names: as TPlaTable, of type fr.
TPlaTable PlaTableOf(std::string_view variables, const std::vector<std::string>& heads,
                     const std::vector<std::string>& columns);

enum class TPlaMade { Complete, Faulty, Refused, OutOfMemory };

struct TPlaOfExpression {
    TPlaMade End = TPlaMade::Complete;
    // Unless Complete, the one line that says why there is no table, in Windows-1250.
    std::string Line;
    TPlaTable Table;
};

// The table of `expression` over `variables` (as a run makes it, each ';'-separated part an
// output named by its text, each variable an input named by its character; Windows-1250),
// for a PLA file. A faulty expression gives its error line (Faulty); more than PlaInputLimit
// variables or PlaOutputLimit parts, or a cell that is not 0 or 1 (the first such named), a
// line that says so (Refused). Nothing is thrown.
TPlaOfExpression MakePlaOfExpression(std::string_view expression, std::string_view variables);

// Writes the table as its minterms: .i, .o, .ilb and .ob (those names that are each a word
// without '#', written only where every name of the list is), .type fr, .p, every row as a
// cube of its digits and its outputs' 1, 0 or '-', and .e. `spill`, where given, is handed
// `out` whenever it has grown past a megabyte, to write and empty it.
void WritePlaTable(const TPlaTable& table, std::string& out,
                   const std::function<void(std::string&)>& spill = {});

// One product of a cover and the outputs it feeds, bit j for output j.
struct TPlaProduct {
    TCube Cube;
    std::uint64_t Outputs = 0;
};

// Writes a cover over `inputs` inputs and `outputs` outputs, named as WritePlaTable names
// them: .type f, .p with the count, one cube per product (0, 1 or - per input, 1 or 0 per
// output), and .e.
std::string WritePlaCover(std::size_t inputs, std::size_t outputs,
                          const std::vector<std::string>& inputNames,
                          const std::vector<std::string>& outputNames,
                          const std::vector<TPlaProduct>& products);

} // namespace Analizator
