/*
 * Turns the set rows of a column into prime implicants, then indexes which primes hold each row of
 * 1. Two routes give the same primes: FindPrimes merges sorted 64-bit keys level by level, so its
 * memory follows the number of implicants, while BitParallelPrimes fills a bit table over every
 * set of absent variables, whose size depends on n alone. KeepPrimesOfOnes has to run before
 * MakeCoverTables, because the tables name primes by their position in the vector. The budget is
 * looked at throughout the long loops, and an early end leaves the output incomplete.
 */
#include "analysis/internal/MinimalPrimes.h"

#include "analysis/internal/MinimalCubes.h"

#include <algorithm>
#include <bit>

namespace Analizator::Minimizer {

namespace {

// A key holds Free in its high half and Value in its low half, so ascending keys group implicants
// by their absent variables, and by value within a group. The block search in FindPrimes depends
// on this layout.
TCube CubeOf(std::uint64_t key) {
    return {static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)};
}

// Sorts the keys a piece at a time, then merges the pieces, looking at the cancel flag and
// the clock in between: one sort of millions of keys would hold a cancel for a long while.
TPhaseEnd SortInPieces(std::vector<std::uint64_t>& keys, TBudget& budget) {
    constexpr std::size_t Piece = std::size_t{1} << 16;
    // Clamps to the end, so the last piece or run may be shorter than the others.
    const auto at = [&keys](std::size_t i) {
        return keys.begin() + static_cast<std::ptrdiff_t>(std::min(i, keys.size()));
    };
    for (std::size_t first = 0; first < keys.size(); first += Piece) {
        if (!budget.SpendNow()) {
            return budget.Stop();
        }
        std::sort(at(first), at(first + Piece));
    }
    // Runs of `width` keys are already sorted here. With 150000 keys the runs are 65536, 65536 and
    // 18928: the first pass merges the first two and leaves the third, which has no right-hand
    // run, and the second pass merges it in.
    for (std::size_t width = Piece; width < keys.size(); width *= 2) {
        for (std::size_t first = 0; first + width < keys.size(); first += 2 * width) {
            if (!budget.SpendNow()) {
                return budget.Stop();
            }
            std::inplace_merge(at(first), at(first + width), at(first + 2 * width));
        }
    }
    return TPhaseEnd::Done;
}

// Row r's bit moved to row r ^ (1 << b), within 64-row words.
std::uint64_t MirrorInWord(std::uint64_t x, std::size_t b) {
    static constexpr std::uint64_t Low[6] = {0x5555555555555555, 0x3333333333333333,
                                             0x0F0F0F0F0F0F0F0F, 0x00FF00FF00FF00FF,
                                             0x0000FFFF0000FFFF, 0x00000000FFFFFFFF};
    // Low[b] marks the rows whose bit b is 0; those move up by 2^b places and the others down by
    // as many. Needs b below 6, since a larger b leaves the word.
    const unsigned shift = 1u << b;
    return ((x & Low[b]) << shift) | ((x >> shift) & Low[b]);
}

} // namespace

TPhaseEnd FindPrimes(std::size_t n, const std::vector<bool>& column, TBudget& budget,
                     std::vector<TCube>& primes) {
    std::vector<std::uint64_t> next;
    // The rows themselves: their neighbours are looked up in the column.
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        if (!column[row]) {
            continue;
        }
        if (!budget.Spend()) {
            return budget.Stop();
        }
        bool merged = false;
        for (std::size_t b = 0; b < n; ++b) {
            const std::uint32_t neighbour = row ^ (1u << b);
            if (column[neighbour]) {
                merged = true;
                // The pair is recorded from its lower row only, so it is made once and its Value
                // has bit b clear. Rows 5 and 7 give Free 2, Value 5 from row 5; row 7 only learns
                // that it merged.
                if (neighbour > row) {
                    next.push_back((std::uint64_t{1u << b} << 32) | row);
                }
            }
        }
        if (!merged) {
            primes.push_back({row, 0});
        }
        if (!budget.Fits((next.size() + primes.size()) * sizeof(std::uint64_t))) {
            return TPhaseEnd::OverBudget;
        }
    }
    std::vector<std::uint64_t> level;
    // Each round adds one absent variable to every implicant, so there are at most n rounds.
    while (!next.empty()) {
        level.swap(next);
        next.clear();
        if (TPhaseEnd sorted = SortInPieces(level, budget); sorted != TPhaseEnd::Done) {
            return sorted;
        }
        std::vector<bool> merged(level.size(), false);
        std::size_t blockEnd = 0;
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (!budget.Spend()) {
                return budget.Stop();
            }
            const TCube cube = CubeOf(level[i]);
            // Found once per block: no Value exceeds 0xFFFFFFFF, so the search lands on the first
            // key with a larger Free.
            if (i >= blockEnd) {
                // Only implicants with the same absent variables merge.
                blockEnd = static_cast<std::size_t>(
                    std::upper_bound(level.begin() + static_cast<std::ptrdiff_t>(i), level.end(),
                                     (std::uint64_t{cube.Free} << 32) | 0xFFFFFFFFu) -
                    level.begin());
            }
            for (std::size_t b = 0; b < n; ++b) {
                const std::uint32_t bit = 1u << b;
                // Skips variables already absent, and those that are 1 here: that pair is found
                // from the implicant where the variable is 0.
                if (((cube.Free | cube.Value) & bit) != 0) {
                    continue;
                }
                const std::uint64_t partner = level[i] | bit;
                auto at = std::lower_bound(level.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           level.begin() + static_cast<std::ptrdiff_t>(blockEnd),
                                           partner);
                if (at != level.begin() + static_cast<std::ptrdiff_t>(blockEnd) && *at == partner) {
                    merged[i] = true;
                    // Both sides are marked even when the merged product is not pushed below, as
                    // it still holds them and neither is prime.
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
                return TPhaseEnd::OverBudget;
            }
        }
    }
    return TPhaseEnd::Done;
}

// One bit per row for each of the 2^n sets, in whole words: for n = 14, 16384 sets of 256 words of
// 8 bytes, or 32 MiB. Below 6 variables a set still takes one word.
std::uint64_t BitParallelBytes(std::size_t n) {
    const std::uint64_t words = std::max<std::uint64_t>(1, (std::uint64_t{1} << n) / 64);
    return (std::uint64_t{1} << n) * words * 8;
}

TPhaseEnd BitParallelPrimes(std::size_t n, const std::vector<bool>& care, TBudget& budget,
                            std::vector<TCube>& primes) {
    const std::size_t rows = std::size_t{1} << n;
    const std::size_t words = std::max<std::size_t>(1, rows / 64);
    const std::size_t sets = rows;
    // Bit r of the `words` words from f * words on belongs to row r with the set f absent. The
    // empty set, filled first, is `care` itself.
    std::vector<std::uint64_t> inside(sets * words, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        if (care[r]) {
            inside[r / 64] |= std::uint64_t{1} << (r % 64);
        }
    }
    for (std::size_t f = 1; f < sets; ++f) {
        if ((f & 63) == 0 && !budget.SpendNow()) {
            return budget.Stop();
        }
        const std::size_t b = static_cast<std::size_t>(std::countr_zero(f));
        // f without its lowest bit is a smaller number, so its words are already final. For f = 6,
        // b is 1 and the source is set 4.
        const std::uint64_t* from = &inside[(f & (f - 1)) * words];
        std::uint64_t* to = &inside[f * words];
        if (b < 6) {
            for (std::size_t w = 0; w < words; ++w) {
                to[w] = from[w] & MirrorInWord(from[w], b);
            }
        } else {
            // From b = 6 on, a row's mirror sits at the same bit of another word: for b = 7 the
            // row 128 away is in word w ^ 2.
            const std::size_t stride = std::size_t{1} << (b - 6);
            for (std::size_t w = 0; w < words; ++w) {
                to[w] = from[w] & from[w ^ stride];
            }
        }
    }
    std::vector<std::uint64_t> larger(words);
    for (std::size_t f = 0; f < sets; ++f) {
        if ((f & 63) == 0 && !budget.SpendNow()) {
            return budget.Stop();
        }
        // Gathers the rows whose product can still drop one more variable; what is left of `own`
        // without them is prime.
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
                // A prime shows up at each of its rows; only the row with every absent variable 0
                // is kept, as its Value. With f = 3, rows 4 to 7 all show it and row 4 alone is
                // stored.
                if ((r & f) == 0) {
                    primes.push_back({r, static_cast<std::uint32_t>(f)});
                }
            }
        }
        if (!budget.Fits(BitParallelBytes(n) + primes.size() * sizeof(TCube))) {
            return TPhaseEnd::OverBudget;
        }
    }
    return TPhaseEnd::Done;
}

void KeepPrimesOfOnes(const std::vector<bool>& on, std::vector<TCube>& primes) {
    std::erase_if(primes, [&](const TCube& prime) {
        bool holds = false;
        std::uint32_t sub = 0;
        do {
            holds = on[prime.Value | sub];
            // Steps to the next subset of Free and wraps to 0 after the last: for Free = 5, sub
            // runs 0, 1, 4, 5. With Free 0 the one row is tested and the loop ends.
            sub = (sub - prime.Free) & prime.Free;
        } while (!holds && sub != 0);
        return !holds;
    });
}

TPhaseEnd MakeCoverTables(const std::vector<TCube>& primes, const std::vector<std::uint32_t>& index,
                          std::size_t rows, TBudget& budget, TCoverTables& tables) {
    // Counts the rows of every prime, don't-cares included, so it can only overstate the entries
    // the tables will need.
    std::uint64_t bound = 0;
    for (const TCube& prime : primes) {
        bound += std::uint64_t{1} << std::popcount(prime.Free);
    }
    if (!budget.Fits(bound * sizeof(std::uint32_t) * 2 + index.size() * sizeof(std::uint32_t))) {
        return TPhaseEnd::OverBudget;
    }
    tables.Start.assign(rows + 1, 0);
    for (const TCube& prime : primes) {
        ForEachRow(prime, [&](std::uint32_t row) {
            if (index[row] != NoRow) {
                // Counts go one place further on, so that the running sum below turns them into
                // starts: rows held by 2 and 3 primes give Start 0, 2, 5.
                ++tables.Start[index[row] + 1];
            }
        });
    }
    for (std::size_t k = 0; k < rows; ++k) {
        tables.Start[k + 1] += tables.Start[k];
    }
    tables.Primes.resize(tables.Start[rows]);
    // The next free place of each row, advanced as primes are written; Start itself must stay as
    // it is. As p ascends, each row lists its primes in ascending order.
    std::vector<std::uint32_t> fill(tables.Start.begin(), tables.Start.end() - 1);
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
        if (budget.Cancelled()) {
            return TPhaseEnd::Cancelled;
        }
        ForEachRow(primes[p], [&](std::uint32_t row) {
            if (index[row] != NoRow) {
                tables.Primes[fill[index[row]]++] = p;
            }
        });
    }
    return TPhaseEnd::Done;
}

} // namespace Analizator::Minimizer
