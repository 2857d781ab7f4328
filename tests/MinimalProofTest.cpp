// What proves a minimal form and every minimal form, against brute force: the prime
// implicants of every cube, the rows no two of which a prime holds, and the minimal covers
// counted by a pass over the sets of rows held.
#include "analysis/Encoding.h"
#include "analysis/Minimal.h"
#include "analysis/Texts.h"
#include "tests/CountedSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <set>

using namespace Analizator;

namespace {

// A function of up to 6 variables by brute force: its rows of 1, its don't-cares, its prime
// implicants (every cube within them that no larger one holds) and the rows each holds.
struct TBrute {
    std::size_t N = 0;
    std::uint64_t On = 0;
    std::uint64_t Care = 0;
    std::vector<TCube> Primes;
    std::vector<std::uint64_t> PrimeRows;

    TBrute(std::size_t n, std::uint64_t on, std::uint64_t free) : N(n), On(on), Care(on | free) {
        std::vector<TCube> within;
        std::vector<std::uint64_t> rows;
        std::uint32_t power = 1;
        for (std::size_t i = 0; i < n; ++i) {
            power *= 3;
        }
        for (std::uint32_t code = 0; code < power; ++code) {
            TCube cube;
            for (std::uint32_t rest = code, i = 0; i < n; ++i, rest /= 3) {
                cube.Free |= rest % 3 == 2 ? 1u << i : 0;
                cube.Value |= rest % 3 == 1 ? 1u << i : 0;
            }
            std::uint64_t held = 0;
            for (std::uint32_t row = 0; row < (1u << n); ++row) {
                held |= CubeHolds(cube, row) ? std::uint64_t{1} << row : 0;
            }
            if ((held & ~Care) == 0) {
                within.push_back(cube);
                rows.push_back(held);
            }
        }
        for (std::size_t c = 0; c < within.size(); ++c) {
            bool prime = (rows[c] & On) != 0;
            for (std::size_t d = 0; d < within.size() && prime; ++d) {
                prime = !(rows[d] != rows[c] && (rows[d] & rows[c]) == rows[c]);
            }
            if (prime) {
                Primes.push_back(within[c]);
                PrimeRows.push_back(rows[c]);
            }
        }
    }
    std::vector<bool> Column() const {
        std::vector<bool> column(std::size_t{1} << N);
        for (std::size_t row = 0; row < column.size(); ++row) {
            column[row] = ((On >> row) & 1) != 0;
        }
        return column;
    }
    std::vector<bool> DontCare() const {
        std::vector<bool> free(std::size_t{1} << N);
        for (std::size_t row = 0; row < free.size(); ++row) {
            free[row] = ((Care & ~On) >> row & 1) != 0;
        }
        return free;
    }
    bool Apart(std::uint32_t a, std::uint32_t b) const {
        const std::uint64_t both = (std::uint64_t{1} << a) | (std::uint64_t{1} << b);
        return std::none_of(PrimeRows.begin(), PrimeRows.end(),
                            [both](std::uint64_t rows) { return (rows & both) == both; });
    }
    // The fewest literals of a prime through the row.
    std::size_t Shortest(std::uint32_t row) const {
        std::size_t least = SIZE_MAX;
        for (std::size_t p = 0; p < Primes.size(); ++p) {
            if (((PrimeRows[p] >> row) & 1) != 0) {
                least = std::min(least, CubeLiterals(Primes[p], N));
            }
        }
        return least;
    }
    // Whether some `count` rows of 1, pairwise apart, have shortest primes of `literals`
    // literals together: every set of them tried.
    bool HasRowsProof(std::size_t count, std::size_t literals) const {
        std::vector<std::uint32_t> ones;
        for (std::uint32_t row = 0; row < 64; ++row) {
            if (((On >> row) & 1) != 0) {
                ones.push_back(row);
            }
        }
        std::vector<std::uint32_t> picked;
        const auto pick = [&](auto&& self, std::size_t from, std::size_t sum) -> bool {
            if (picked.size() == count) {
                return sum == literals;
            }
            for (std::size_t i = from; i < ones.size(); ++i) {
                const bool apart = std::all_of(picked.begin(), picked.end(),
                                               [&](std::uint32_t r) { return Apart(r, ones[i]); });
                if (apart) {
                    picked.push_back(ones[i]);
                    const bool found = self(self, i + 1, sum + Shortest(ones[i]));
                    picked.pop_back();
                    if (found) {
                        return true;
                    }
                }
            }
            return false;
        };
        return pick(pick, 0, 0);
    }
    // The most rows of 1 pairwise apart.
    std::size_t MostApart() const {
        std::vector<std::uint32_t> ones;
        for (std::uint32_t row = 0; row < 64; ++row) {
            if (((On >> row) & 1) != 0) {
                ones.push_back(row);
            }
        }
        std::size_t best = 0;
        std::vector<std::uint32_t> picked;
        const auto grow = [&](auto&& self, std::size_t from) -> void {
            best = std::max(best, picked.size());
            if (picked.size() + (ones.size() - from) <= best) {
                return;
            }
            for (std::size_t i = from; i < ones.size(); ++i) {
                if (std::all_of(picked.begin(), picked.end(),
                                [&](std::uint32_t r) { return Apart(r, ones[i]); })) {
                    picked.push_back(ones[i]);
                    self(self, i + 1);
                    picked.pop_back();
                }
            }
        };
        grow(grow, 0);
        return best;
    }
    // The fewest products, then literals, of a cover by primes, and how many sets of primes
    // reach them: over the sets of rows of 1 held, each prime in turn taken or not.
    struct TCount {
        std::size_t Products = 0;
        std::size_t Literals = 0;
        std::uint64_t Covers = 0;
    };
    TCount CountMinimal() const {
        std::vector<std::uint32_t> ones;
        for (std::uint32_t row = 0; row < 64; ++row) {
            if (((On >> row) & 1) != 0) {
                ones.push_back(row);
            }
        }
        const std::size_t states = std::size_t{1} << ones.size();
        constexpr std::uint32_t None = UINT32_MAX;
        // Products times 4096 plus literals, and the sets that reach it.
        std::vector<std::uint32_t> cost(states, None);
        std::vector<std::uint64_t> ways(states, 0);
        cost[0] = 0;
        ways[0] = 1;
        for (std::size_t p = 0; p < Primes.size(); ++p) {
            std::uint32_t mask = 0;
            for (std::size_t i = 0; i < ones.size(); ++i) {
                mask |= ((PrimeRows[p] >> ones[i]) & 1) != 0 ? 1u << i : 0;
            }
            const std::uint32_t step =
                4096 + static_cast<std::uint32_t>(CubeLiterals(Primes[p], N));
            std::vector<std::uint32_t> nextCost = cost;
            std::vector<std::uint64_t> nextWays = ways;
            for (std::uint32_t state = 0; state < states; ++state) {
                if (cost[state] == None) {
                    continue;
                }
                const std::uint32_t to = state | mask;
                const std::uint32_t reached = cost[state] + step;
                if (reached < nextCost[to]) {
                    nextCost[to] = reached;
                    nextWays[to] = ways[state];
                } else if (reached == nextCost[to]) {
                    nextWays[to] += ways[state];
                }
            }
            cost = std::move(nextCost);
            ways = std::move(nextWays);
        }
        return {cost[states - 1] / 4096, cost[states - 1] % 4096, ways[states - 1]};
    }
};

std::pair<std::size_t, std::size_t> SizeOf(const std::vector<TCube>& products, std::size_t n) {
    std::size_t literals = 0;
    for (const TCube& product : products) {
        literals += CubeLiterals(product, n);
    }
    return {products.size(), literals};
}

// A proof by rows holds: rows of 1, in order, one per product, pairwise apart, whose
// shortest primes have the form's literals together; a proof by the search has no such rows.
void ExpectProofHolds(const TBrute& brute, const TMinimalSum& minimal) {
    ASSERT_EQ(minimal.End, TMinimizeEnd::Proven);
    const auto [products, literals] = SizeOf(minimal.Products, brute.N);
    const TMinimalProof& proof = minimal.Proof;
    if (proof.Kind == TProofKind::Search) {
        EXPECT_FALSE(brute.HasRowsProof(products, literals)) << "rows were there to find";
        return;
    }
    ASSERT_EQ(proof.Kind, TProofKind::Rows);
    ASSERT_EQ(proof.Rows.size(), products);
    std::size_t sum = 0;
    for (std::size_t i = 0; i < proof.Rows.size(); ++i) {
        const std::uint32_t row = proof.Rows[i];
        ASSERT_LT(row, 64u);
        EXPECT_TRUE(((brute.On >> row) & 1) != 0) << "row " << row << " is not a row of 1";
        if (i > 0) {
            EXPECT_LT(proof.Rows[i - 1], row);
        }
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_TRUE(brute.Apart(proof.Rows[j], row))
                << "a prime holds rows " << proof.Rows[j] << " and " << row;
        }
        sum += brute.Shortest(row);
    }
    EXPECT_EQ(sum, literals);
}

// Every minimal form listed is a cover of the fewest products and literals, each once, the
// minimal one first, as many as the count allows; the count is the brute force's.
void ExpectEveryMinimal(const TBrute& brute, const TMinimalSum& minimal, const TMinimalSet& set) {
    const TBrute::TCount count = brute.CountMinimal();
    ASSERT_EQ(SizeOf(minimal.Products, brute.N), std::make_pair(count.Products, count.Literals));
    ASSERT_EQ(set.End, TMinimalSetEnd::Counted);
    EXPECT_EQ(set.Count, count.Covers);
    ASSERT_EQ(set.Covers.size(), std::min<std::uint64_t>(count.Covers, AllMinimalListed));
    EXPECT_EQ(set.Covers[0], minimal.Products);
    std::set<std::vector<std::pair<std::uint32_t, std::uint32_t>>> seen;
    for (const std::vector<TCube>& cover : set.Covers) {
        EXPECT_EQ(SizeOf(cover, brute.N), std::make_pair(count.Products, count.Literals));
        EXPECT_EQ(PrimeCoverFault(brute.N, brute.Column(), cover, brute.DontCare()), "");
        std::vector<std::pair<std::uint32_t, std::uint32_t>> key;
        for (const TCube& product : cover) {
            key.emplace_back(product.Value, product.Free);
        }
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(seen.insert(key).second) << "a cover listed twice";
    }
}

// Every function of up to 4 variables, and random ones with don't-cares.
TEST(MinimalProof, EveryFunctionUpToFourVariablesHasItsProofAndEveryMinimalForm) {
    std::vector<std::tuple<std::size_t, std::uint64_t, std::uint64_t>> functions;
    for (std::size_t n = 0; n <= 4; ++n) {
        for (std::uint64_t f = 0; f < (std::uint64_t{1} << (1u << n)); ++f) {
            functions.emplace_back(n, f, 0);
        }
    }
    std::mt19937_64 random(30);
    for (int i = 0; i < 4000; ++i) {
        const std::uint64_t free = random() & random() & 0xFFFF;
        functions.emplace_back(4, random() & 0xFFFF & ~free, free);
    }
    std::uint64_t byRows = 0;
    std::uint64_t bySearch = 0;
    for (const auto& [n, on, free] : functions) {
        SCOPED_TRACE("n " + std::to_string(n) + " on " + std::to_string(on) + " free " +
                     std::to_string(free));
        const TBrute brute(n, on, free);
        const std::vector<bool> column = brute.Column();
        const std::vector<bool> dontCare = brute.DontCare();
        const TMinimalSum minimal = MinimizeSumOfProducts(n, column, dontCare, CountedSearch());
        ExpectProofHolds(brute, minimal);
        (minimal.Proof.Kind == TProofKind::Rows ? byRows : bySearch) += 1;
        ExpectEveryMinimal(brute, minimal,
                           AllMinimalSums(n, column, dontCare, minimal, CountedSearch()));
        if (HasFailure()) {
            return;
        }
    }
    // Both kinds of proof are met among them.
    EXPECT_GT(byRows, 0u);
    EXPECT_GT(bySearch, 0u);
}

// Functions of 5 and 6 variables (random ones, picked for this) no set of whose rows, one per
// product, lies pairwise apart: the search must prove them. Their sizes and counts of
// minimal forms, found by the brute force's pass over the sets of rows held, against the
// enumeration's; two of them have more than can be listed.
TEST(MinimalProof, FunctionsWithoutEnoughRowsApartAreProvenByTheSearch) {
    struct TCase {
        std::size_t Variables;
        std::uint64_t On;
        std::size_t Products;
        std::size_t Literals;
        std::uint64_t Count;
    };
    const TCase cases[] = {
        {5, 0x34d960f2u, 9, 35, 9},          {5, 0xeb7a86adu, 11, 42, 45},
        {5, 0xe8b6b3c8u, 10, 38, 3},         {6, 0x745506012a093c10u, 12, 59, 37},
        {6, 0x1a00191002e500deu, 10, 48, 3}, {6, 0x8004402044cba4f1u, 11, 55, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("on " + std::to_string(c.On));
        const TBrute brute(c.Variables, c.On, 0);
        const TMinimalSum minimal =
            MinimizeSumOfProducts(c.Variables, brute.Column(), {}, CountedSearch());
        ASSERT_EQ(minimal.End, TMinimizeEnd::Proven);
        EXPECT_EQ(SizeOf(minimal.Products, c.Variables), std::make_pair(c.Products, c.Literals));
        EXPECT_LT(brute.MostApart(), c.Products);
        EXPECT_EQ(minimal.Proof.Kind, TProofKind::Search);
        EXPECT_GT(minimal.Proof.Nodes, 0u);
        EXPECT_EQ(brute.CountMinimal().Covers, c.Count);
        ExpectEveryMinimal(
            brute, minimal,
            AllMinimalSums(c.Variables, brute.Column(), {}, minimal, CountedSearch()));
    }
}

// A count the steps cut short says so and still lists the form given first; a form not
// proven minimal, or of too many variables, is not counted.
TEST(MinimalProof, CountsThatCannotBeMadeSaySo) {
    const TBrute brute(5, 0xeb7a86adu, 0);
    const TMinimalSum minimal = MinimizeSumOfProducts(5, brute.Column(), {}, CountedSearch());
    TMinimizeOptions few = CountedSearch();
    few.ExactSteps = 40;
    const TMinimalSet cut = AllMinimalSums(5, brute.Column(), {}, minimal, few);
    EXPECT_EQ(cut.End, TMinimalSetEnd::Cut);
    ASSERT_FALSE(cut.Covers.empty());
    EXPECT_EQ(cut.Covers[0], minimal.Products);
    EXPECT_GE(cut.Count, cut.Covers.size());
    EXPECT_LT(cut.Count, 45u);

    TMinimalSum unproven = minimal;
    unproven.End = TMinimizeEnd::Heuristic;
    unproven.Proof = {};
    EXPECT_EQ(AllMinimalSums(5, brute.Column(), {}, unproven).End, TMinimalSetEnd::NotProven);

    std::vector<bool> wide(std::size_t{1} << 11);
    for (std::size_t row = 0; row < wide.size(); ++row) {
        wide[row] = (row & 3) == 3;
    }
    const TMinimalSum single = MinimizeSumOfProducts(11, wide, CountedSearch());
    EXPECT_EQ(single.Proof.Kind, TProofKind::Rows);
    EXPECT_EQ(AllMinimalSums(11, wide, {}, single).End, TMinimalSetEnd::TooManyVariables);
}

// A form whose primes the memory bound refuses is not proven, and has no proof.
TEST(MinimalProof, AFormNotProvenHasNoProof) {
    std::mt19937 random(20261001);
    std::vector<bool> column(1024);
    for (std::size_t row = 0; row < column.size(); ++row) {
        column[row] = (random() & 1) != 0;
    }
    TMinimizeOptions few = CountedSearch();
    few.MemoryBytes = 64;
    const TMinimalSum minimal = MinimizeSumOfProducts(10, column, few);
    ASSERT_EQ(minimal.End, TMinimizeEnd::Heuristic);
    EXPECT_EQ(minimal.Proof.Kind, TProofKind::None);
    EXPECT_TRUE(minimal.Proof.Rows.empty());
}

// The proof's and the count's lines, the nouns in the form their numbers take.
TEST(MinimalProof, LinesPutTheNounsInTheFormTheirNumberTakes) {
    struct TCase {
        std::string Line;
        std::string Expected;
    };
    const TCase cases[] = {
        {RowsProofLine({1, 6, 11, 12}, 12, false),
         "Żadne dwa z wierszy 1, 6, 11, 12 nie mieszczą się w jednym implikancie prostym, więc "
         "potrzeba co najmniej 4 iloczynów; żaden z nich nie leży w implikancie krótszym od "
         "obejmującego go iloczynu tej postaci, więc potrzeba co najmniej 12 literałów."},
        {RowsProofLine({0, 5}, 4, true),
         "Żadne dwa z wierszy 0, 5 nie mieszczą się w jednym implicencie prostym, więc potrzeba "
         "co najmniej 2 sum; żaden z nich nie leży w implicencie krótszym od obejmującej go sumy "
         "tej postaci, więc potrzeba co najmniej 4 literałów."},
        {RowsProofLine({5}, 1, false),
         "Wiersz 5 ma wartość 1, więc potrzeba co najmniej 1 iloczynu; nie leży on w żadnym "
         "implikancie krótszym od obejmującego go iloczynu tej postaci, więc potrzeba co "
         "najmniej 1 literału."},
        {RowsProofLine({0}, 0, false),
         "Wiersz 0 ma wartość 1, więc potrzeba co najmniej 1 iloczynu."},
        {RowsProofLine({}, 0, true),
         "Funkcja nie ma wiersza z wartością 0, więc nie potrzeba żadnej sumy."},
        {SearchProofLine(22),
         "Minimalność udowodniło przeszukanie pokryć z ograniczeniami, które zamknęło 22 "
         "przypadki."},
        {SearchProofLine(1),
         "Minimalność udowodniło przeszukanie pokryć z ograniczeniami, które zamknęło 1 "
         "przypadek."},
        {MinimalCountLine(3, false, 3, false), "Minimalnych postaci alternatywnych jest 3:"},
        {MinimalCountLine(45, false, 16, true),
         "Minimalnych postaci koniunkcyjnych jest 45; oto 16 z nich:"},
        {MinimalCountLine(7, true, 7, false),
         "Minimalnych postaci alternatywnych jest co najmniej 7 (liczenie przerwano):"},
        {MinimalCountLine(1, false, 1, true), "Minimalna postać koniunkcyjna jest tylko jedna: "},
        {MinimalNotCountedLine(false, 12, 10),
         "Minimalne postaci alternatywne liczy się dla najwyżej 10 zmiennych; tu jest ich 12."},
        {MinimalNotCountedLine(true, 4, 10),
         "Wszystkich minimalnych postaci koniunkcyjnych nie policzono: minimalności nie "
         "udowodniono."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        const TConversion expected = Windows1250FromUtf8(c.Expected);
        ASSERT_TRUE(expected.Ok);
        EXPECT_EQ(c.Line, expected.Text);
    }
}

} // namespace
