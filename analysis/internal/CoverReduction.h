// The reductions of a node of the exact search: essential columns taken, dominated columns
// and rows dropped, and the rows left split into parts that share no column. Internal to
// analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/internal/CoverMatrix.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Analizator::Minimizer {

// Puts column c into the cover: its cost added to `cost`, it appended to `path`, its rows
// held (out of `rows`), the column closed (out of `cols`).
void Take(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs, std::size_t c,
          TBits& rows, TBits& cols, std::uint64_t& cost, std::vector<std::uint32_t>& path);

// The reductions of the nodes over one matrix, with room kept between calls; no call reads
// what one before it left.
class TReducer {
public:
    explicit TReducer(const TCoverMatrix& matrix) : Matrix(matrix) {}
    // Takes essential columns, drops dominated columns (those whose open rows another, no
    // dearer by `costs`, also holds) and dominated rows, until nothing changes; false when
    // some row can no longer be held or the cost reaches `best`.
    bool Reduce(std::span<const std::uint64_t> costs, std::uint64_t best, TBits& rows, TBits& cols,
                std::uint64_t& cost, std::vector<std::uint32_t>& path);
    // Into `partRows` and `partCols`, both empty, the rows of `rows` and the columns of `cols`
    // reachable from the first row of `rows` through shared columns.
    void Part(const TBits& rows, const TBits& cols, TBits& partRows, TBits& partCols) const;

private:
    const TCoverMatrix& Matrix;
    // Each open row's open columns.
    std::vector<std::uint32_t> Own;
    std::vector<std::uint32_t> OwnStart;
    std::vector<std::uint32_t> Where;
};

} // namespace Analizator::Minimizer
