#include "analysis/Minimal.h"

#include "analysis/internal/CoverEnumeration.h"
#include "analysis/internal/CoverSearch.h"
#include "analysis/internal/HeuristicCover.h"
#include "analysis/internal/MinimalBudget.h"
#include "analysis/internal/MinimalCubes.h"
#include "analysis/internal/MinimalPrimes.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <tuple>

namespace Analizator {

using namespace Minimizer;

namespace {

// Drops the products whose rows of 1 the others all hold, those of most literals first (of
// equals, by their masks), so that the same products give the same cover whatever their
// order; the rest keep their order, and none of them is redundant. Every cover passes here
// last: a search cut short joins the columns its reductions took to a part's greedy cover,
// which counts the rows those columns hold as its own, and may keep one for them.
void DropRedundantProducts(std::vector<TCube>& products, const std::vector<bool>& on) {
    if (products.empty()) {
        return;
    }
    // How many products hold each row, of 1 or not: only the rows of 1 are read.
    std::vector<std::uint32_t> count(on.size(), 0);
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) { ++count[row]; });
    }
    const auto needed = [&](const TCube& product) {
        bool alone = false;
        std::uint32_t sub = 0;
        do {
            const std::uint32_t row = product.Value | sub;
            alone = on[row] && count[row] < 2;
            sub = (sub - product.Free) & product.Free;
        } while (!alone && sub != 0);
        return alone;
    };
    // A product that alone holds a row stays so while others go: only the rest may go.
    std::vector<std::uint32_t> doubtful;
    for (std::uint32_t p = 0; p < products.size(); ++p) {
        if (!needed(products[p])) {
            doubtful.push_back(p);
        }
    }
    if (doubtful.empty()) {
        return;
    }
    std::sort(doubtful.begin(), doubtful.end(), [&products](std::uint32_t a, std::uint32_t b) {
        const auto key = [&products](std::uint32_t p) {
            return std::tuple(std::popcount(products[p].Free), products[p].Free, products[p].Value,
                              p);
        };
        return key(a) < key(b);
    });
    std::vector<bool> dropped(products.size(), false);
    for (std::uint32_t p : doubtful) {
        if (!needed(products[p])) {
            dropped[p] = true;
            ForEachRow(products[p], [&](std::uint32_t row) { --count[row]; });
        }
    }
    std::size_t kept = 0;
    for (std::size_t p = 0; p < products.size(); ++p) {
        if (!dropped[p]) {
            products[kept++] = products[p];
        }
    }
    products.resize(kept);
}

// The steps of the rows' proof of a cover the search proved: a small part of the search's.
constexpr std::uint64_t RowsProofSteps = std::uint64_t{1} << 18;
// Covers larger than this, and the rows of a product past this many, are left to the search's
// proof: the backtracking copies its lists at every level.
constexpr std::size_t RowsProofProducts = 256;
constexpr std::size_t RowsProofCandidates = 64;

// The rows that prove the cover of `products`, all prime, minimal, when a budget of their own
// finds them: for each product its rows of 1 that no other product holds and no prime with
// fewer literals holds (the tables list the primes of each row of 1), one of each no two of
// which a prime holds. Empty when none are found.
std::vector<std::uint32_t>
RowsOfPrimeCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                 const std::vector<TCube>& products, const std::vector<TCube>& primes,
                 const TCoverTables& tables, const std::vector<std::uint32_t>& index,
                 const TMinimizeOptions& options) {
    if (products.size() > RowsProofProducts) {
        return {};
    }
    TMinimizeOptions share = ShareOf(options, 8);
    share.ExactSteps =
        share.ExactSteps == 0 ? RowsProofSteps : std::min(share.ExactSteps, RowsProofSteps);
    TBudget budget(share);
    std::vector<std::uint32_t> count(on.size(), 0);
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
    }
    std::vector<std::vector<std::uint32_t>> candidates(products.size());
    for (std::size_t p = 0; p < products.size(); ++p) {
        const std::size_t literals = CubeLiterals(products[p], n);
        ForEachRow(products[p], [&](std::uint32_t row) {
            if (!on[row] || count[row] != 1 || candidates[p].size() >= RowsProofCandidates) {
                return;
            }
            const std::uint32_t k = index[row];
            bool shortest = true;
            for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1] && shortest; ++e) {
                shortest = CubeLiterals(primes[tables.Primes[e]], n) >= literals;
            }
            if (shortest) {
                candidates[p].push_back(row);
            }
        });
        if (candidates[p].empty()) {
            return {};
        }
    }
    std::vector<std::uint32_t> rows;
    if (!PickDisjointRows(candidates, care, budget, rows)) {
        return {};
    }
    return rows;
}

// The primes that alone hold some row of the tables, in the primes' order, and which rows
// (by their index) they hold.
std::pair<std::vector<TCube>, std::vector<bool>>
TakeEssentials(const std::vector<TCube>& primes, const TCoverTables& tables,
               const std::vector<std::uint32_t>& index) {
    std::vector<bool> essential(primes.size(), false);
    for (std::size_t k = 0; k < tables.Rows(); ++k) {
        if (tables.Start[k + 1] - tables.Start[k] == 1) {
            essential[tables.Primes[tables.Start[k]]] = true;
        }
    }
    std::vector<bool> held(tables.Rows(), false);
    std::vector<TCube> fixed;
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
        if (essential[p]) {
            fixed.push_back(primes[p]);
            ForEachRow(primes[p], [&](std::uint32_t row) {
                if (index[row] != NoRow) {
                    held[index[row]] = true;
                }
            });
        }
    }
    return {std::move(fixed), std::move(held)};
}

} // namespace

std::size_t CubeLiterals(const TCube& cube, std::size_t variableCount) {
    return variableCount - static_cast<std::size_t>(std::popcount(cube.Free));
}

TMinimalSum MinimizeSumOfProducts(std::size_t variableCount, const std::vector<bool>& column,
                                  const TMinimizeOptions& options) {
    return MinimizeSumOfProducts(variableCount, column, {}, options);
}

TMinimalSum MinimizeSumOfProducts(std::size_t variableCount, const std::vector<bool>& column,
                                  const std::vector<bool>& dontCare,
                                  const TMinimizeOptions& options) {
    const std::size_t n = variableCount;
    const std::uint32_t all = n == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
    TMinimalSum result;
    std::vector<bool> on = column;
    std::vector<bool> care = column;
    std::size_t ones = 0;
    std::size_t cares = 0;
    for (std::size_t row = 0; row < column.size(); ++row) {
        const bool free = !dontCare.empty() && dontCare[row];
        on[row] = column[row] && !free;
        care[row] = column[row] || free;
        ones += on[row] ? 1 : 0;
        cares += care[row] ? 1 : 0;
    }
    // No product is needed for no row of 1, and one for any row of 1.
    result.Proof.Kind = TProofKind::Rows;
    if (ones == 0) {
        return result;
    }
    if (cares == column.size()) {
        result.Products.push_back({0, all});
        result.Proof.Rows.push_back(
            static_cast<std::uint32_t>(std::find(on.begin(), on.end(), true) - on.begin()));
        return result;
    }
    result.Proof.Kind = TProofKind::None;
    TBudget budget(options);
    auto finish = [&](TMinimizeEnd end) {
        result.End = end;
        if (end != TMinimizeEnd::Proven) {
            result.Proof = {};
        } else if (!result.Proof.Rows.empty() || result.Products.empty()) {
            result.Proof.Kind = TProofKind::Rows;
            std::sort(result.Proof.Rows.begin(), result.Proof.Rows.end());
        } else {
            result.Proof.Kind = TProofKind::Search;
        }
        DropRedundantProducts(result.Products, on);
        std::sort(result.Products.begin(), result.Products.end(),
                  [n](const TCube& a, const TCube& b) { return ReadsBefore(a, b, n); });
        return result;
    };
    auto cancelled = [&] {
        result.Products.clear();
        return finish(TMinimizeEnd::Cancelled);
    };
    // A cover not proven by the search: made better while the time lasts, and proven when
    // rows no product can hold two of show it.
    auto unproven = [&] {
        // A redundant product has no row of its own, which the proof below needs of each.
        DropRedundantProducts(result.Products, on);
        // Rounds of their own time: the search may have spent all of its.
        TBudget improve(ShareOf(options, 2));
        ImproveCover(n, on, care, improve, result.Products);
        if (budget.Cancelled()) {
            return cancelled();
        }
        TBudget proof(ShareOf(options, 4));
        return finish(ProvenByDisjointRows(n, on, care, result.Products, proof, result.Proof.Rows)
                          ? TMinimizeEnd::Proven
                          : TMinimizeEnd::Heuristic);
    };
    // Above the bit-parallel primes a cover grown from the rows is tried first: a function
    // with few primes whose making takes long (a sum of pairs, a multiplexer) is often shown
    // minimal at once by rows that no product holds two of.
    std::vector<TCube> grown;
    if (n > BitParallelLimit) {
        if (ExpandCover(n, on, care, budget, grown) == TPhaseEnd::Cancelled) {
            return cancelled();
        }
        TBudget quick(ShareOf(options, 4));
        if (ProvenByDisjointRows(n, on, care, grown, quick, result.Proof.Rows)) {
            result.Products = std::move(grown);
            return finish(TMinimizeEnd::Proven);
        }
    }
    auto heuristic = [&] {
        result.Products = std::move(grown);
        if (result.Products.empty() &&
            ExpandCover(n, on, care, budget, result.Products) == TPhaseEnd::Cancelled) {
            return cancelled();
        }
        std::vector<TCube> greedy;
        const TPhaseEnd greedyStep = GreedyGrownCover(n, on, care, budget, greedy);
        if (greedyStep == TPhaseEnd::Cancelled) {
            return cancelled();
        }
        if (greedyStep == TPhaseEnd::Done && CostOf(greedy, n) < CostOf(result.Products, n)) {
            result.Products = std::move(greedy);
        }
        return unproven();
    };

    std::vector<TCube> primes;
    TPhaseEnd step = n <= BitParallelLimit && budget.Fits(BitParallelBytes(n))
                         ? BitParallelPrimes(n, care, budget, primes)
                         : FindPrimes(n, care, budget, primes);
    if (step == TPhaseEnd::Cancelled) {
        return cancelled();
    }
    if (step == TPhaseEnd::OverBudget) {
        return heuristic();
    }
    KeepPrimesOfOnes(on, primes);
    std::vector<std::uint32_t> index(column.size(), NoRow);
    std::uint32_t rows = 0;
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        if (on[row]) {
            index[row] = rows++;
        }
    }
    TCoverTables tables;
    step = MakeCoverTables(primes, index, rows, budget, tables);
    if (step == TPhaseEnd::Cancelled) {
        return cancelled();
    }
    if (step == TPhaseEnd::OverBudget) {
        return heuristic();
    }
    result.Products = GreedyCover(primes, n, tables, index, budget);
    if (budget.Cancelled()) {
        return cancelled();
    }

    // The primes that alone hold some row are in every cover.
    auto [fixed, held] = TakeEssentials(primes, tables, index);
    std::vector<std::uint32_t> openRows;
    for (std::uint32_t k = 0; k < tables.Rows(); ++k) {
        if (!held[k]) {
            openRows.push_back(k);
        }
    }
    // A proof by the search, shown by rows where a small budget of their own finds them.
    const auto proven = [&](std::uint64_t nodes) {
        DropRedundantProducts(result.Products, on);
        result.Proof.Nodes = nodes;
        result.Proof.Rows =
            RowsOfPrimeCover(n, on, care, result.Products, primes, tables, index, options);
        if (budget.Cancelled()) {
            return cancelled();
        }
        return finish(TMinimizeEnd::Proven);
    };
    if (openRows.empty()) {
        result.Products = fixed;
        return proven(0);
    }
    // The primes that hold an open row, numbered anew, each with the open rows it holds.
    std::vector<std::uint32_t> local(primes.size(), UINT32_MAX);
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t k : openRows) {
        for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1]; ++e) {
            const std::uint32_t p = tables.Primes[e];
            if (local[p] == UINT32_MAX) {
                local[p] = static_cast<std::uint32_t>(candidates.size());
                candidates.push_back(p);
            }
        }
    }
    // Besides the bit sets, the solver lists each (row, column) pair five times at most: both
    // ways, once for the bound, once padded into the bound's groups (the padding adds at most
    // 2 (Lanes - 1) times the most rows of a column) and once for Reduce; and it keeps a few
    // numbers for each row and column.
    if (!budget.Fits(TCoverSolver::Bytes(openRows.size(), candidates.size()) +
                     tables.Primes.size() * sizeof(std::uint32_t) * 5 +
                     (openRows.size() + candidates.size()) * 64)) {
        return unproven();
    }
    std::vector<std::vector<std::uint32_t>> columnRows(candidates.size());
    for (std::uint32_t r = 0; r < openRows.size(); ++r) {
        const std::uint32_t k = openRows[r];
        for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1]; ++e) {
            columnRows[local[tables.Primes[e]]].push_back(r);
        }
    }
    std::vector<std::uint64_t> costs;
    for (std::uint32_t p : candidates) {
        costs.push_back(CubeLiterals(primes[p], n));
    }
    TCoverSolver solver(openRows.size(), columnRows, std::move(costs), budget);
    columnRows = {};
    const bool complete = solver.Run();
    if (budget.Cancelled()) {
        return cancelled();
    }
    std::vector<TCube> found = fixed;
    for (std::uint32_t c : solver.Chosen()) {
        found.push_back(primes[candidates[c]]);
    }
    if (complete || CostOf(found, n) < CostOf(result.Products, n)) {
        result.Products = std::move(found);
    }
    return complete ? proven(solver.Nodes()) : unproven();
}

TMinimalSet AllMinimalSums(std::size_t variableCount, const std::vector<bool>& column,
                           const std::vector<bool>& dontCare, const TMinimalSum& minimal,
                           const TMinimizeOptions& options) {
    const std::size_t n = variableCount;
    TMinimalSet set;
    if (n > AllMinimalVariableLimit) {
        set.End = TMinimalSetEnd::TooManyVariables;
        return set;
    }
    if (minimal.End != TMinimizeEnd::Proven) {
        set.End = minimal.End == TMinimizeEnd::Cancelled ? TMinimalSetEnd::Cancelled
                                                         : TMinimalSetEnd::NotProven;
        return set;
    }
    // Whatever stops the count, the cover given is one.
    set.Count = 1;
    set.Covers.push_back(minimal.Products);
    std::vector<bool> on = column;
    std::vector<bool> care = column;
    for (std::size_t row = 0; row < column.size(); ++row) {
        const bool free = !dontCare.empty() && dontCare[row];
        on[row] = column[row] && !free;
        care[row] = column[row] || free;
    }
    // The constants have one form each: no product, or the one without literals.
    if (minimal.Products.empty() || minimal.Products[0].Free == (std::uint32_t{1} << n) - 1) {
        return set;
    }
    TBudget budget(options);
    const auto stopped = [&] {
        set.End = budget.Cancelled() ? TMinimalSetEnd::Cancelled : TMinimalSetEnd::Cut;
        return set;
    };
    std::vector<TCube> primes;
    if (!budget.Fits(BitParallelBytes(n)) ||
        BitParallelPrimes(n, care, budget, primes) != TPhaseEnd::Done) {
        return stopped();
    }
    KeepPrimesOfOnes(on, primes);
    std::vector<std::uint32_t> index(column.size(), NoRow);
    std::uint32_t rows = 0;
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        if (on[row]) {
            index[row] = rows++;
        }
    }
    TCoverTables tables;
    if (MakeCoverTables(primes, index, rows, budget, tables) != TPhaseEnd::Done) {
        return stopped();
    }
    // The primes that alone hold a row are in every cover; the rest is the enumeration's.
    auto [fixed, held] = TakeEssentials(primes, tables, index);
    std::vector<std::uint32_t> local(primes.size(), UINT32_MAX);
    std::vector<std::uint32_t> candidates;
    std::vector<std::vector<std::uint32_t>> columnRows;
    std::uint32_t open = 0;
    for (std::uint32_t k = 0; k < tables.Rows(); ++k) {
        if (held[k]) {
            continue;
        }
        for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1]; ++e) {
            const std::uint32_t p = tables.Primes[e];
            if (local[p] == UINT32_MAX) {
                local[p] = static_cast<std::uint32_t>(candidates.size());
                candidates.push_back(p);
                columnRows.emplace_back();
            }
            columnRows[local[p]].push_back(open);
        }
        ++open;
    }
    // The given cover's primes beyond the essential ones.
    std::vector<std::uint32_t> given;
    for (const TCube& product : minimal.Products) {
        const auto at = std::find_if(candidates.begin(), candidates.end(),
                                     [&](std::uint32_t p) { return primes[p] == product; });
        if (at != candidates.end()) {
            given.push_back(static_cast<std::uint32_t>(at - candidates.begin()));
        } else if (std::find(fixed.begin(), fixed.end(), product) == fixed.end()) {
            return stopped();
        }
    }
    // The rows left fall into parts that share no prime: every minimal cover takes a minimal
    // cover of each part, and the given cover's primes in a part are one, which gives the
    // part's size. Each part is counted alone, the counts multiplied: a chart of several
    // parts is counted at once where its covers one by one would be their product.
    std::vector<std::uint32_t> parent(open);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto root = [&](std::uint32_t r) {
        while (parent[r] != r) {
            r = parent[r] = parent[parent[r]];
        }
        return r;
    };
    for (const std::vector<std::uint32_t>& held : columnRows) {
        for (std::uint32_t r : held) {
            parent[root(r)] = root(held[0]);
        }
    }
    std::vector<std::uint32_t> partOfRoot(open, UINT32_MAX);
    std::vector<std::uint32_t> rowInPart(open);
    std::vector<std::uint32_t> partRows;
    for (std::uint32_t r = 0; r < open; ++r) {
        std::uint32_t& part = partOfRoot[root(r)];
        if (part == UINT32_MAX) {
            part = static_cast<std::uint32_t>(partRows.size());
            partRows.push_back(0);
        }
        rowInPart[r] = partRows[part]++;
    }
    struct TPart {
        std::vector<std::uint32_t> Columns;
        std::vector<std::vector<std::uint32_t>> ColumnRows;
        std::vector<std::uint64_t> Literals;
        std::vector<std::uint32_t> Given;
        TCost Size;
    };
    std::vector<TPart> parts(partRows.size());
    std::vector<std::uint32_t> columnPlace(candidates.size());
    for (std::uint32_t c = 0; c < candidates.size(); ++c) {
        TPart& part = parts[partOfRoot[root(columnRows[c][0])]];
        columnPlace[c] = static_cast<std::uint32_t>(part.Columns.size());
        part.Columns.push_back(c);
        part.ColumnRows.emplace_back();
        for (std::uint32_t r : columnRows[c]) {
            part.ColumnRows.back().push_back(rowInPart[r]);
        }
        part.Literals.push_back(CubeLiterals(primes[candidates[c]], n));
    }
    for (std::uint32_t c : given) {
        TPart& part = parts[partOfRoot[root(columnRows[c][0])]];
        part.Given.push_back(columnPlace[c]);
        part.Size.Products += 1;
        part.Size.Literals += CubeLiterals(primes[candidates[c]], n);
    }
    columnRows = {};
    if (!budget.Fits(TCoverMatrix::Bytes(open, candidates.size()) +
                     tables.Primes.size() * sizeof(std::uint32_t) * 2)) {
        return stopped();
    }
    // Each part's covers, the given one's first, each as the part's own column numbers.
    std::vector<std::vector<std::vector<std::uint32_t>>> choices(parts.size());
    bool complete = true;
    std::uint64_t count = 1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TPart& part = parts[i];
        const TCoverMatrix matrix(partRows[i], part.ColumnRows);
        TCoverEnumeration enumeration(matrix, part.Literals, budget, AllMinimalListed,
                                      AllMinimalCountLimit);
        enumeration.Watch(part.Given);
        complete = enumeration.Run(part.Size.Products, part.Size.Literals) && complete;
        if (budget.Cancelled()) {
            set.End = TMinimalSetEnd::Cancelled;
            return set;
        }
        std::sort(part.Given.begin(), part.Given.end());
        choices[i].push_back(part.Given);
        for (std::vector<std::uint32_t> columns : enumeration.Kept()) {
            std::sort(columns.begin(), columns.end());
            if (columns != part.Given) {
                choices[i].push_back(std::move(columns));
            }
        }
        // A count cut short may not have reached the given cover.
        const std::uint64_t partCount = enumeration.Count() + (enumeration.SawWatched() ? 0 : 1);
        if (count > UINT64_MAX / partCount) {
            complete = false;
            count = UINT64_MAX;
        } else {
            count *= partCount;
        }
    }
    set.Count = count;
    set.End = complete ? TMinimalSetEnd::Counted : TMinimalSetEnd::Cut;
    set.Covers.clear();
    // The covers listed: the parts' choices counted as the digits of a number, the first
    // part's fastest, from the given cover's.
    std::vector<std::size_t> digits(parts.size(), 0);
    for (bool more = true; more && set.Covers.size() < AllMinimalListed;) {
        std::vector<TCube> cover = fixed;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (std::uint32_t c : choices[i][digits[i]]) {
                cover.push_back(primes[candidates[parts[i].Columns[c]]]);
            }
        }
        std::sort(cover.begin(), cover.end(),
                  [n](const TCube& a, const TCube& b) { return ReadsBefore(a, b, n); });
        set.Covers.push_back(std::move(cover));
        more = false;
        for (std::size_t i = 0; i < parts.size() && !more; ++i) {
            if (++digits[i] < choices[i].size()) {
                more = true;
            } else {
                digits[i] = 0;
            }
        }
    }
    return set;
}

std::string PrimeCoverFault(std::size_t variableCount, const std::vector<bool>& column,
                            const std::vector<TCube>& products, const std::vector<bool>& dontCare) {
    const auto free = [&](std::size_t row) { return !dontCare.empty() && dontCare[row]; };
    // How many products hold each row of 1.
    std::vector<std::uint32_t> held(column.size(), 0);
    for (const TCube& product : products) {
        bool holdsOne = false;
        for (std::uint32_t row = 0; row < column.size(); ++row) {
            if (CubeHolds(product, row)) {
                if (free(row)) {
                    continue;
                }
                if (!column[row]) {
                    return "a product holds a row of 0: row " + std::to_string(row);
                }
                ++held[row];
                holdsOne = true;
            }
        }
        if (!holdsOne) {
            return "a product holds no row of 1";
        }
        for (std::size_t b = 0; b < variableCount; ++b) {
            const std::uint32_t bit = 1u << b;
            if ((product.Free & bit) != 0) {
                continue;
            }
            const TCube wider{product.Value & ~bit, product.Free | bit};
            bool inside = true;
            for (std::uint32_t row = 0; row < column.size() && inside; ++row) {
                inside = !CubeHolds(wider, row) || column[row] || free(row);
            }
            if (inside) {
                return "a product is not prime: variable " + std::to_string(b) + " can go";
            }
        }
    }
    for (std::size_t row = 0; row < column.size(); ++row) {
        if (column[row] && !free(row) && held[row] == 0) {
            return "the products miss a row of 1: row " + std::to_string(row);
        }
    }
    for (std::size_t p = 0; p < products.size(); ++p) {
        bool alone = false;
        for (std::uint32_t row = 0; row < column.size() && !alone; ++row) {
            alone = CubeHolds(products[p], row) && column[row] && !free(row) && held[row] == 1;
        }
        if (!alone) {
            return "a product is redundant: product " + std::to_string(p);
        }
    }
    return {};
}

} // namespace Analizator
