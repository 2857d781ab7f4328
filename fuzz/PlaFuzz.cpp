// libFuzzer target: the PLA reader on arbitrary bytes. A refusal is one line naming a line the
// file has; a table read has its rows of 1 and don't-cares apart and nothing past its last
// row, agrees with a plain reading of its cubes (each row tried against every cube) where it
// is small, reads back the same from its minterms written out, and a cover of each output's
// rows of 1 written as .type f reads back as that output on every row it cares about.
#include "analysis/Pla.h"
#include "analysis/Texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace Analizator;

namespace {

[[noreturn]] void Fail(const char* what, std::size_t output, std::size_t row) {
    std::fprintf(stderr, "%s (output %zu, row %zu)\n", what, output, row);
    std::abort();
}

std::size_t LineCount(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Each output's marks on a row by every cube of the file, read as plainly as the format puts
// it: the lines up to .e, comments cut, directives skipped, every other line a cube of the
// table's width once separators are dropped. Empty where a line does not read so.
std::vector<std::string> PlainCells(std::string_view text, const TPlaTable& table) {
    const std::size_t rows = std::size_t{1} << table.Inputs;
    // Per row and output: bit 0 a 1 given, bit 1 a 0, bit 2 a '-'.
    std::vector<std::vector<unsigned>> marks(table.Outputs, std::vector<unsigned>(rows, 0));
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        line = line.substr(0, line.find('#'));
        std::string cube;
        for (char c : line) {
            if (c != ' ' && c != '\t' && c != '|' && c != '\r' && c != '\v' && c != '\f') {
                cube += c;
            }
        }
        if (cube.empty()) {
            continue;
        }
        const bool wasFirst = first;
        first = false;
        if (cube[0] == '.') {
            const std::size_t start = line.find('.');
            const std::string name =
                line.substr(start, line.find_first_of(" \t\r\v\f", start) - start);
            if (name == ".e" || name == ".end") {
                break;
            }
            continue;
        }
        // A table read means a first line that is no directive was the function's name.
        if (wasFirst) {
            continue;
        }
        if (cube.size() != table.Inputs + table.Outputs) {
            return {};
        }
        for (std::size_t r = 0; r < rows; ++r) {
            bool holds = true;
            for (std::size_t i = 0; i < table.Inputs && holds; ++i) {
                const char c = cube[i];
                holds = c == '-' || c == '2' || (c == '1') == (((r >> i) & 1) != 0);
            }
            for (std::size_t j = 0; j < table.Outputs && holds; ++j) {
                const char c = cube[table.Inputs + j];
                marks[j][r] |= (c == '1' || c == '4')   ? 1U
                               : (c == '0' || c == '3') ? 2U
                               : (c == '-' || c == '2') ? 4U
                                                        : 0U;
            }
        }
    }
    std::vector<std::string> cells(table.Outputs, std::string(rows, '0'));
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        for (std::size_t r = 0; r < rows; ++r) {
            const unsigned m = marks[j][r];
            char& cell = cells[j][r];
            switch (table.Type) {
            case TPlaType::F:
                cell = (m & 1) ? '1' : '0';
                break;
            case TPlaType::Fd:
                cell = (m & 4) ? '-' : (m & 1) ? '1' : '0';
                break;
            case TPlaType::Fr:
                cell = (m & 1) ? '1' : (m & 2) ? '0' : '-';
                break;
            case TPlaType::Fdr:
                cell = (m & 4) ? '-' : (m & 1) ? '1' : (m & 2) ? '0' : '-';
                break;
            }
        }
    }
    return cells;
}

void CheckSameCells(const TPlaTable& a, const TPlaTable& b, bool caredOnly, const char* what) {
    if (a.Inputs != b.Inputs || a.Outputs != b.Outputs) {
        Fail(what, 0, 0);
    }
    for (std::size_t j = 0; j < a.Outputs; ++j) {
        for (std::uint32_t r = 0; r < (1U << a.Inputs); ++r) {
            const char cell = PlaCell(a, j, r);
            if ((!caredOnly || cell != '-') && PlaCell(b, j, r) != cell) {
                Fail(what, j, r);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return -1;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TPlaReading reading = ReadPla(text);
    if (reading.Fault) {
        const std::string line = PlaFaultLine(*reading.Fault);
        if (line.find('\n') != std::string::npos || reading.Fault->Line == 0 ||
            reading.Fault->Line > LineCount(text)) {
            Fail("refusal not one line naming a line of the file", 0, reading.Fault->Line);
        }
        return 0;
    }
    const TPlaTable& table = reading.Table;
    const std::size_t rows = std::size_t{1} << table.Inputs;
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        for (std::size_t w = 0; w < table.On[j].size(); ++w) {
            const std::uint64_t past = rows >= 64 ? 0 : ~((std::uint64_t{1} << rows) - 1);
            if ((table.On[j][w] & table.DontCare[j][w]) != 0 ||
                ((table.On[j][w] | table.DontCare[j][w]) & past) != 0) {
                Fail("a row both 1 and a don't-care, or past the last row", j, w * 64);
            }
        }
    }
    if (table.Inputs <= 10) {
        const std::vector<std::string> plain = PlainCells(text, table);
        for (std::size_t j = 0; j < plain.size(); ++j) {
            for (std::uint32_t r = 0; r < rows; ++r) {
                if (plain[j][r] != PlaCell(table, j, r)) {
                    Fail("cell differs from the cubes read plainly", j, r);
                }
            }
        }
    }
    std::string minterms;
    WritePlaTable(table, minterms);
    const TPlaReading back = ReadPla(minterms);
    if (back.Fault) {
        Fail("minterms written are refused", 0, back.Fault->Line);
    }
    CheckSameCells(table, back.Table, false, "minterms read back differ");
    std::vector<TPlaProduct> cover;
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        for (std::uint32_t row : PlaMinterms(table, j)) {
            auto same = std::find_if(cover.begin(), cover.end(),
                                     [row](const TPlaProduct& p) { return p.Cube.Value == row; });
            if (same == cover.end()) {
                cover.push_back({TCube{row, 0}, 0});
                same = cover.end() - 1;
            }
            same->Outputs |= std::uint64_t{1} << j;
        }
    }
    const TPlaReading covered = ReadPla(
        WritePlaCover(table.Inputs, table.Outputs, table.InputNames, table.OutputNames, cover));
    if (covered.Fault) {
        Fail("cover written is refused", 0, covered.Fault->Line);
    }
    CheckSameCells(table, covered.Table, true, "cover read back differs");
    return 0;
}
