#include "analysis/Minimal.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <queue>
#include <tuple>
#include <utility>

namespace Analizator {

namespace {

using TClock = std::chrono::steady_clock;

// The cancel flag, the exact search's deadline, its steps and the memory bound, shared by
// every step.
class TBudget {
public:
    explicit TBudget(const TMinimizeOptions& options)
        : Cancel(options.Cancel), Deadline(DeadlineOf(options.ExactTime)),
          Steps(options.ExactSteps), Bytes(options.MemoryBytes) {}
    bool Cancelled() const { return Cancel != nullptr && Cancel->load(std::memory_order_relaxed); }
    // The clock is read every few hundred steps: a read costs more than a step.
    bool Expired() {
        if (!Over && (++Ticks & 255) == 0) {
            Over = Cancelled() || TClock::now() >= Deadline;
        }
        Over = Over || (Steps != 0 && Ticks >= Steps);
        return Over;
    }
    // Reads the clock now: for steps that cost far more than a read.
    bool ExpiredNow() {
        ++Ticks;
        Over = Over || Cancelled() || TClock::now() >= Deadline || (Steps != 0 && Ticks >= Steps);
        return Over;
    }
    bool Fits(std::uint64_t bytes) const { return bytes <= Bytes; }

private:
    // A time too long for the clock to add is no bound.
    static TClock::time_point DeadlineOf(std::chrono::milliseconds time) {
        const TClock::time_point now = TClock::now();
        const auto room =
            std::chrono::duration_cast<std::chrono::milliseconds>(TClock::time_point::max() - now);
        return time >= room ? TClock::time_point::max() : now + time;
    }
    const std::atomic<bool>* Cancel;
    TClock::time_point Deadline;
    std::uint64_t Steps;
    std::uint64_t Bytes;
    std::uint64_t Ticks = 0;
    bool Over = false;
};

// The options with a part of their time and of their steps, at least one of each.
TMinimizeOptions ShareOf(const TMinimizeOptions& options, int part) {
    TMinimizeOptions share = options;
    share.ExactTime = std::max(options.ExactTime / part, std::chrono::milliseconds(1));
    share.ExactSteps =
        options.ExactSteps == 0
            ? 0
            : std::max<std::uint64_t>(options.ExactSteps / static_cast<unsigned>(part), 1);
    return share;
}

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

// The prime implicants of the rows set in `care`, for up to BitParallelLimit variables: for
// each set of absent variables F a bit per row says whether the product through that row with
// F absent lies within `care`; the set F with variable b added is the set F and'ed with
// itself mirrored along b. A product is prime when no set one variable larger holds it.
constexpr std::size_t BitParallelLimit = 14;

std::uint64_t BitParallelBytes(std::size_t n) {
    const std::uint64_t words = std::max<std::uint64_t>(1, (std::uint64_t{1} << n) / 64);
    return (std::uint64_t{1} << n) * words * 8;
}

// Row r's bit moved to row r ^ (1 << b), within 64-row words.
std::uint64_t MirrorInWord(std::uint64_t x, std::size_t b) {
    static constexpr std::uint64_t Low[6] = {0x5555555555555555, 0x3333333333333333,
                                             0x0F0F0F0F0F0F0F0F, 0x00FF00FF00FF00FF,
                                             0x0000FFFF0000FFFF, 0x00000000FFFFFFFF};
    const unsigned shift = 1u << b;
    return ((x & Low[b]) << shift) | ((x >> shift) & Low[b]);
}

TStep BitParallelPrimes(std::size_t n, const std::vector<bool>& care, TBudget& budget,
                        std::vector<TCube>& primes) {
    const std::size_t rows = std::size_t{1} << n;
    const std::size_t words = std::max<std::size_t>(1, rows / 64);
    const std::size_t sets = rows;
    std::vector<std::uint64_t> inside(sets * words, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        if (care[r]) {
            inside[r / 64] |= std::uint64_t{1} << (r % 64);
        }
    }
    for (std::size_t f = 1; f < sets; ++f) {
        if ((f & 63) == 0 && budget.ExpiredNow()) {
            return budget.Cancelled() ? TStep::Cancelled : TStep::OverBudget;
        }
        const std::size_t b = static_cast<std::size_t>(std::countr_zero(f));
        const std::uint64_t* from = &inside[(f & (f - 1)) * words];
        std::uint64_t* to = &inside[f * words];
        if (b < 6) {
            for (std::size_t w = 0; w < words; ++w) {
                to[w] = from[w] & MirrorInWord(from[w], b);
            }
        } else {
            const std::size_t stride = std::size_t{1} << (b - 6);
            for (std::size_t w = 0; w < words; ++w) {
                to[w] = from[w] & from[w ^ stride];
            }
        }
    }
    std::vector<std::uint64_t> larger(words);
    for (std::size_t f = 0; f < sets; ++f) {
        if ((f & 63) == 0 && budget.ExpiredNow()) {
            return budget.Cancelled() ? TStep::Cancelled : TStep::OverBudget;
        }
        std::fill(larger.begin(), larger.end(), 0);
        for (std::size_t b = 0; b < n; ++b) {
            if (((f >> b) & 1) == 0) {
                const std::uint64_t* wider = &inside[(f | (std::size_t{1} << b)) * words];
                for (std::size_t w = 0; w < words; ++w) {
                    larger[w] |= wider[w];
                }
            }
        }
        const std::uint64_t* own = &inside[f * words];
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t prime = own[w] & ~larger[w];
            while (prime != 0) {
                const std::uint32_t r = static_cast<std::uint32_t>(
                    w * 64 + static_cast<std::size_t>(std::countr_zero(prime)));
                prime &= prime - 1;
                if ((r & f) == 0) {
                    primes.push_back({r, static_cast<std::uint32_t>(f)});
                }
            }
        }
        if (!budget.Fits(BitParallelBytes(n) + primes.size() * sizeof(TCube))) {
            return TStep::OverBudget;
        }
    }
    return TStep::Done;
}

// Keeps the primes that hold a row of 1: the others only hold don't-cares.
void KeepPrimesOfOnes(const std::vector<bool>& on, std::vector<TCube>& primes) {
    std::erase_if(primes, [&](const TCube& prime) {
        bool holds = false;
        std::uint32_t sub = 0;
        do {
            holds = on[prime.Value | sub];
            sub = (sub - prime.Free) & prime.Free;
        } while (!holds && sub != 0);
        return !holds;
    });
}

constexpr std::uint32_t NoRow = UINT32_MAX;

// Which prime implicants hold each row of 1.
struct TCoverTables {
    std::vector<std::uint32_t> Start;
    std::vector<std::uint32_t> Primes;
    std::size_t Rows() const { return Start.size() - 1; }
};

// `index` maps a row of 1 to its number among them, and every other row to NoRow.
TStep MakeCoverTables(const std::vector<TCube>& primes, const std::vector<std::uint32_t>& index,
                      std::size_t rows, TBudget& budget, TCoverTables& tables) {
    std::uint64_t bound = 0;
    for (const TCube& prime : primes) {
        bound += std::uint64_t{1} << std::popcount(prime.Free);
    }
    if (!budget.Fits(bound * sizeof(std::uint32_t) * 2 + index.size() * sizeof(std::uint32_t))) {
        return TStep::OverBudget;
    }
    tables.Start.assign(rows + 1, 0);
    for (const TCube& prime : primes) {
        ForEachRow(prime, [&](std::uint32_t row) {
            if (index[row] != NoRow) {
                ++tables.Start[index[row] + 1];
            }
        });
    }
    for (std::size_t k = 0; k < rows; ++k) {
        tables.Start[k + 1] += tables.Start[k];
    }
    tables.Primes.resize(tables.Start[rows]);
    std::vector<std::uint32_t> fill(tables.Start.begin(), tables.Start.end() - 1);
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
        if (budget.Cancelled()) {
            return TStep::Cancelled;
        }
        ForEachRow(primes[p], [&](std::uint32_t row) {
            if (index[row] != NoRow) {
                tables.Primes[fill[index[row]]++] = p;
            }
        });
    }
    return TStep::Done;
}

struct TCost {
    std::size_t Products = 0;
    std::size_t Literals = 0;
    friend auto operator<=>(const TCost&, const TCost&) = default;
};

TCost CostOf(const std::vector<TCube>& products, std::size_t n) {
    TCost cost{products.size(), 0};
    for (const TCube& product : products) {
        cost.Literals += CubeLiterals(product, n);
    }
    return cost;
}

// Drops products whose rows of 1 the others all hold, the longest first. `slot` maps a row
// to its counter, or to NoRow for a row that needs no product.
template <typename TSlot>
void DropRedundant(std::vector<TCube>& products, std::size_t n, std::vector<std::uint32_t>& count,
                   TSlot&& slot) {
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) {
            if (const std::uint32_t k = slot(row); k != NoRow) {
                ++count[k];
            }
        });
    }
    std::stable_sort(products.begin(), products.end(), [n](const TCube& a, const TCube& b) {
        return CubeLiterals(a, n) > CubeLiterals(b, n);
    });
    std::vector<TCube> kept;
    for (const TCube& product : products) {
        bool needed = false;
        ForEachRow(product, [&](std::uint32_t row) {
            const std::uint32_t k = slot(row);
            needed = needed || (k != NoRow && count[k] < 2);
        });
        if (needed) {
            kept.push_back(product);
        } else {
            ForEachRow(product, [&](std::uint32_t row) {
                if (const std::uint32_t k = slot(row); k != NoRow) {
                    --count[k];
                }
            });
        }
    }
    products = std::move(kept);
}

// Takes, again and again, the prime that holds most rows not yet held (of equals the one with
// fewest literals), then drops the redundant ones.
std::vector<TCube> GreedyCover(const std::vector<TCube>& primes, std::size_t n,
                               const TCoverTables& tables, const std::vector<std::uint32_t>& index,
                               const TBudget& budget) {
    std::vector<std::uint32_t> gain(primes.size(), 0);
    using TEntry = std::tuple<std::uint32_t, int, std::uint32_t>;
    std::priority_queue<TEntry> queue;
    for (std::size_t e = 0; e < tables.Primes.size(); ++e) {
        ++gain[tables.Primes[e]];
    }
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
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
            if (k == NoRow || held[k]) {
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
    DropRedundant(chosen, n, count, [&index](std::uint32_t row) { return index[row]; });
    return chosen;
}

// A set of bits in 64-bit words.
using TBits = std::vector<std::uint64_t>;

bool Test(const std::uint64_t* bits, std::size_t i) {
    return ((bits[i / 64] >> (i % 64)) & 1) != 0;
}
void Clear(TBits& bits, std::size_t i) {
    bits[i / 64] &= ~(std::uint64_t{1} << (i % 64));
}
bool NoneSet(const TBits& bits) {
    return std::all_of(bits.begin(), bits.end(), [](std::uint64_t w) { return w == 0; });
}
// Calls visit(i) for every i set in the words as they are when it comes to them.
template <typename TVisit>
void ForEachBit(const std::uint64_t* bits, std::size_t words, TVisit&& visit) {
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word = bits[w];
        while (word != 0) {
            visit(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
            word &= word - 1;
        }
    }
}

// The covering problem solved exactly: rows to hold, columns (primes) that hold them, each
// with a cost. At every node the essential columns are taken and dominated rows and columns
// dropped; the rows then left are split into parts that share no column, each solved on its
// own; within a part the search branches on the row with fewest columns (for the fewest
// products, while the columns are many, on the column the bound likes best, in or out) and
// is cut when a Lagrangian bound reaches what the best cover costs.
class TCoverSolver {
public:
    TCoverSolver(std::size_t rows, const std::vector<std::vector<std::uint32_t>>& columnRows,
                 std::vector<std::uint64_t> costs, TBudget& budget)
        : R(rows), C(columnRows.size()), RW((rows + 63) / 64), CW((C + 63) / 64),
          Literals(std::move(costs)), Budget(budget), ColRows(C * RW, 0), RowCols(R * CW, 0),
          ColList(columnRows), RowList(R) {
        for (std::size_t c = 0; c < C; ++c) {
            for (std::uint32_t r : columnRows[c]) {
                RowList[r].push_back(static_cast<std::uint32_t>(c));
                ColRows[c * RW + r / 64] |= std::uint64_t{1} << (r % 64);
                RowCols[r * CW + c / 64] |= std::uint64_t{1} << (c % 64);
            }
        }
    }
    static std::uint64_t Bytes(std::size_t rows, std::size_t columns) {
        return (static_cast<std::uint64_t>(rows) * ((columns + 63) / 64) +
                static_cast<std::uint64_t>(columns) * ((rows + 63) / 64)) *
               8 * 2;
    }
    // False when the deadline or the cancel flag ended the search; Chosen is then the best
    // cover found, never worse than the greedy one of each part.
    bool Run() {
        TBits rows(RW, 0);
        TBits cols(CW, 0);
        for (std::size_t r = 0; r < R; ++r) {
            rows[r / 64] |= std::uint64_t{1} << (r % 64);
        }
        for (std::size_t c = 0; c < C; ++c) {
            cols[c / 64] |= std::uint64_t{1} << (c % 64);
        }
        std::uint64_t cost = 0;
        Best = UINT64_MAX;
        Costs = Literals;
        if (!Reduce(rows, cols, cost, Taken)) {
            return true;
        }
        TBits rest = rows;
        while (!NoneSet(rest)) {
            TBits partRows(RW, 0);
            TBits partCols(CW, 0);
            Part(rest, cols, partRows, partCols);
            for (std::size_t w = 0; w < RW; ++w) {
                rest[w] &= ~partRows[w];
            }
            // First the fewest products, every column costing 1; then, of covers with that
            // many, the fewest literals.
            Costs.assign(C, 1);
            Limit = SIZE_MAX;
            Best = Greedy(partRows, partCols, BestChosen);
            Path.clear();
            CountFloor = 0;
            // The products' bound at the root, once, where the first phase's root would make
            // it: that root reads it again in one step, and the second phase's bound on the
            // products starts from its weights (on the spread 8-variable columns 5 % fewer
            // bounds than from the start weights).
            CountWeights.clear();
            std::size_t least = 0;
            {
                TBits rows = partRows;
                TBits cols = partCols;
                std::uint64_t cost = 0;
                std::vector<std::uint32_t> path;
                if (Reduce(rows, cols, cost, path) && !NoneSet(rows)) {
                    CountWeights = StartWeights(partRows, partCols);
                    std::vector<double> reduced(C, 0);
                    double none = 0;
                    const double bound =
                        DualBound(rows, cols, CountWeights, none, SIZE_MAX,
                                  static_cast<double>(Best - cost), Steps, reduced);
                    least = cost + static_cast<std::size_t>(std::ceil(bound - 1e-6));
                }
            }
            if (least > 0 && least < BestChosen.size() && !Aborted &&
                Count(partCols) < ManyColumns) {
                std::vector<std::uint32_t> greedy = std::move(BestChosen);
                if (FewestLiteralsOfCount(partRows, partCols, least)) {
                    ExactCount = false;
                    Taken.insert(Taken.end(), BestChosen.begin(), BestChosen.end());
                    continue;
                }
                BestChosen = std::move(greedy);
                Costs.assign(C, 1);
                Limit = SIZE_MAX;
                ExactCount = false;
                Best = BestChosen.size();
                CountFloor = Aborted ? 0 : least + 1;
            }
            if (CountWeights.empty()) {
                CountWeights = StartWeights(partRows, partCols);
            } else {
                RootSteps = 1;
            }
            Search(partRows, partCols, 0, CountWeights, 0);
            RootSteps = Steps;
            Limit = BestChosen.size();
            ExactCount = !Aborted;
            Costs = Literals;
            Best = 0;
            for (std::uint32_t c : BestChosen) {
                Best += Costs[c];
            }
            Path.clear();
            Search(partRows, partCols, 0, StartWeights(partRows, partCols), 0, CountWeights);
            ExactCount = false;
            Taken.insert(Taken.end(), BestChosen.begin(), BestChosen.end());
        }
        return !Aborted;
    }
    const std::vector<std::uint32_t>& Chosen() const { return Taken; }

private:
    // Where the root's bound leaves `least` products possible and the columns are few, the
    // fewest literals of covers of that many are looked for at once: when one exists, no
    // cover has fewer products, and the first phase's search is saved (on the spread
    // 8-variable columns the two slowest forms took about 60 ms before, 40 after; at 10
    // variables, with their many columns, it took longer than the first phase). True when one
    // was found (BestChosen); false when none exists or the search stopped before finding
    // one. Every cover looked at takes exactly `least` products, so their price may go below
    // 0 as when the count is proven.
    bool FewestLiteralsOfCount(const TBits& rows, const TBits& cols, std::size_t least) {
        Limit = least;
        ExactCount = true;
        Costs = Literals;
        Best = UINT64_MAX;
        BestChosen.clear();
        Path.clear();
        Search(rows, cols, 0, StartWeights(rows, cols), 0, CountWeights);
        return !BestChosen.empty();
    }
    static std::size_t Count(const TBits& bits) {
        std::size_t count = 0;
        for (std::uint64_t word : bits) {
            count += static_cast<std::size_t>(std::popcount(word));
        }
        return count;
    }
    std::vector<double> StartWeights(const TBits& rows, const TBits& cols) const {
        std::vector<double> weights(R, 0);
        ForEachBit(rows.data(), RW, [&](std::size_t r) {
            double least = 1e300;
            ForEachBit(ColsOf(r), CW, [&](std::size_t c) {
                if (Test(cols.data(), c)) {
                    least = std::min(least, static_cast<double>(Costs[c]) /
                                                static_cast<double>(ColList[c].size()));
                }
            });
            weights[r] = least;
        });
        return weights;
    }
    const std::uint64_t* RowsOf(std::size_t c) const { return &ColRows[c * RW]; }
    const std::uint64_t* ColsOf(std::size_t r) const { return &RowCols[r * CW]; }

    // The rows and columns reachable from the first row of `rows` through shared columns.
    void Part(const TBits& rows, const TBits& cols, TBits& partRows, TBits& partCols) const {
        std::size_t first = 0;
        while (rows[first / 64] == 0) {
            first += 64;
        }
        first = first / 64 * 64 + static_cast<std::size_t>(std::countr_zero(rows[first / 64]));
        TBits frontier(RW, 0);
        frontier[first / 64] |= std::uint64_t{1} << (first % 64);
        partRows = frontier;
        TBits newCols(CW);
        TBits newRows(RW);
        for (;;) {
            std::fill(newCols.begin(), newCols.end(), 0);
            ForEachBit(frontier.data(), RW, [&](std::size_t r) {
                for (std::size_t w = 0; w < CW; ++w) {
                    newCols[w] |= ColsOf(r)[w] & cols[w] & ~partCols[w];
                }
            });
            if (NoneSet(newCols)) {
                return;
            }
            std::fill(newRows.begin(), newRows.end(), 0);
            ForEachBit(newCols.data(), CW, [&](std::size_t c) {
                partCols[c / 64] |= std::uint64_t{1} << (c % 64);
                for (std::size_t w = 0; w < RW; ++w) {
                    newRows[w] |= RowsOf(c)[w] & rows[w] & ~partRows[w];
                }
            });
            for (std::size_t w = 0; w < RW; ++w) {
                partRows[w] |= newRows[w];
            }
            frontier = newRows;
        }
    }

    // Takes the column holding most open rows for its cost until all are held, then drops
    // the columns the others make redundant.
    std::uint64_t Greedy(TBits open, const TBits& cols, std::vector<std::uint32_t>& chosen) const {
        chosen.clear();
        while (!NoneSet(open)) {
            std::size_t best = C;
            std::size_t bestGain = 0;
            ForEachBit(cols.data(), CW, [&](std::size_t c) {
                std::size_t gain = 0;
                for (std::size_t w = 0; w < RW; ++w) {
                    gain += static_cast<std::size_t>(std::popcount(RowsOf(c)[w] & open[w]));
                }
                if (gain > bestGain || (gain == bestGain && gain > 0 && Costs[c] < Costs[best])) {
                    best = c;
                    bestGain = gain;
                }
            });
            if (best == C) {
                return UINT64_MAX;
            }
            chosen.push_back(static_cast<std::uint32_t>(best));
            for (std::size_t w = 0; w < RW; ++w) {
                open[w] &= ~RowsOf(best)[w];
            }
        }
        // Every row counts, held before or not: a column that alone holds one stays.
        std::vector<std::uint32_t> count;
        return DropRedundantColumns(
            TBits(RW, ~std::uint64_t{0}), chosen, count,
            [this](std::uint32_t a, std::uint32_t b) { return Costs[a] > Costs[b]; });
    }

    // Drops the chosen columns that the others make redundant, in the order `first` sorts them
    // (dearest first): a column stays when it alone holds one of `rows`. Returns the cost of
    // those kept; `count` is room for each row's count.
    template <typename TFirst>
    std::uint64_t DropRedundantColumns(const TBits& rows, std::vector<std::uint32_t>& chosen,
                                       std::vector<std::uint32_t>& count, TFirst&& first) const {
        count.assign(R, 0);
        for (std::uint32_t c : chosen) {
            ForEachBit(RowsOf(c), RW, [&](std::size_t r) { ++count[r]; });
        }
        std::stable_sort(chosen.begin(), chosen.end(), first);
        std::uint64_t cost = 0;
        std::size_t kept = 0;
        for (std::uint32_t c : chosen) {
            bool needed = false;
            ForEachBit(RowsOf(c), RW, [&](std::size_t r) {
                needed = needed || (Test(rows.data(), r) && count[r] == 1);
            });
            if (needed) {
                chosen[kept++] = c;
                cost += Costs[c];
            } else {
                ForEachBit(RowsOf(c), RW, [&](std::size_t r) { --count[r]; });
            }
        }
        chosen.resize(kept);
        return cost;
    }

    // Puts column c into the cover: its cost added, its rows held, the column closed.
    void Take(std::size_t c, TBits& rows, TBits& cols, std::uint64_t& cost,
              std::vector<std::uint32_t>& path) const {
        path.push_back(static_cast<std::uint32_t>(c));
        cost += Costs[c];
        for (std::size_t w = 0; w < RW; ++w) {
            rows[w] &= ~RowsOf(c)[w];
        }
        Clear(cols, c);
    }

    // Takes essential columns, drops dominated columns and rows, until nothing changes; false
    // when some row can no longer be held or the cost reaches the best.
    bool Reduce(TBits& rows, TBits& cols, std::uint64_t& cost, std::vector<std::uint32_t>& path) {
        for (;;) {
            bool changed = false;
            bool held = true;
            ForEachBit(rows.data(), RW, [&](std::size_t r) {
                if (!held || !Test(rows.data(), r)) {
                    return;
                }
                std::size_t only = C;
                std::size_t count = 0;
                for (std::size_t w = 0; w < CW && count < 2; ++w) {
                    const std::uint64_t word = ColsOf(r)[w] & cols[w];
                    if (word != 0) {
                        count += static_cast<std::size_t>(std::popcount(word));
                        only = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
                    }
                }
                if (count == 0) {
                    held = false;
                } else if (count == 1) {
                    Take(only, rows, cols, cost, path);
                    changed = true;
                }
            });
            if (!held || cost >= Best) {
                return false;
            }
            // A column whose open rows another, no dearer, also holds.
            ForEachBit(cols.data(), CW, [&](std::size_t c1) {
                const std::uint64_t* own = RowsOf(c1);
                std::size_t first = R;
                for (std::size_t w = 0; w < RW && first == R; ++w) {
                    if ((own[w] & rows[w]) != 0) {
                        first =
                            w * 64 + static_cast<std::size_t>(std::countr_zero(own[w] & rows[w]));
                    }
                }
                if (first == R) {
                    Clear(cols, c1);
                    return;
                }
                bool dropped = false;
                for (std::uint32_t c2 : RowList[first]) {
                    if (dropped || c2 == c1 || !Test(cols.data(), c2) || Costs[c2] > Costs[c1]) {
                        continue;
                    }
                    const std::uint64_t* other = RowsOf(c2);
                    bool within = true;
                    bool same = true;
                    for (std::size_t w = 0; w < RW && within; ++w) {
                        within = (own[w] & rows[w] & ~other[w]) == 0;
                        same = same && (other[w] & rows[w] & ~own[w]) == 0;
                    }
                    if (within && (!same || Costs[c2] < Costs[c1] || c2 < c1)) {
                        dropped = true;
                    }
                }
                if (dropped) {
                    Clear(cols, c1);
                    changed = true;
                }
            });
            // A row whose columns are all columns of another row is held whenever that one is.
            // Dropping rows changes no row's open columns: each row's are listed once.
            std::vector<std::uint32_t>& own = Scratch.Own;
            std::vector<std::uint32_t>& ownStart = Scratch.OwnStart;
            std::vector<std::uint32_t>& where = Scratch.Where;
            own.clear();
            ownStart.clear();
            where.resize(R);
            ForEachBit(rows.data(), RW, [&](std::size_t r) {
                where[r] = static_cast<std::uint32_t>(ownStart.size());
                ownStart.push_back(static_cast<std::uint32_t>(own.size()));
                for (std::uint32_t c : RowList[r]) {
                    if (Test(cols.data(), c)) {
                        own.push_back(c);
                    }
                }
            });
            ownStart.push_back(static_cast<std::uint32_t>(own.size()));
            const auto degreeOf = [&](std::size_t r) {
                return ownStart[where[r] + 1] - ownStart[where[r]];
            };
            ForEachBit(rows.data(), RW, [&](std::size_t r1) {
                if (!Test(rows.data(), r1)) {
                    return;
                }
                const std::uint32_t degree = degreeOf(r1);
                if (degree == 0) {
                    return;
                }
                const std::uint32_t* first = &own[ownStart[where[r1]]];
                for (std::uint32_t r2 : ColList[first[0]]) {
                    if (r2 == r1 || !Test(rows.data(), r2)) {
                        continue;
                    }
                    // Fewer columns cannot hold all of r1's.
                    const std::uint32_t otherDegree = degreeOf(r2);
                    if (otherDegree < degree) {
                        continue;
                    }
                    const std::uint64_t* other = ColsOf(r2);
                    bool within = true;
                    for (std::uint32_t j = 0; j < degree && within; ++j) {
                        within = Test(other, first[j]);
                    }
                    if (within && (otherDegree != degree || r1 < r2)) {
                        Clear(rows, r2);
                        changed = true;
                    }
                }
            });
            if (!changed) {
                return true;
            }
        }
    }

    // A bound by Lagrangian relaxation, its multipliers (one per row, `weights`, and `price`
    // for the most products, `products`, when that is bounded; of any sign when ExactCount)
    // improved by subgradient steps from those given: the sum of the weights of the open rows, less
    // the price times the products, and of every open column's cost and price less its rows'
    // weights, where that is negative. `reduced` gets each open column's cost and price less its
    // rows' weights. Stops once the bound shows that no cover costs below `target`.
    // When every cover takes exactly `products` columns (ExactCount) and the open columns are
    // many, the count stays in the relaxation instead of being priced: the bound is then the
    // weights and the `products` least columns' costs less their rows' weights, and `reduced`
    // what taking a column in or out would add to it (at least 0 for a column out of that
    // choice, at most 0 for one in it), so that the fixings read it as before.
    double DualBound(const TBits& rows, const TBits& cols, std::vector<double>& weights,
                     double& price, std::size_t products, double target, int steps,
                     std::vector<double>& reduced, bool unit = false) {
        // The open rows and columns numbered anew and each open column's open rows among
        // them: the steps below then read nothing but these.
        std::vector<std::uint32_t>& openRows = Scratch.OpenRows;
        std::vector<std::uint32_t>& openCols = Scratch.OpenCols;
        std::vector<std::uint32_t>& colStart = Scratch.ColStart;
        std::vector<std::uint32_t>& colEntries = Scratch.ColEntries;
        std::vector<std::uint32_t>& number = Scratch.Number;
        openRows.clear();
        openCols.clear();
        colEntries.clear();
        colStart.assign(1, 0);
        number.resize(R);
        ForEachBit(rows.data(), RW, [&](std::size_t r) {
            number[r] = static_cast<std::uint32_t>(openRows.size());
            openRows.push_back(static_cast<std::uint32_t>(r));
        });
        ForEachBit(cols.data(), CW, [&](std::size_t c) {
            openCols.push_back(static_cast<std::uint32_t>(c));
            for (std::uint32_t r : ColList[c]) {
                if (Test(rows.data(), r)) {
                    colEntries.push_back(number[r]);
                }
            }
            colStart.push_back(static_cast<std::uint32_t>(colEntries.size()));
        });
        const std::size_t m = openRows.size();
        const std::size_t n = openCols.size();
        // The columns in groups of Lanes of like length, each group's rows interleaved, so
        // that a step walks Lanes columns at once: their sums do not wait on one another.
        // A shorter column is padded with row m, whose weight is kept 0: taking 0 off leaves
        // a sum as it is, so every column's reduced cost is the same sum in the same order as
        // when its own list is walked. Group places past the last column go to column n.
        std::vector<std::uint32_t>& order = Scratch.Order;
        std::vector<std::uint32_t>& groupStart = Scratch.GroupStart;
        std::vector<std::uint32_t>& groupCols = Scratch.GroupCols;
        std::vector<std::uint32_t>& groupRows = Scratch.GroupRows;
        order.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) {
            order[k] = k;
        }
        const auto length = [&](std::uint32_t k) { return colStart[k + 1] - colStart[k]; };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return length(a) < length(b); });
        const std::size_t groups = (n + Lanes - 1) / Lanes;
        groupStart.assign(1, 0);
        groupCols.assign(groups * Lanes, static_cast<std::uint32_t>(n));
        groupRows.clear();
        for (std::size_t g = 0; g < groups; ++g) {
            std::uint32_t longest = 0;
            for (std::size_t j = 0; j < Lanes && g * Lanes + j < n; ++j) {
                groupCols[g * Lanes + j] = order[g * Lanes + j];
                longest = std::max(longest, length(order[g * Lanes + j]));
            }
            for (std::uint32_t t = 0; t < longest; ++t) {
                for (std::size_t j = 0; j < Lanes; ++j) {
                    const std::uint32_t k = groupCols[g * Lanes + j];
                    groupRows.push_back(k < n && t < length(k) ? colEntries[colStart[k] + t]
                                                               : static_cast<std::uint32_t>(m));
                }
            }
            groupStart.push_back(static_cast<std::uint32_t>(groupRows.size()));
        }
        std::vector<double> local(m + 1, 0.0);
        for (std::size_t i = 0; i < m; ++i) {
            local[i] = weights[openRows[i]];
        }
        // Below ManyColumns the priced relaxation's cheaper steps do better; above it the
        // chosen count's bound, closer to the linear one, saves more nodes than its steps
        // cost (at 10 variables half the nodes).
        const bool chosen = products != SIZE_MAX && ExactCount && !unit && n >= ManyColumns;
        const bool priced = products != SIZE_MAX && !chosen;
        if (chosen && products > n) {
            return 1e300;
        }
        std::vector<double>& value = Scratch.Value;
        std::vector<double>& base = Scratch.Base;
        std::vector<std::uint32_t>& negative = Scratch.Negative;
        value.resize(n + 1);
        negative.resize(groups * Lanes);
        // Column n stands for a group's empty places: never below 0, never among the least.
        base.assign(n + 1, 1e30);
        for (std::size_t k = 0; k < n; ++k) {
            base[k] = unit ? 1.0 : static_cast<double>(Costs[openCols[k]]);
        }
        std::vector<std::uint32_t> held(m, 0);
        std::vector<double> bestWeights = local;
        double bestPrice = price;
        double best = -1e300;
        double scale = 1.0;
        int still = 0;
        // Every open column's cost and price less its rows' weights, into `value`. With
        // `collect`, the columns below 0 also go into `negative` (their number is returned)
        // and their sum into `sum`.
        const auto reduce = [&](bool collect, double& sum) {
            const double extra = !unit && priced ? price : 0;
            std::size_t taken = 0;
            const auto first = [&](std::uint32_t k) { return base[k] + extra; };
            static_assert(Lanes == 4);
            for (std::size_t g = 0; g < groups; ++g) {
                const std::uint32_t* at = &groupCols[g * Lanes];
                double v0 = first(at[0]);
                double v1 = first(at[1]);
                double v2 = first(at[2]);
                double v3 = first(at[3]);
                for (std::uint32_t e = groupStart[g]; e < groupStart[g + 1]; e += Lanes) {
                    v0 -= local[groupRows[e]];
                    v1 -= local[groupRows[e + 1]];
                    v2 -= local[groupRows[e + 2]];
                    v3 -= local[groupRows[e + 3]];
                }
                value[at[0]] = v0;
                value[at[1]] = v1;
                value[at[2]] = v2;
                value[at[3]] = v3;
                if (collect) {
                    sum += std::min(v0, 0.0) + std::min(v1, 0.0) + std::min(v2, 0.0) +
                           std::min(v3, 0.0);
                    negative[taken] = at[0];
                    taken += v0 < 0 ? 1 : 0;
                    negative[taken] = at[1];
                    taken += v1 < 0 ? 1 : 0;
                    negative[taken] = at[2];
                    taken += v2 < 0 ? 1 : 0;
                    negative[taken] = at[3];
                    taken += v3 < 0 ? 1 : 0;
                }
            }
            return taken;
        };
        // The weights' part of the bound, for the weights as they are.
        const auto rowPart = [&] {
            // Four sums side by side, not one after another.
            double sums[4] = {0, 0, 0, 0};
            std::size_t i = 0;
            for (; i + 4 <= m; i += 4) {
                sums[0] += local[i];
                sums[1] += local[i + 1];
                sums[2] += local[i + 2];
                sums[3] += local[i + 3];
            }
            for (; i < m; ++i) {
                sums[0] += local[i];
            }
            return (priced ? -price * static_cast<double>(products) : 0) +
                   ((sums[0] + sums[1]) + (sums[2] + sums[3]));
        };
        // The `products` least columns into `negative`, in order of their numbers: those below
        // the products-th least value, then as many of those at it as are wanted. That value
        // moves little from step to step, so it is looked for among the values near the last
        // one, and among all when it is not there. Returns that value.
        std::vector<double>& near = Scratch.Near;
        near.resize(n);
        double last = 0;
        double width = -1;
        const auto pick = [&] {
            double at = 0;
            std::size_t below = 0;
            bool found = false;
            if (width >= 0) {
                const double low = last - width;
                const double high = last + width;
                std::size_t under = 0;
                std::size_t inside = 0;
                for (std::size_t k = 0; k < n; ++k) {
                    const double v = value[k];
                    under += v < low ? 1 : 0;
                    near[inside] = v;
                    inside += (v >= low && v <= high) ? 1 : 0;
                }
                if (under < products && products <= under + inside) {
                    const std::size_t rank = products - 1 - under;
                    std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(rank),
                                     near.begin() + static_cast<std::ptrdiff_t>(inside));
                    at = near[rank];
                    below = under;
                    for (std::size_t j = 0; j < inside; ++j) {
                        below += near[j] < at ? 1 : 0;
                    }
                    found = true;
                }
            }
            if (!found) {
                std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n),
                          near.begin());
                std::nth_element(near.begin(),
                                 near.begin() + static_cast<std::ptrdiff_t>(products - 1),
                                 near.end());
                at = near[products - 1];
                for (std::size_t k = 0; k < n; ++k) {
                    below += value[k] < at ? 1 : 0;
                }
                width = width < 0 ? 1e-3 : width * 2;
            } else {
                width = std::max(1e-3, std::min(width, 2 * std::abs(at - last)));
            }
            last = at;
            std::size_t ties = products - below;
            std::size_t taken = 0;
            for (std::size_t k = 0; k < n; ++k) {
                const bool tie = value[k] == at && ties > 0;
                ties -= tie ? 1 : 0;
                negative[taken] = static_cast<std::uint32_t>(k);
                taken += (value[k] < at || tie) ? 1 : 0;
            }
            return at;
        };
        for (int step = 0; step < steps; ++step) {
            double bound = rowPart();
            std::size_t taken = reduce(!chosen, bound);
            if (chosen) {
                if (products > 0) {
                    pick();
                }
                taken = products;
                for (std::size_t j = 0; j < taken; ++j) {
                    bound += value[negative[j]];
                }
            }
            std::fill(held.begin(), held.end(), 0);
            // The sum of the squares of each row's 1 less its count, kept as the counts grow:
            // from h to h + 1 a row's square grows by 2h - 1. Whole numbers, exact.
            std::int64_t squares = static_cast<std::int64_t>(m);
            {
                const std::uint32_t* starts = colStart.data();
                const std::uint32_t* entries = colEntries.data();
                std::uint32_t* count = held.data();
                for (std::size_t j = 0; j < taken; ++j) {
                    const std::uint32_t k = negative[j];
                    const std::uint32_t end = starts[k + 1];
                    for (std::uint32_t e = starts[k]; e < end; ++e) {
                        const std::uint32_t r = entries[e];
                        squares += 2 * static_cast<std::int64_t>(count[r]) - 1;
                        ++count[r];
                    }
                }
            }
            if (bound > best + 1e-9) {
                best = bound;
                bestWeights = local;
                bestPrice = price;
                still = 0;
            } else if (++still % 30 == 0) {
                scale /= 2;
            }
            if (best > target - 1 + 1e-6 || scale < 1e-4) {
                break;
            }
            double norm = static_cast<double>(squares);
            const double excess = static_cast<double>(taken) - static_cast<double>(products);
            norm += priced ? excess * excess : 0;
            if (norm == 0) {
                break;
            }
            const double move = scale * std::max(target - bound, 1.0) / norm;
            for (std::size_t i = 0; i < m; ++i) {
                local[i] = std::max(0.0, local[i] + move * (1.0 - static_cast<double>(held[i])));
            }
            if (priced) {
                price = ExactCount ? price + move * excess : std::max(0.0, price + move * excess);
            }
        }
        local = std::move(bestWeights);
        price = bestPrice;
        for (std::size_t i = 0; i < m; ++i) {
            weights[openRows[i]] = local[i];
        }
        double unused = 0;
        reduce(false, unused);
        if (chosen && products > 0) {
            // In, a column gives up its place to the dearest chosen one; out, it gives its
            // place to the cheapest left.
            const double most = pick();
            std::vector<char>& in = Scratch.In;
            in.assign(n, 0);
            for (std::size_t j = 0; j < products; ++j) {
                in[negative[j]] = 1;
            }
            double next = 1e300;
            for (std::size_t k = 0; k < n; ++k) {
                next = in[k] != 0 ? next : std::min(next, value[k]);
            }
            for (std::size_t k = 0; k < n; ++k) {
                reduced[openCols[k]] =
                    in[k] != 0 ? (next == 1e300 ? -1e300 : std::min(0.0, value[k] - next))
                               : std::max(0.0, value[k] - most);
            }
            return best;
        }
        for (std::size_t k = 0; k < n; ++k) {
            reduced[openCols[k]] = chosen ? 1e300 : value[k];
        }
        return best;
    }

    // Looks for a cover cheaper than the best: with Costs all 1 for fewer products, with
    // Costs the literals and Limit the products for fewer literals. `price` starts the
    // multiplier of the products' bound.
    void Search(TBits rows, TBits cols, std::uint64_t cost, std::vector<double> weights,
                double price, std::vector<double> counts = {}) {
        if (Limit == SIZE_MAX && Best <= CountFloor) {
            return;
        }
        // Each product chosen is a level of recursion: a cover deeper than this would risk
        // the thread's stack, and is left to the best cover found.
        if (Aborted || Budget.ExpiredNow() || Path.size() > MaxDepth) {
            Aborted = true;
            return;
        }
        const std::size_t mark = Path.size();
        const auto leave = [&] { Path.resize(mark); };
        std::vector<double> reduced(C, 0);
        double bound = 0;
        // A better cover costs at most this.
        double limit = 0;
        // Reduces the node, bounds it and fixes what the bound fixes, until nothing changes;
        // false when the node is done.
        const auto settle = [&] {
            for (;;) {
                if (!Reduce(rows, cols, cost, Path) || Path.size() > Limit) {
                    return false;
                }
                if (NoneSet(rows)) {
                    Best = cost;
                    BestChosen = Path;
                    return false;
                }
                if (Path.size() == Limit) {
                    return false;
                }
                // A column that would lift the bound past what is allowed is out; one whose
                // leaving out would is in.
                bool fixed = false;
                const auto fix = [&](double least, double most) {
                    ForEachBit(cols.data(), CW, [&](std::size_t c) {
                        if (reduced[c] >= 0 && least + reduced[c] > most) {
                            Clear(cols, c);
                            fixed = true;
                        } else if (reduced[c] < 0 && least - reduced[c] > most) {
                            Take(c, rows, cols, cost, Path);
                            fixed = true;
                        }
                    });
                };
                // With the products bounded, first whether the rows left need more of them.
                if (Limit != SIZE_MAX) {
                    double none = 0;
                    const double left = static_cast<double>(Limit - Path.size());
                    // Most cuts of this phase come from the count, not the literals: its bound
                    // is worth as many steps as the literals' own.
                    const double least = DualBound(rows, cols, counts, none, SIZE_MAX, left + 1,
                                                   Path.empty() ? 200 : 100, reduced, true);
                    if (least > left + 1e-6) {
                        return false;
                    }
                    fix(least, left + 1e-6);
                    if (fixed) {
                        continue;
                    }
                }
                limit = static_cast<double>(Best - cost) - 1 + 1e-6;
                // At the root with no cover known the bound cannot cut: one step gives its
                // reduced costs.
                int steps = 100;
                if (Path.empty()) {
                    steps = Best == UINT64_MAX ? 1 : std::exchange(RootSteps, Steps);
                }
                bound = DualBound(rows, cols, weights, price,
                                  Limit == SIZE_MAX ? SIZE_MAX : Limit - Path.size(),
                                  static_cast<double>(Best - cost), steps, reduced);
                if (bound > limit) {
                    return false;
                }
                if (TryCover(rows, cols, cost, reduced)) {
                    limit = static_cast<double>(Best - cost) - 1 + 1e-6;
                    if (bound > limit) {
                        return false;
                    }
                }
                fix(bound, limit);
                if (!fixed) {
                    return true;
                }
                if (cost >= Best) {
                    return false;
                }
            }
        };
        if (!settle()) {
            return leave();
        }
        TBits next(RW);
        // Searches the covers of this node that take `column`, which then leaves the node;
        // false when the search has stopped or the node's bound shows that no cover without
        // it costs less than the best.
        const auto branch = [&](std::uint32_t column) {
            for (std::size_t w = 0; w < RW; ++w) {
                next[w] = rows[w] & ~RowsOf(column)[w];
            }
            Clear(cols, column);
            Path.push_back(column);
            Search(next, cols, cost + Costs[column], weights, price, counts);
            Path.pop_back();
            return !(Aborted || (Limit == SIZE_MAX && Best <= CountFloor) ||
                     bound > static_cast<double>(Best - cost) - 1 + 1e-6);
        };
        // For the fewest products, while the columns are many, the node takes the column the
        // bound likes best and then goes on without it: the cover one above the bound is found
        // sooner than by a row's columns in turn (on 140 ten-variable columns 15 % less time,
        // the slowest 1.06 -> 0.73 s); with fewer columns the rows' branches prove sooner.
        while (Limit == SIZE_MAX && Count(cols) >= ManyColumns) {
            std::size_t column = C;
            ForEachBit(cols.data(), CW, [&](std::size_t c) {
                column = column == C || reduced[c] < reduced[column] ? c : column;
            });
            if (!branch(static_cast<std::uint32_t>(column)) || !settle()) {
                return leave();
            }
        }
        // Of the rows with fewest columns, for fewest literals the one of least weight: the
        // first row in order made proofs of some 10-variable columns several times longer.
        std::size_t branchRow = R;
        std::size_t fewest = SIZE_MAX;
        const bool byWeight = Limit != SIZE_MAX;
        ForEachBit(rows.data(), RW, [&](std::size_t r) {
            std::size_t degree = 0;
            for (std::size_t w = 0; w < CW; ++w) {
                degree += static_cast<std::size_t>(std::popcount(ColsOf(r)[w] & cols[w]));
            }
            if (degree < fewest ||
                (byWeight && degree == fewest && weights[r] < weights[branchRow])) {
                fewest = degree;
                branchRow = r;
            }
        });
        std::vector<std::uint32_t> branches;
        ForEachBit(ColsOf(branchRow), CW, [&](std::size_t c) {
            if (Test(cols.data(), c)) {
                branches.push_back(static_cast<std::uint32_t>(c));
            }
        });
        // The column the bound likes best first: good covers come early.
        std::sort(branches.begin(), branches.end(), [&reduced](std::uint32_t a, std::uint32_t b) {
            return reduced[a] != reduced[b] ? reduced[a] < reduced[b] : a < b;
        });
        // Every cover with a column has been seen once its branch is done: the next branches
        // go without it.
        for (std::uint32_t column : branches) {
            if (!branch(column)) {
                break;
            }
        }
        leave();
    }

    // A cover of the open rows read from the bound: the columns taken in order of their
    // reduced cost while each holds a row still open, then those the others make redundant
    // dropped, dearest first. Kept as the best when it costs less and takes no more products
    // than allowed; true when it was. At 8 variables it halves the nodes: the search's own
    // first covers are often far from the best.
    bool TryCover(const TBits& rows, const TBits& cols, std::uint64_t cost,
                  const std::vector<double>& reduced) {
        std::vector<std::uint32_t>& order = Scratch.Order;
        order.clear();
        ForEachBit(cols.data(), CW,
                   [&](std::size_t c) { order.push_back(static_cast<std::uint32_t>(c)); });
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return reduced[a] != reduced[b] ? reduced[a] < reduced[b] : a < b;
        });
        TBits& open = Scratch.Open;
        open = rows;
        std::vector<std::uint32_t>& chosen = Scratch.Chosen;
        chosen.clear();
        for (std::uint32_t c : order) {
            bool holds = false;
            for (std::size_t w = 0; w < RW && !holds; ++w) {
                holds = (RowsOf(c)[w] & open[w]) != 0;
            }
            if (!holds) {
                continue;
            }
            chosen.push_back(c);
            for (std::size_t w = 0; w < RW; ++w) {
                open[w] &= ~RowsOf(c)[w];
            }
            if (NoneSet(open)) {
                break;
            }
        }
        if (!NoneSet(open)) {
            return false;
        }
        const std::uint64_t total =
            cost + DropRedundantColumns(rows, chosen, Scratch.Count,
                                        [&](std::uint32_t a, std::uint32_t b) {
                                            return Costs[a] != Costs[b] ? Costs[a] > Costs[b]
                                                                        : reduced[a] > reduced[b];
                                        });
        if (total >= Best || (Limit != SIZE_MAX && Path.size() + chosen.size() > Limit)) {
            return false;
        }
        Best = total;
        BestChosen = Path;
        BestChosen.insert(BestChosen.end(), chosen.begin(), chosen.end());
        return true;
    }

    static constexpr std::size_t MaxDepth = 4096;
    // From this many open columns a node is bounded and branched as a large one (see
    // DualBound and Search). Measured for the bound: from 180 the slowest 8-variable column
    // (about 200 columns) took 13 % longer, from 250 the 10-variable ones 5 %; for the
    // branching, from 150 the 8-variable columns took 8 % more bounds, from 300 the
    // 10-variable ones 6 % more time.
    static constexpr std::size_t ManyColumns = 220;
    // The columns whose reduced costs a bound's step sums side by side.
    static constexpr std::size_t Lanes = 4;
    std::size_t R;
    std::size_t C;
    std::size_t RW;
    std::size_t CW;
    // What a column costs in the phase searched, and its literals.
    std::vector<std::uint64_t> Costs;
    std::vector<std::uint64_t> Literals;
    TBudget& Budget;
    // The most products of a cover looked for.
    std::size_t Limit = SIZE_MAX;
    // Whether Limit is the proven fewest products: every cover of the rows left then takes
    // exactly the products left, and their price may go below 0.
    bool ExactCount = false;
    // Room for DualBound, Reduce and TryCover, kept between calls; none reads what a call
    // before it left.
    struct {
        std::vector<std::uint32_t> OpenRows;
        std::vector<std::uint32_t> OpenCols;
        std::vector<std::uint32_t> ColStart;
        std::vector<std::uint32_t> ColEntries;
        std::vector<std::uint32_t> Number;
        std::vector<double> Value;
        std::vector<double> Base;
        // Each open row's open columns, for Reduce.
        std::vector<std::uint32_t> Own;
        std::vector<std::uint32_t> OwnStart;
        std::vector<std::uint32_t> Where;
        // The columns the relaxation takes at a step.
        std::vector<std::uint32_t> Negative;
        std::vector<double> Near;
        std::vector<char> In;
        // Each row's count of TryCover's columns.
        std::vector<std::uint32_t> Count;
        TBits Open;
        std::vector<std::uint32_t> Chosen;
        std::vector<std::uint32_t> Order;
        std::vector<std::uint32_t> GroupStart;
        std::vector<std::uint32_t> GroupCols;
        std::vector<std::uint32_t> GroupRows;
    } Scratch;
    std::vector<std::uint64_t> ColRows;
    std::vector<std::uint64_t> RowCols;
    std::vector<std::vector<std::uint32_t>> ColList;
    // The columns of each row, in order.
    std::vector<std::vector<std::uint32_t>> RowList;
    std::uint64_t Best = UINT64_MAX;
    std::vector<std::uint32_t> Path;
    // The weights of the products' bound at the root.
    std::vector<double> CountWeights;
    // No cover of the part has fewer products than this: the first phase ends once it finds
    // one of this many.
    std::size_t CountFloor = 0;
    // The steps of a root's bound; of the next one, one where its weights are already that
    // bound's best.
    static constexpr int Steps = 2000;
    int RootSteps = Steps;
    std::vector<std::uint32_t> BestChosen;
    std::vector<std::uint32_t> Taken;
    bool Aborted = false;
};

// Whether the product lies within the rows set in `care`. With a budget, false also when it
// runs out; the caller then asks it.
bool Within(const TCube& cube, const std::vector<bool>& care, TBudget* budget = nullptr) {
    bool inside = true;
    std::uint32_t sub = 0;
    do {
        inside = care[cube.Value | sub];
        sub = (sub - cube.Free) & cube.Free;
    } while (inside && sub != 0 && (budget == nullptr || !budget->Expired()));
    return inside && sub == 0;
}

// Grows the product into a prime implicant of `care`, dropping literals in the order given.
TCube Expand(TCube cube, const std::vector<std::size_t>& order, const std::vector<bool>& care) {
    for (std::size_t b : order) {
        const std::uint32_t bit = 1u << b;
        if ((cube.Free & bit) != 0) {
            continue;
        }
        // The half that dropping the variable adds.
        if (Within({cube.Value ^ bit, cube.Free}, care)) {
            cube = {cube.Value & ~bit, cube.Free | bit};
        }
    }
    return cube;
}

// Grows, in row order, each row of 1 that no cube in `held` holds yet into a product within
// `care`, its variables dropped in `order`, marking its rows held and appending it to
// `cubes`; Cancelled once the cancel flag is seen.
TStep GrowRows(const std::vector<bool>& on, const std::vector<bool>& care,
               const std::vector<std::size_t>& order, TBudget& budget, std::vector<bool>& held,
               std::vector<TCube>& cubes) {
    for (std::uint32_t row = 0; row < on.size(); ++row) {
        if (!on[row] || held[row]) {
            continue;
        }
        if ((row & 1023) == 0 && budget.Cancelled()) {
            return TStep::Cancelled;
        }
        cubes.push_back(Expand({row, 0}, order, care));
        ForEachRow(cubes.back(), [&](std::uint32_t r) { held[r] = true; });
    }
    return TStep::Done;
}

// A cover without the prime implicants: each row of 1 not yet held grows into a prime
// implicant by dropping its variables one by one while the product stays within the rows of
// 1 and don't-cares.
TStep ExpandCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                  TBudget& budget, std::vector<TCube>& products) {
    std::vector<bool> held(on.size(), false);
    std::vector<std::size_t> order(n);
    for (std::size_t b = 0; b < n; ++b) {
        order[b] = b;
    }
    if (GrowRows(on, care, order, budget, held, products) == TStep::Cancelled) {
        return TStep::Cancelled;
    }
    std::vector<std::uint32_t> count(on.size(), 0);
    DropRedundant(products, n, count, [&on](std::uint32_t row) { return on[row] ? row : NoRow; });
    return TStep::Done;
}

// A greedy cover without the prime implicants: the rows of 1 grown into prime implicants
// (their variables dropped first to last, and last to first), then again and again the one
// holding most rows not yet held, of equals the one with fewest literals, and the redundant
// ones dropped. Better than growing only the rows not yet held, which takes whatever prime
// the first such row reaches; the heuristic's cover is never larger than this one. OverBudget
// when its candidates would not fit in the memory bound.
TStep GreedyGrownCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                       TBudget& budget, std::vector<TCube>& products) {
    std::uint64_t ones = 0;
    for (std::size_t row = 0; row < on.size(); ++row) {
        ones += on[row] ? 1 : 0;
    }
    // Two cubes a row, each with its gain and an entry of the queue.
    if (!budget.Fits(ones * 2 * (sizeof(TCube) + sizeof(std::uint32_t) + 16) + on.size() / 8)) {
        return TStep::OverBudget;
    }
    std::vector<std::size_t> upward(n);
    for (std::size_t b = 0; b < n; ++b) {
        upward[b] = b;
    }
    const std::vector<std::size_t> downward(upward.rbegin(), upward.rend());
    std::vector<TCube> cubes;
    cubes.reserve(ones * 2);
    // Each order grows only the rows its own cubes do not hold yet: growing every row costs
    // as much again for each row a large prime holds.
    std::vector<bool> grown(on.size());
    for (const std::vector<std::size_t>* order :
         std::initializer_list<const std::vector<std::size_t>*>{&upward, &downward}) {
        std::fill(grown.begin(), grown.end(), false);
        if (GrowRows(on, care, *order, budget, grown, cubes) == TStep::Cancelled) {
            return TStep::Cancelled;
        }
    }
    std::sort(cubes.begin(), cubes.end(), [](const TCube& a, const TCube& b) {
        return std::tie(a.Free, a.Value) < std::tie(b.Free, b.Value);
    });
    cubes.erase(std::unique(cubes.begin(), cubes.end()), cubes.end());
    std::vector<bool> held(on.size(), false);
    const auto fresh = [&](const TCube& cube) {
        std::uint32_t count = 0;
        ForEachRow(cube, [&](std::uint32_t row) { count += on[row] && !held[row] ? 1 : 0; });
        return count;
    };
    using TEntry = std::tuple<std::uint32_t, int, std::uint32_t>;
    std::priority_queue<TEntry> queue;
    for (std::uint32_t c = 0; c < cubes.size(); ++c) {
        queue.emplace(fresh(cubes[c]), -static_cast<int>(CubeLiterals(cubes[c], n)), c);
    }
    std::vector<TCube> chosen;
    std::size_t steps = 0;
    while (!queue.empty()) {
        if ((++steps & 1023) == 0 && budget.Cancelled()) {
            return TStep::Cancelled;
        }
        const auto [gain, literals, c] = queue.top();
        queue.pop();
        // A gain counted before later choices held some of its rows is counted again.
        const std::uint32_t now = fresh(cubes[c]);
        if (now != gain) {
            if (now > 0) {
                queue.emplace(now, literals, c);
            }
            continue;
        }
        chosen.push_back(cubes[c]);
        ForEachRow(cubes[c], [&](std::uint32_t row) { held[row] = true; });
    }
    std::vector<std::uint32_t> count(on.size(), 0);
    DropRedundant(chosen, n, count, [&on](std::uint32_t row) { return on[row] ? row : NoRow; });
    products = std::move(chosen);
    return TStep::Done;
}

// Rounds of reduce, expand and irredundant while the cover gets smaller and the time lasts:
// each product shrinks to the smallest product holding the rows of 1 only it holds, then
// grows again, first along the variables whose dropping reaches most rows that others hold,
// so that those others may become redundant.
void ImproveCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                  TBudget& budget, std::vector<TCube>& products) {
    const auto slot = [&on](std::uint32_t row) { return on[row] ? row : NoRow; };
    std::vector<std::uint32_t> count(on.size(), 0);
    for (int round = 0; round < 16 && !budget.ExpiredNow(); ++round) {
        const TCost before = CostOf(products, n);
        std::vector<TCube> trial = products;
        std::fill(count.begin(), count.end(), 0);
        for (const TCube& product : trial) {
            ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
        }
        for (TCube& product : trial) {
            // The smallest product holding the rows of 1 only this one holds.
            std::uint32_t andRows = UINT32_MAX;
            std::uint32_t orRows = 0;
            bool any = false;
            ForEachRow(product, [&](std::uint32_t row) {
                if (on[row] && count[row] == 1) {
                    andRows &= row;
                    orRows |= row;
                    any = true;
                }
            });
            ForEachRow(product, [&](std::uint32_t row) { count[row] -= on[row] ? 1 : 0; });
            if (!any) {
                product = {0, UINT32_MAX};
                continue;
            }
            const TCube reduced{andRows, orRows & ~andRows};
            // Variables whose dropping adds most rows of 1 first.
            std::vector<std::pair<std::size_t, std::size_t>> gains;
            for (std::size_t b = 0; b < n; ++b) {
                const std::uint32_t bit = 1u << b;
                if ((reduced.Free & bit) != 0) {
                    continue;
                }
                std::size_t gain = 0;
                ForEachRow({reduced.Value ^ bit, reduced.Free},
                           [&](std::uint32_t row) { gain += on[row] ? 1 : 0; });
                gains.emplace_back(gain, b);
            }
            std::stable_sort(gains.begin(), gains.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            std::vector<std::size_t> order;
            for (const auto& [gain, b] : gains) {
                order.push_back(b);
            }
            product = Expand(reduced, order, care);
            ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
        }
        std::erase_if(trial, [](const TCube& cube) { return cube.Free == UINT32_MAX; });
        std::fill(count.begin(), count.end(), 0);
        DropRedundant(trial, n, count, slot);
        if (budget.Cancelled() || !(CostOf(trial, n) < before)) {
            return;
        }
        products = std::move(trial);
    }
}

// Whether the cover is shown minimal without the prime implicants: one row of 1 from each
// product such that no product within the rows of 1 and don't-cares holds two of them (so
// every cover needs a product for each), and no product with fewer literals than the cover's
// own holds its row (so each of those products has at least as many literals).
bool ProvenByDisjointRows(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                          const std::vector<TCube>& products, TBudget& budget) {
    const std::uint32_t all = n == 32 ? UINT32_MAX : (1u << n) - 1;
    std::vector<std::uint32_t> count(on.size(), 0);
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
    }
    // The variables whose flip keeps the row within the rows of 1 and don't-cares: a product
    // holding the row frees none but these.
    const auto flippable = [&](std::uint32_t row) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < n; ++b) {
            bits |= care[row ^ (1u << b)] ? 1u << b : 0;
        }
        return bits;
    };
    std::vector<std::uint32_t> picked;
    std::uint64_t mix = 0x9E3779B97F4A7C15u;
    for (const TCube& product : products) {
        // Rows spread over the product, those with fewest flips out of it first: the more of
        // its neighbours lie outside the rows of 1 and don't-cares, the fewer products can
        // hold it together with a row of another product. The first rows alone would leave
        // the high free variables at 0 (in a multiplexer's, every data input but one).
        std::vector<std::pair<int, std::uint32_t>> candidates;
        for (int k = 0; k < 32; ++k) {
            mix ^= mix << 13;
            mix ^= mix >> 7;
            mix ^= mix << 17;
            const std::uint32_t sub = k == 0   ? 0
                                      : k == 1 ? product.Free
                                               : static_cast<std::uint32_t>(mix) & product.Free;
            const std::uint32_t row = product.Value | sub;
            if (on[row] && count[row] == 1) {
                candidates.emplace_back(std::popcount(flippable(row) & ~product.Free), row);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        bool found = false;
        for (std::size_t c = 0; c < candidates.size() && c < 16 && !found; ++c) {
            const std::uint32_t row = candidates[c].second;
            bool apart = true;
            for (std::size_t i = 0; i < picked.size() && apart; ++i) {
                const std::uint32_t differ = picked[i] ^ row;
                apart = !Within({row & ~differ, differ}, care, &budget);
            }
            if (budget.Expired()) {
                return false;
            }
            if (apart) {
                picked.push_back(row);
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    for (std::size_t i = 0; i < products.size(); ++i) {
        const std::size_t literals = CubeLiterals(products[i], n);
        if (literals == 0) {
            continue;
        }
        // A product with fewer literals holding the row frees literals' complement and one
        // more of the flippable variables; every such set of free variables is tried.
        const std::uint32_t open = flippable(picked[i]) & all;
        const std::size_t freed = n - literals + 1;
        const std::size_t width = static_cast<std::size_t>(std::popcount(open));
        if (freed > width) {
            continue;
        }
        std::vector<std::uint32_t> bits;
        for (std::uint32_t rest = open; rest != 0; rest &= rest - 1) {
            bits.push_back(rest & (~rest + 1));
        }
        // Sets of `freed` of the flippable variables, each the next number with that many
        // bits over their positions.
        for (std::uint64_t set = (std::uint64_t{1} << freed) - 1;
             set < (std::uint64_t{1} << width);) {
            std::uint32_t free = 0;
            for (std::size_t k = 0; k < width; ++k) {
                free |= ((set >> k) & 1) != 0 ? bits[k] : 0;
            }
            if (budget.Expired() || Within({picked[i] & ~free, free}, care, &budget)) {
                return false;
            }
            const std::uint64_t low = set & (~set + 1);
            const std::uint64_t carried = set + low;
            set = (((carried ^ set) >> 2) / low) | carried;
        }
    }
    return !budget.Expired();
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

// Drops the products whose rows of 1 the others all hold, those of most literals first and of
// equals the one read first, so that the same products give the same cover whatever their
// order; no product of the result is redundant. Every cover passes here last: a search cut
// short joins the columns its reductions took to a part's greedy cover, which counts the rows
// those columns hold as its own, and may keep one for them.
void DropRedundantProducts(std::vector<TCube>& products, std::size_t n,
                           const std::vector<bool>& on) {
    std::sort(products.begin(), products.end(),
              [n](const TCube& a, const TCube& b) { return ReadsBefore(a, b, n); });
    std::vector<std::uint32_t> count(on.size(), 0);
    DropRedundant(products, n, count, [&on](std::uint32_t row) { return on[row] ? row : NoRow; });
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
    if (ones == 0) {
        return result;
    }
    if (cares == column.size()) {
        result.Products.push_back({0, all});
        return result;
    }
    TBudget budget(options);
    auto finish = [&](TMinimizeEnd end) {
        result.End = end;
        DropRedundantProducts(result.Products, n, on);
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
        DropRedundantProducts(result.Products, n, on);
        // Rounds of their own time: the search may have spent all of its.
        TBudget improve(ShareOf(options, 2));
        ImproveCover(n, on, care, improve, result.Products);
        if (budget.Cancelled()) {
            return cancelled();
        }
        TBudget proof(ShareOf(options, 4));
        return finish(ProvenByDisjointRows(n, on, care, result.Products, proof)
                          ? TMinimizeEnd::Proven
                          : TMinimizeEnd::Heuristic);
    };
    // Above the bit-parallel primes a cover grown from the rows is tried first: a function
    // with few primes whose making takes long (a sum of pairs, a multiplexer) is often shown
    // minimal at once by rows that no product holds two of.
    std::vector<TCube> grown;
    if (n > BitParallelLimit) {
        if (ExpandCover(n, on, care, budget, grown) == TStep::Cancelled) {
            return cancelled();
        }
        TBudget quick(ShareOf(options, 4));
        if (ProvenByDisjointRows(n, on, care, grown, quick)) {
            result.Products = std::move(grown);
            return finish(TMinimizeEnd::Proven);
        }
    }
    auto heuristic = [&] {
        result.Products = std::move(grown);
        if (result.Products.empty() &&
            ExpandCover(n, on, care, budget, result.Products) == TStep::Cancelled) {
            return cancelled();
        }
        std::vector<TCube> greedy;
        const TStep greedyStep = GreedyGrownCover(n, on, care, budget, greedy);
        if (greedyStep == TStep::Cancelled) {
            return cancelled();
        }
        if (greedyStep == TStep::Done && CostOf(greedy, n) < CostOf(result.Products, n)) {
            result.Products = std::move(greedy);
        }
        return unproven();
    };

    std::vector<TCube> primes;
    TStep step = n <= BitParallelLimit && budget.Fits(BitParallelBytes(n))
                     ? BitParallelPrimes(n, care, budget, primes)
                     : FindPrimes(n, care, budget, primes);
    if (step == TStep::Cancelled) {
        return cancelled();
    }
    if (step == TStep::OverBudget) {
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
    if (step == TStep::Cancelled) {
        return cancelled();
    }
    if (step == TStep::OverBudget) {
        return heuristic();
    }
    result.Products = GreedyCover(primes, n, tables, index, budget);
    if (budget.Cancelled()) {
        return cancelled();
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
            ForEachRow(primes[p], [&](std::uint32_t row) {
                if (index[row] != NoRow) {
                    held[index[row]] = true;
                }
            });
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
    return complete ? finish(TMinimizeEnd::Proven) : unproven();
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
