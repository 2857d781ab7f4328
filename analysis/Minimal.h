// The minimal sum of products of a Boolean function given by its column of values and its
// don't-care rows: prime implicants made by bit-parallel merging of cubes (a sorted merge
// above 14 variables), the cover reduced by essential primes and by dominance of rows and
// columns, then branch and bound with Lagrangian bounds (fewest products, then fewest
// literals; where the columns are few, the fewest literals of covers of as many products as
// the root's bound allows first; where they are many, for the products a branch on the column
// the bound likes best, for the literals a bound that keeps the proven count of products) and
// at every node a cover read from the bound's multipliers to lower the best found. A cover
// the search does not finish is still proven by a set of rows no two of which one product
// holds; above 14 variables that proof is tried first, on a cover grown from the rows.
// Bounded in time, steps and memory.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Analizator {

// The most variables a column may have here: a product is held in 32-bit masks, and a column
// of 2^24 values is the largest one worth holding.
inline constexpr std::size_t MinimalVariableLimit = 24;

// A product of literals over the variables 0 to n-1: variable i is absent when bit i of Free
// is set, else plain when bit i of Value is set and negated when it is clear. Value has no bit
// of Free. Row r (bit i of r the value of variable i) lies in the product when
// (r & ~Free) == Value.
struct TCube {
    std::uint32_t Value = 0;
    std::uint32_t Free = 0;
    friend bool operator==(const TCube&, const TCube&) = default;
};

// The number of literals of the product over n variables.
std::size_t CubeLiterals(const TCube& cube, std::size_t variableCount);

// Whether row `row` makes the product 1.
inline bool CubeHolds(const TCube& cube, std::uint32_t row) {
    return (row & ~cube.Free) == cube.Value;
}

struct TMinimizeOptions {
    // Once set, the search stops within milliseconds and gives no products.
    const std::atomic<bool>* Cancel = nullptr;
    // What the exact search (prime implicants and the cover) may take on the calling thread;
    // past it the best cover found so far stands, not proven minimal.
    std::chrono::milliseconds ExactTime{1000};
    // The same bound counted in the search's steps, 0 for none: a result that does not hang
    // on the machine's speed or load, for tests and for finding a fault again. A time the
    // clock cannot add (milliseconds::max()) is no bound in time.
    std::uint64_t ExactSteps = 0;
    // Bytes that the prime implicants and the cover's tables may take; a function that needs
    // more gets the heuristic cover, which needs a few bytes per row of the column.
    std::size_t MemoryBytes = std::size_t{256} << 20;
};

enum class TMinimizeEnd {
    // Fewest products, and of those the fewest literals: the search ended.
    Proven,
    // A cover by prime implicants, none of them redundant, not proven minimal; never more
    // products than the greedy cover of the same primes or, where the primes could not all
    // be made, than the greedy cover of primes grown from the rows of 1 where those fit the
    // memory bound (each row not yet held by a prime grown so, its variables dropped first to
    // last, and again last to first).
    Heuristic,
    Cancelled,
};

// What shows a cover minimal.
enum class TProofKind {
    // Not proven.
    None,
    // Rows of 1, one per product, no two of which a prime implicant holds (so every cover
    // needs as many products), none of them in an implicant shorter than the product of the
    // cover that holds it (so every cover of as many products has as many literals).
    Rows,
    // The branch and bound over the prime implicants ended.
    Search,
};

struct TMinimalProof {
    TProofKind Kind = TProofKind::None;
    // Rows: the rows, in order, as many as the products.
    std::vector<std::uint32_t> Rows;
    // Search: the nodes it closed (0 when the reductions of the primes' chart alone left one
    // cover).
    std::uint64_t Nodes = 0;
};

struct TMinimalSum {
    TMinimizeEnd End = TMinimizeEnd::Proven;
    // Kind None exactly when End is not Proven; Rows wherever the rows were found within a
    // small budget of their own, even where the search proved the cover.
    TMinimalProof Proof;
    // Sorted by the variables in order, plain before negated before absent. No products for
    // the constant 0; one product without literals for the constant 1.
    std::vector<TCube> Products;
};

// The minimal sum of products of the function over `variableCount` variables (at most
// MinimalVariableLimit) whose value on row r is column[r]; the column has 2^variableCount
// values. Rows where dontCare is set (it is empty or as long as the column) may be taken
// either way, whatever the column holds there. Every product is a prime implicant of the
// rows of 1 and the don't-care rows, and holds a row of 1 that no other product holds,
// proven or not; together they give 1 on every row of 1 and 0 on every other row that is not
// a don't-care. Runs on the calling thread; nothing is thrown but bad_alloc, which the memory
// bound keeps away.
TMinimalSum MinimizeSumOfProducts(std::size_t variableCount, const std::vector<bool>& column,
                                  const std::vector<bool>& dontCare,
                                  const TMinimizeOptions& options = {});
TMinimalSum MinimizeSumOfProducts(std::size_t variableCount, const std::vector<bool>& column,
                                  const TMinimizeOptions& options = {});

// The most variables whose minimal forms AllMinimalSums counts, and the most it lists.
inline constexpr std::size_t AllMinimalVariableLimit = 10;
inline constexpr std::size_t AllMinimalListed = 16;
// Where counting stops: past it the count is a lower bound.
inline constexpr std::uint64_t AllMinimalCountLimit = 100000;

enum class TMinimalSetEnd {
    // Every minimal cover was counted.
    Counted,
    // The budget or AllMinimalCountLimit cut the count: Count is a lower bound.
    Cut,
    // The cover given is not proven minimal, so no minimum is known to count.
    NotProven,
    // More than AllMinimalVariableLimit variables.
    TooManyVariables,
    Cancelled,
};

// The covers with the fewest products and then the fewest literals.
struct TMinimalSet {
    TMinimalSetEnd End = TMinimalSetEnd::Counted;
    std::uint64_t Count = 0;
    // Up to AllMinimalListed of them, the cover given first, each sorted as
    // TMinimalSum::Products.
    std::vector<std::vector<TCube>> Covers;
};

// Every cover of the column with as many products and literals as `minimal`, its proven
// minimal sum of products (from MinimizeSumOfProducts with the same column and don't-cares):
// each a set of prime implicants, counted once, by branch and bound over the rows of 1 not
// held by essential primes. Bounded by the options' time and steps (and AllMinimalCountLimit);
// the count is then at least those found, `minimal` among them. Nothing is thrown but
// bad_alloc.
TMinimalSet AllMinimalSums(std::size_t variableCount, const std::vector<bool>& column,
                           const std::vector<bool>& dontCare, const TMinimalSum& minimal,
                           const TMinimizeOptions& options = {});

// What keeps `products` from being a cover of the column by its prime implicants, none of them
// redundant, for the report of a check: "a product holds a row of 0", "a product is not
// prime" (it stays within the rows of 1 and don't-care rows without one of its literals), "a
// product holds no row of 1", "the products miss a row of 1" or "a product is redundant" (the
// others hold each of its rows of 1), with the row, variable or product's place; the empty
// text when they are such a cover. Don't-care rows as for MinimizeSumOfProducts.
std::string PrimeCoverFault(std::size_t variableCount, const std::vector<bool>& column,
                            const std::vector<TCube>& products,
                            const std::vector<bool>& dontCare = {});

} // namespace Analizator
