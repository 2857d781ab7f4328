#include "Minimal.h"

#include <algorithm>
#include <bit>
#include <queue>
#include <tuple>

namespace {

using TClock = std::chrono::steady_clock;

// The cancel flag, the exact search's deadline and the memory bound, shared by every step.
class TBudget {
public:
    explicit TBudget(const TMinimizeOptions& options)
        : Cancel(options.Cancel), Deadline(TClock::now() + options.ExactTime),
          Bytes(options.MemoryBytes) {}
    bool Cancelled() const { return Cancel != nullptr && Cancel->load(std::memory_order_relaxed); }
    // The clock is read every few hundred steps: a read costs more than a step.
    bool Expired() {
        if (!Over && (++Ticks & 255) == 0) {
            Over = Cancelled() || TClock::now() >= Deadline;
        }
        return Over;
    }
    // Reads the clock now: for steps that cost far more than a read.
    bool ExpiredNow() {
        Over = Over || Cancelled() || TClock::now() >= Deadline;
        return Over;
    }
    bool Fits(std::uint64_t bytes) const { return bytes <= Bytes; }

private:
    const std::atomic<bool>* Cancel;
    TClock::time_point Deadline;
    std::uint64_t Bytes;
    unsigned Ticks = 0;
    bool Over = false;
};

enum class TStep { Done, OverBudget, Cancelled };

TCube CubeOf(std::uint64_t key) {
    return {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

// Calls visit(row) for every row of the product.
template <typename TVisit> void ForEachRow(const TCube& cube, TVisit&& visit) {
    std::uint32_t sub = 0;
    do {
        visit(cube.Value | sub);
        sub = (sub - cube.Free) & cube.Free;
    } while (sub != 0);
}

// Sorts the keys a piece at a time, then merges the pieces, looking at the cancel flag and
// the clock in between: one sort of millions of keys would hold a cancel for a long while.
TStep SortInPieces(std::vector<std::uint64_t>& keys, TBudget& budget) {
    constexpr std::size_t Piece = std::size_t{1} << 16;
    const auto stop = [&] { return budget.Cancelled() ? TStep::Cancelled : TStep::OverBudget; };
    const auto at = [&keys](std::size_t i) {
        return keys.begin() + static_cast<std::ptrdiff_t>(std::min(i, keys.size()));
    };
    for (std::size_t first = 0; first < keys.size(); first += Piece) {
        if (budget.ExpiredNow()) {
            return stop();
        }
        std::sort(at(first), at(first + Piece));
    }
    for (std::size_t width = Piece; width < keys.size(); width *= 2) {
        for (std::size_t first = 0; first + width < keys.size(); first += 2 * width) {
            if (budget.ExpiredNow()) {
                return stop();
            }
            std::inplace_merge(at(first), at(first + width), at(first + 2 * width));
        }
    }
    return TStep::Done;
}

// The prime implicants by merging implicants that differ in one variable, level by level
// (a level holds the implicants with as many absent variables).
TStep FindPrimes(std::size_t n, const std::vector<bool>& column, TBudget& budget,
                 std::vector<TCube>& primes) {
    const auto stop = [&] { return budget.Cancelled() ? TStep::Cancelled : TStep::OverBudget; };
    std::vector<std::uint64_t> next;
    // The rows themselves: their neighbours are looked up in the column.
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        if (!column[row]) {
            continue;
        }
        if (budget.Expired()) {
            return stop();
        }
        bool merged = false;
        for (std::size_t b = 0; b < n; ++b) {
            const std::uint32_t neighbour = row ^ (1u << b);
            if (column[neighbour]) {
                merged = true;
                if (neighbour > row) {
                    next.push_back((std::uint64_t{1u << b} << 32) | row);
                }
            }
        }
        if (!merged) {
            primes.push_back({row, 0});
        }
        if (!budget.Fits((next.size() + primes.size()) * sizeof(std::uint64_t))) {
            return TStep::OverBudget;
        }
    }
    std::vector<std::uint64_t> level;
    while (!next.empty()) {
        level.swap(next);
        next.clear();
        if (TStep sorted = SortInPieces(level, budget); sorted != TStep::Done) {
            return sorted;
        }
        std::vector<bool> merged(level.size(), false);
        std::size_t blockEnd = 0;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (budget.Expired()) {
                return stop();
            }
            const TCube cube = CubeOf(level[i]);
            if (i >= blockEnd) {
                // Only implicants with the same absent variables merge.
                blockEnd = static_cast<std::size_t>(
                    std::upper_bound(level.begin() + static_cast<std::ptrdiff_t>(i), level.end(),
                                     (std::uint64_t{cube.Free} << 32) | 0xFFFFFFFFu) -
                    level.begin());
            }
            for (std::size_t b = 0; b < n; ++b) {
                const std::uint32_t bit = 1u << b;
                if (((cube.Free | cube.Value) & bit) != 0) {
                    continue;
                }
                const std::uint64_t partner = level[i] | bit;
                auto at = std::lower_bound(level.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           level.begin() + static_cast<std::ptrdiff_t>(blockEnd),
                                           partner);
                if (at != level.begin() + static_cast<std::ptrdiff_t>(blockEnd) && *at == partner) {
                    merged[i] = true;
                    merged[static_cast<std::size_t>(at - level.begin())] = true;
                    // Each implicant of the next level is made once: from the merge along its
                    // highest absent variable.
                    if (bit > cube.Free) {
                        next.push_back(level[i] | (std::uint64_t{bit} << 32));
                    }
                }
            }
            // A partner always sorts after the implicant: nothing later can merge this one.
            if (!merged[i]) {
                primes.push_back(cube);
            }
            if (!budget.Fits((level.size() + next.size() + primes.size()) *
                             sizeof(std::uint64_t))) {
                return TStep::OverBudget;
            }
        }
    }
    return TStep::Done;
}

// Which prime implicants hold each row of the function.
struct TCoverTables {
    std::vector<std::uint32_t> Start;
    std::vector<std::uint32_t> Primes;
    std::size_t Rows() const { return Start.size() - 1; }
};

// `index` maps a row of the function to its number among the rows where it is 1.
TStep MakeCoverTables(const std::vector<TCube>& primes, const std::vector<std::uint32_t>& index,
                      std::size_t rows, TBudget& budget, TCoverTables& tables) {
    std::uint64_t entries = 0;
    for (const TCube& prime : primes) {
        entries += std::uint64_t{1} << std::popcount(prime.Free);
    }
    if (!budget.Fits(entries * sizeof(std::uint32_t) * 2 + index.size() * sizeof(std::uint32_t))) {
        return TStep::OverBudget;
    }
    tables.Start.assign(rows + 1, 0);
    for (const TCube& prime : primes) {
        ForEachRow(prime, [&](std::uint32_t row) { ++tables.Start[index[row] + 1]; });
    }
    for (std::size_t k = 0; k < rows; ++k) {
        tables.Start[k + 1] += tables.Start[k];
    }
    tables.Primes.resize(entries);
    std::vector<std::uint32_t> fill(tables.Start.begin(), tables.Start.end() - 1);
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
        if (budget.Cancelled()) {
            return TStep::Cancelled;
        }
        ForEachRow(primes[p], [&](std::uint32_t row) { tables.Primes[fill[index[row]]++] = p; });
    }
    return TStep::Done;
}

struct TCost {
    std::size_t Products = 0;
    std::size_t Literals = 0;
    friend auto operator<=>(const TCost&, const TCost&) = default;
};

// Drops products whose rows the others all hold, the longest first.
void DropRedundant(std::vector<TCube>& products, std::size_t n, std::vector<std::uint32_t>& count,
                   const std::vector<std::uint32_t>& index) {
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) { ++count[index.empty() ? row : index[row]]; });
    }
    std::stable_sort(products.begin(), products.end(), [n](const TCube& a, const TCube& b) {
        return CubeLiterals(a, n) > CubeLiterals(b, n);
    });
    std::vector<TCube> kept;
    for (const TCube& product : products) {
        bool needed = false;
        ForEachRow(product, [&](std::uint32_t row) {
            needed = needed || count[index.empty() ? row : index[row]] < 2;
        });
        if (needed) {
            kept.push_back(product);
        } else {
            ForEachRow(product,
                       [&](std::uint32_t row) { --count[index.empty() ? row : index[row]]; });
        }
    }
    products = std::move(kept);
}

// Takes, again and again, the prime that holds most rows not yet held (of equals the one with
// fewest literals), then drops the redundant ones.
std::vector<TCube> GreedyCover(const std::vector<TCube>& primes, std::size_t n,
                               const TCoverTables& tables, const std::vector<std::uint32_t>& index,
                               const TBudget& budget) {
    std::vector<std::uint32_t> gain(primes.size());
    using TEntry = std::tuple<std::uint32_t, int, std::uint32_t>;
    std::priority_queue<TEntry> queue;
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
        gain[p] = std::uint32_t{1} << std::popcount(primes[p].Free);
        queue.emplace(gain[p], -static_cast<int>(CubeLiterals(primes[p], n)), p);
    }
    std::vector<bool> held(tables.Rows(), false);
    std::size_t left = tables.Rows();
    std::vector<TCube> chosen;
    std::size_t steps = 0;
    while (left > 0 && !queue.empty()) {
        // The caller sees the flag too and drops what this gives.
        if ((++steps & 1023) == 0 && budget.Cancelled()) {
            return {};
        }
        auto [g, literals, p] = queue.top();
        queue.pop();
        if (g != gain[p]) {
            if (gain[p] > 0) {
                queue.emplace(gain[p], literals, p);
            }
            continue;
        }
        chosen.push_back(primes[p]);
        ForEachRow(primes[p], [&](std::uint32_t row) {
            const std::uint32_t k = index[row];
            if (held[k]) {
                return;
            }
            held[k] = true;
            --left;
            for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1]; ++e) {
                --gain[tables.Primes[e]];
            }
        });
    }
    std::vector<std::uint32_t> count(tables.Rows(), 0);
    DropRedundant(chosen, n, count, index);
    return chosen;
}

TCost CostOf(const std::vector<TCube>& products, std::size_t n) {
    TCost cost{products.size(), 0};
    for (const TCube& product : products) {
        cost.Literals += CubeLiterals(product, n);
    }
    return cost;
}

// Branch and bound over the rows that the essential primes leave: each node branches on the
// row held by fewest primes, one branch per prime not yet excluded, and is cut when the
// rows that no single prime can hold two of show that it cannot beat the best cover.
class TExactCover {
public:
    TExactCover(std::vector<std::vector<std::uint64_t>> holds,
                std::vector<std::vector<std::uint32_t>> rowPrimes,
                std::vector<std::size_t> literals, TCost fixed, TCost best, TBudget& budget)
        : Holds(std::move(holds)), RowPrimes(std::move(rowPrimes)), Literals(std::move(literals)),
          Fixed(fixed), Best(best), Budget(budget), Excluded(Holds.size(), false),
          Stamp(Holds.size(), 0) {
        MinLiterals = Literals.empty() ? 0 : *std::min_element(Literals.begin(), Literals.end());
        for (std::uint32_t r = 0; r < RowPrimes.size(); ++r) {
            ByDegree.push_back(r);
        }
        std::stable_sort(ByDegree.begin(), ByDegree.end(),
                         [this](std::uint32_t a, std::uint32_t b) {
                             return RowPrimes[a].size() < RowPrimes[b].size();
                         });
    }
    // False when the deadline or the cancel flag ended the search.
    bool Run() {
        std::vector<std::uint64_t> open((RowPrimes.size() + 63) / 64, 0);
        for (std::size_t r = 0; r < RowPrimes.size(); ++r) {
            open[r / 64] |= std::uint64_t{1} << (r % 64);
        }
        Search(open, Fixed);
        return !Aborted;
    }
    bool Improved() const { return !BestChosen.empty(); }
    // The primes of the best cover found, as indices into the tables given.
    const std::vector<std::uint32_t>& Chosen() const { return BestChosen; }

private:
    static bool IsOpen(const std::vector<std::uint64_t>& open, std::uint32_t r) {
        return ((open[r / 64] >> (r % 64)) & 1) != 0;
    }
    std::size_t OpenHeld(const std::vector<std::uint64_t>& open, std::uint32_t p) const {
        std::size_t held = 0;
        for (std::size_t w = 0; w < open.size(); ++w) {
            held += static_cast<std::size_t>(std::popcount(open[w] & Holds[p][w]));
        }
        return held;
    }
    void Search(const std::vector<std::uint64_t>& open, TCost cost) {
        // Each product chosen is a level of recursion: a cover deeper than this would risk
        // the thread's stack, and is left to the best cover found.
        if (Aborted || Budget.ExpiredNow() || Path.size() > MaxDepth) {
            Aborted = true;
            return;
        }
        // Rows of which no two share a prime each need a product of their own.
        ++Generation;
        std::size_t bound = 0;
        std::uint32_t branchRow = 0;
        std::size_t branchDegree = SIZE_MAX;
        for (std::uint32_t r : ByDegree) {
            if (!IsOpen(open, r)) {
                continue;
            }
            std::size_t degree = 0;
            bool free = true;
            for (std::uint32_t p : RowPrimes[r]) {
                degree += Excluded[p] ? 0 : 1;
                free = free && Stamp[p] != Generation;
            }
            if (degree == 0) {
                return;
            }
            if (degree < branchDegree) {
                branchDegree = degree;
                branchRow = r;
            }
            if (free) {
                ++bound;
                for (std::uint32_t p : RowPrimes[r]) {
                    Stamp[p] = Generation;
                }
            }
        }
        if (branchDegree == SIZE_MAX) {
            if (cost < Best) {
                Best = cost;
                BestChosen = Path;
            }
            return;
        }
        const TCost least{cost.Products + bound, cost.Literals + bound * MinLiterals};
        if (!(least < Best)) {
            return;
        }
        struct TBranch {
            std::uint32_t Prime;
            std::size_t Held;
        };
        std::vector<TBranch> branches;
        for (std::uint32_t p : RowPrimes[branchRow]) {
            if (!Excluded[p]) {
                branches.push_back({p, OpenHeld(open, p)});
            }
        }
        // A prime whose open rows another no longer one also holds is never needed here.
        std::vector<bool> dominated(branches.size(), false);
        if (branches.size() <= 32) {
            for (std::size_t i = 0; i < branches.size(); ++i) {
                for (std::size_t j = 0; j < branches.size() && !dominated[i]; ++j) {
                    if (i == j || dominated[j] || branches[j].Held < branches[i].Held ||
                        Literals[branches[j].Prime] > Literals[branches[i].Prime]) {
                        continue;
                    }
                    bool within = true;
                    for (std::size_t w = 0; w < open.size() && within; ++w) {
                        within = (open[w] & Holds[branches[i].Prime][w] &
                                  ~Holds[branches[j].Prime][w]) == 0;
                    }
                    dominated[i] = within;
                }
            }
        }
        std::vector<TBranch> kept;
        for (std::size_t i = 0; i < branches.size(); ++i) {
            if (!dominated[i]) {
                kept.push_back(branches[i]);
            }
        }
        std::stable_sort(kept.begin(), kept.end(), [this](const TBranch& a, const TBranch& b) {
            return a.Held != b.Held ? a.Held > b.Held : Literals[a.Prime] < Literals[b.Prime];
        });
        std::vector<std::uint32_t> excludedHere;
        std::vector<std::uint64_t> rest(open.size());
        for (const TBranch& branch : kept) {
            for (std::size_t w = 0; w < open.size(); ++w) {
                rest[w] = open[w] & ~Holds[branch.Prime][w];
            }
            Path.push_back(branch.Prime);
            Search(rest, {cost.Products + 1, cost.Literals + Literals[branch.Prime]});
            Path.pop_back();
            if (Aborted) {
                break;
            }
            // Every cover with this prime has been seen.
            Excluded[branch.Prime] = true;
            excludedHere.push_back(branch.Prime);
        }
        for (std::uint32_t p : excludedHere) {
            Excluded[p] = false;
        }
    }

    static constexpr std::size_t MaxDepth = 4096;
    std::vector<std::vector<std::uint64_t>> Holds;
    std::vector<std::vector<std::uint32_t>> RowPrimes;
    std::vector<std::size_t> Literals;
    TCost Fixed;
    TCost Best;
    TBudget& Budget;
    std::vector<bool> Excluded;
    std::vector<std::uint64_t> Stamp;
    std::uint64_t Generation = 0;
    std::vector<std::uint32_t> ByDegree;
    std::size_t MinLiterals = 0;
    // The primes chosen on the way to the node searched.
    std::vector<std::uint32_t> Path;
    std::vector<std::uint32_t> BestChosen;
    bool Aborted = false;
};

// A cover without the prime implicants: each row not yet held grows into a prime implicant
// by dropping its variables one by one while the product stays within the function.
TStep ExpandCover(std::size_t n, const std::vector<bool>& column, TBudget& budget,
                  std::vector<TCube>& products) {
    std::vector<bool> held(column.size(), false);
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        if (!column[row] || held[row]) {
            continue;
        }
        if ((row & 1023) == 0 && budget.Cancelled()) {
            return TStep::Cancelled;
        }
        TCube cube{row, 0};
        for (std::size_t b = 0; b < n; ++b) {
            const std::uint32_t bit = 1u << b;
            bool inside = true;
            // The half that dropping the variable adds.
            std::uint32_t sub = 0;
            do {
                inside = column[((cube.Value ^ bit) | sub)];
                sub = (sub - cube.Free) & cube.Free;
            } while (inside && sub != 0);
            if (inside) {
                cube = {cube.Value & ~bit, cube.Free | bit};
            }
        }
        ForEachRow(cube, [&](std::uint32_t r) { held[r] = true; });
        products.push_back(cube);
    }
    std::vector<std::uint32_t> count(column.size(), 0);
    DropRedundant(products, n, count, {});
    return TStep::Done;
}

// Plain before negated before absent, variable by variable.
bool ReadsBefore(const TCube& a, const TCube& b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t bit = 1u << i;
        auto rank = [bit](const TCube& c) {
            return (c.Free & bit) != 0 ? 2 : (c.Value & bit) != 0 ? 0 : 1;
        };
        if (rank(a) != rank(b)) {
            return rank(a) < rank(b);
        }
    }
    return false;
}

} // namespace

std::size_t CubeLiterals(const TCube& cube, std::size_t variableCount) {
    return variableCount - static_cast<std::size_t>(std::popcount(cube.Free));
}

TMinimalSum MinimizeSumOfProducts(std::size_t variableCount, const std::vector<bool>& column,
                                  const TMinimizeOptions& options) {
    const std::size_t n = variableCount;
    const std::uint32_t all = n == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << n) - 1);
    TMinimalSum result;
    const std::size_t ones =
        static_cast<std::size_t>(std::count(column.begin(), column.end(), true));
    if (ones == 0) {
        return result;
    }
    if (ones == column.size()) {
        result.Products.push_back({0, all});
        return result;
    }
    TBudget budget(options);
    auto finish = [&](TMinimizeEnd end) {
        result.End = end;
        std::sort(result.Products.begin(), result.Products.end(),
                  [n](const TCube& a, const TCube& b) { return ReadsBefore(a, b, n); });
        return result;
    };
    auto heuristic = [&] {
        result.Products.clear();
        if (ExpandCover(n, column, budget, result.Products) == TStep::Cancelled) {
            result.Products.clear();
            return finish(TMinimizeEnd::Cancelled);
        }
        return finish(TMinimizeEnd::Heuristic);
    };

    std::vector<TCube> primes;
    TStep step = FindPrimes(n, column, budget, primes);
    if (step == TStep::Cancelled) {
        return finish(TMinimizeEnd::Cancelled);
    }
    if (step == TStep::OverBudget) {
        return heuristic();
    }
    std::vector<std::uint32_t> index(column.size(), 0);
    std::vector<std::uint32_t> onRows;
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        if (column[row]) {
            index[row] = static_cast<std::uint32_t>(onRows.size());
            onRows.push_back(row);
        }
    }
    TCoverTables tables;
    step = MakeCoverTables(primes, index, onRows.size(), budget, tables);
    if (step == TStep::Cancelled) {
        return finish(TMinimizeEnd::Cancelled);
    }
    if (step == TStep::OverBudget) {
        return heuristic();
    }
    result.Products = GreedyCover(primes, n, tables, index, budget);
    if (budget.Cancelled()) {
        result.Products.clear();
        return finish(TMinimizeEnd::Cancelled);
    }

    // The primes that alone hold some row are in every cover.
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
            ForEachRow(primes[p], [&](std::uint32_t row) { held[index[row]] = true; });
        }
    }
    std::vector<std::uint32_t> openRows;
    for (std::uint32_t k = 0; k < tables.Rows(); ++k) {
        if (!held[k]) {
            openRows.push_back(k);
        }
    }
    if (openRows.empty()) {
        result.Products = fixed;
        return finish(TMinimizeEnd::Proven);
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
    const std::size_t words = (openRows.size() + 63) / 64;
    if (!budget.Fits(static_cast<std::uint64_t>(candidates.size()) * words * 8 +
                     tables.Primes.size() * sizeof(std::uint32_t) * 3)) {
        return finish(TMinimizeEnd::Heuristic);
    }
    std::vector<std::vector<std::uint64_t>> holds(candidates.size(),
                                                  std::vector<std::uint64_t>(words, 0));
    std::vector<std::vector<std::uint32_t>> rowPrimes(openRows.size());
    for (std::uint32_t r = 0; r < openRows.size(); ++r) {
        const std::uint32_t k = openRows[r];
        for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1]; ++e) {
            const std::uint32_t c = local[tables.Primes[e]];
            rowPrimes[r].push_back(c);
            holds[c][r / 64] |= std::uint64_t{1} << (r % 64);
        }
    }
    std::vector<std::size_t> literals;
    for (std::uint32_t p : candidates) {
        literals.push_back(CubeLiterals(primes[p], n));
    }
    TExactCover exact(std::move(holds), std::move(rowPrimes), std::move(literals), CostOf(fixed, n),
                      CostOf(result.Products, n), budget);
    const bool complete = exact.Run();
    if (budget.Cancelled()) {
        result.Products.clear();
        return finish(TMinimizeEnd::Cancelled);
    }
    if (exact.Improved()) {
        result.Products = fixed;
        for (std::uint32_t c : exact.Chosen()) {
            result.Products.push_back(primes[candidates[c]]);
        }
    }
    return finish(complete ? TMinimizeEnd::Proven : TMinimizeEnd::Heuristic);
}

std::string PrimeCoverFault(std::size_t variableCount, const std::vector<bool>& column,
                            const std::vector<TCube>& products) {
    std::vector<bool> held(column.size(), false);
    for (const TCube& product : products) {
        for (std::uint32_t row = 0; row < column.size(); ++row) {
            if (CubeHolds(product, row)) {
                if (!column[row]) {
                    return "a product holds a row of 0: row " + std::to_string(row);
                }
                held[row] = true;
            }
        }
        for (std::size_t b = 0; b < variableCount; ++b) {
            const std::uint32_t bit = 1u << b;
            if ((product.Free & bit) != 0) {
                continue;
            }
            const TCube wider{product.Value & ~bit, product.Free | bit};
            bool inside = true;
            for (std::uint32_t row = 0; row < column.size() && inside; ++row) {
                inside = !CubeHolds(wider, row) || column[row];
            }
            if (inside) {
                return "a product is not prime: variable " + std::to_string(b) + " can go";
            }
        }
    }
    for (std::size_t row = 0; row < column.size(); ++row) {
        if (column[row] && !held[row]) {
            return "the products miss a row of 1: row " + std::to_string(row);
        }
    }
    return {};
}
