/*
 * Turns truth-table columns and products into Karnaugh maps, keeping nothing between calls. The
 * grid maker splits the variables between two edges, numbers each cell by joining the row bits of
 * its column and line, and finds a product's boxes by testing the edges separately and pairing the
 * runs found there. Two wrappers add a caption: one uses the groups already in the forms, while
 * the other minimises a changed column and falls back on the first when nothing changed or the
 * sizes do not fit. A map that cannot be made is a grid without cells.
 */
#include "analysis/Karnaugh.h"

#include "analysis/Encoding.h"
#include "analysis/Texts.h"

namespace Analizator {

namespace {

// The part of a row number that the combination at `position` along an edge of `count`
// variables, starting at variable `first`, stands for: the Gray code of the position, its
// highest digit the edge's first variable.
std::uint32_t EdgeBits(std::size_t position, std::size_t count, std::size_t first) {
    const std::size_t gray = position ^ (position >> 1);
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < count; ++j) {
        // The digits are reversed on their way into the row: the highest goes to bit `first`.
        // Position 1 of two variables from 0 has the code 01 and gives row bits 2, so variable 1
        // is set.
        if (((gray >> (count - 1 - j)) & 1) != 0) {
            bits |= std::uint32_t{1} << (first + j);
        }
    }
    return bits;
}

// Reads the digits in the same order as EdgeBits, so that a label agrees with the rows of its
// cells.
std::string EdgeLabel(std::size_t position, std::size_t count) {
    const std::size_t gray = position ^ (position >> 1);
    std::string digits;
    for (std::size_t j = 0; j < count; ++j) {
        digits += ((gray >> (count - 1 - j)) & 1) != 0 ? '1' : '0';
    }
    return digits;
}

// The runs of consecutive positions along an edge that a group covers; a run that ends at
// the last position and another that starts at the first make one run round the edge.
struct TRun {
    std::size_t First;
    std::size_t Last;
    bool OpenBefore = false;
    bool OpenAfter = false;
};

std::vector<TRun> RunsOf(const std::vector<bool>& covered) {
    std::vector<TRun> runs;
    for (std::size_t k = 0; k < covered.size(); ++k) {
        if (!covered[k]) {
            continue;
        }
        if (!runs.empty() && runs.back().Last + 1 == k) {
            runs.back().Last = k;
        } else {
            runs.push_back({k, k});
        }
    }
    // An edge covered from end to end is a single run and stays closed. Covered 1, 0, 0, 1 gives
    // two runs, the first open before and the last open after.
    if (runs.size() > 1 && runs.front().First == 0 && runs.back().Last + 1 == covered.size()) {
        runs.front().OpenBefore = true;
        runs.back().OpenAfter = true;
    }
    return runs;
}

bool Drawn(std::size_t variableCount) {
    return variableCount >= KarnaughFewestVariables && variableCount <= KarnaughMostVariables;
}

} // namespace

TKarnaughGrid MakeKarnaughGrid(std::string_view variables, const std::vector<bool>& column,
                               const std::vector<bool>& dontCare,
                               const std::vector<TCube>& products) {
    const std::size_t n = variables.size();
    TKarnaughGrid grid;
    // Drawn is tested first, so the shift is reached only for a small n.
    if (!Drawn(n) || column.size() != (std::size_t{1} << n)) {
        return grid;
    }
    // A `dontCare` of another length counts as none; `free` is tested before each lookup, so it is
    // not indexed then.
    const bool free = dontCare.size() == column.size();
    const std::size_t top = (n + 1) / 2;
    const std::size_t side = n - top;
    const std::size_t columns = std::size_t{1} << top;
    const std::size_t lines = std::size_t{1} << side;
    const std::uint32_t topMask = (std::uint32_t{1} << top) - 1;
    grid.TopVariables = variables.substr(0, top);
    grid.SideVariables = variables.substr(top);
    for (std::size_t k = 0; k < columns; ++k) {
        grid.TopLabels.push_back(EdgeLabel(k, top));
    }
    for (std::size_t k = 0; k < lines; ++k) {
        grid.SideLabels.push_back(EdgeLabel(k, side));
    }
    for (std::size_t x = 0; x < columns; ++x) {
        for (std::size_t y = 0; y < lines; ++y) {
            // The edges fill separate bits, so OR joins them. With 4 variables, x = 1 gives 2, y =
            // 2 gives 12, and the cell is row 14.
            const std::uint32_t row = EdgeBits(x, top, 0) | EdgeBits(y, side, top);
            const TCellValue value = free && dontCare[row] ? TCellValue::DontCare
                                     : column[row]         ? TCellValue::One
                                                           : TCellValue::Zero;
            grid.Cells.push_back({row, x, y, value});
        }
    }
    for (const TCube& product : products) {
        std::vector<bool> across(columns);
        std::vector<bool> down(lines);
        for (std::size_t k = 0; k < columns; ++k) {
            // A position is covered when its bits outside Free equal the product's on that edge; a
            // Value bit that is also in Free would match nowhere. With 4 variables, Value 0 and
            // Free 13 cover columns 0 and 3 and every line, which makes two boxes, open left and
            // open right.
            across[k] = (EdgeBits(k, top, 0) & ~product.Free) == (product.Value & topMask);
        }
        for (std::size_t k = 0; k < lines; ++k) {
            down[k] = (EdgeBits(k, side, top) & ~product.Free) == (product.Value & ~topMask);
        }
        TKarnaughGroup group{product, {}};
        // Three variables on an edge can give three runs: with only the last one fixed at 0,
        // positions 0, 3 to 4 and 7 are covered, and just the outer two are open.
        for (const TRun& x : RunsOf(across)) {
            for (const TRun& y : RunsOf(down)) {
                group.Boxes.push_back({x.First, x.Last, y.First, y.Last, x.OpenBefore, x.OpenAfter,
                                       y.OpenBefore, y.OpenAfter});
            }
        }
        grid.Groups.push_back(std::move(group));
    }
    return grid;
}

const TKarnaughCell* FindKarnaughCell(const TKarnaughGrid& grid, std::uint32_t row) {
    for (const TKarnaughCell& cell : grid.Cells) {
        if (cell.Row == row) {
            return &cell;
        }
    }
    return nullptr;
}

std::string_view CellValueText(TCellValue value) {
    switch (value) {
    case TCellValue::One:
        return "1";
    case TCellValue::DontCare:
        return "X";
    case TCellValue::Zero:
        break;
    }
    return "0";
}

std::vector<bool> DontCareColumn(const TExpressionForms& forms) {
    std::vector<bool> dontCare(forms.Column.size(), false);
    for (std::uint32_t row : forms.DontCares) {
        if (row < dontCare.size()) {
            dontCare[row] = true;
        }
    }
    return dontCare;
}

TFormsMap MakeFormsMap(const TExpressionForms& forms, std::string_view variables,
                       TMapGroups groups) {
    if (!forms.Missing.empty()) {
        return {{}, NoMapCaption};
    }
    if (!Drawn(variables.size())) {
        return {{},
                MapSizeCaption(KarnaughFewestVariables, KarnaughMostVariables, variables.size())};
    }
    const bool zeros = groups == TMapGroups::Zeros;
    const bool proven = zeros ? forms.ProvenProduct : forms.Proven;
    std::string caption = MapGroupsCaption(proven, zeros, false);
    caption += zeros ? forms.MinimalProduct : forms.Minimal;
    return {MakeKarnaughGrid(variables, forms.Column, DontCareColumn(forms),
                             zeros ? forms.MinimalProductSums : forms.MinimalProducts),
            std::move(caption)};
}

TFormsMap MakeChangedFormsMap(const TExpressionForms& forms, std::string_view variables,
                              TMapGroups groups, const std::vector<bool>& column,
                              const std::vector<bool>& dontCare) {
    // The raw columns are compared, so a don't-care row whose column bit differs counts as changed
    // although its cell still shows X.
    if (!forms.Missing.empty() || !Drawn(variables.size()) ||
        column.size() != forms.Column.size() || dontCare.size() != column.size() ||
        (column == forms.Column && dontCare == DontCareColumn(forms))) {
        return MakeFormsMap(forms, variables, groups);
    }
    const bool zeros = groups == TMapGroups::Zeros;
    std::vector<bool> ones = column;
    // For the 0s the complement is minimised, 0110 becoming 1001, but the grid below is still made
    // from `column`, so the cells keep their own values.
    if (zeros) {
        ones.flip();
    }
    const TMinimalSum minimal = MinimizeSumOfProducts(variables.size(), ones, dontCare);
    std::string caption = MapGroupsCaption(false, zeros, true);
    caption += zeros ? ProductOfSums(variables, minimal.Products)
                     : SumOfProducts(variables, minimal.Products);
    return {MakeKarnaughGrid(variables, column, dontCare, minimal.Products), std::move(caption)};
}

} // namespace Analizator
