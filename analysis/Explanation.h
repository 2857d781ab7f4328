// How a minimal form is found by hand, step by step, as the Quine–McCluskey method is taught:
// the prime implicants by merging, the prime chart, the essential primes, the dominance steps
// and the choice in the cyclic core. A value of lines that every front end shows as it is.
#pragma once

#include "analysis/Minimal.h"
#include "analysis/NormalForms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Analizator {

// The variables the method is shown for: below two there is nothing to merge, above eight
// its tables stop being readable.
inline constexpr std::size_t ExplanationLeastVariables = 2;
inline constexpr std::size_t ExplanationMostVariables = 8;
// The most ';'-separated parts whose method is shown: each may take a few tenths of a second
// at eight variables, and a run may have tens of thousands.
inline constexpr std::size_t ExplanationPartLimit = 16;
// The most entries a list shows (the merges of one stage, the primes, the reduction's steps,
// the core's tries; a chart's rows and primes): past it the list says how many it left out.
inline constexpr std::size_t ExplanationListLimit = 64;
// The most lines of one form's explanation: the title and the key, a group a number of ones,
// a stage of merges with its head and its end, the primes, the chart with its title and head
// (or its summary), the reduction, the core with its tries, the cover and the form.
inline constexpr std::size_t ExplanationLineLimit =
    2 + (ExplanationMostVariables + 1) +
    (ExplanationMostVariables + 1) * (ExplanationListLimit + 1) + (ExplanationListLimit + 2) +
    (ExplanationListLimit + 2) + (ExplanationListLimit + 1) + (ExplanationListLimit + 3) + 3;

enum class TExplanationKind {
    // The rows the method works on; the key to the digits.
    Title,
    Key,
    // No row to cover: the form is a constant.
    Constant,
    // The rows (Rows; the don't-cares among them in DontCares) with Number ones.
    Group,
    // Stage Number of merging made Count new implicants (of Number dashes); Shown of them
    // follow.
    Stage,
    // Two implicants of a stage (From, their patterns) merged into Pattern, of Rows.
    Merge,
    // How many primes there are (Count), then each: prime Number, Pattern and Term, holding
    // Rows.
    PrimesHead,
    Prime,
    // A prime of don't-care rows alone, which no chart takes.
    DontCarePrime,
    // The primes left out of a list that is too long (Count).
    Omitted,
    // The chart: its title, its head over the primes (Primes), a row (Number) with the primes
    // that hold it (Primes); or, for a chart too large, its size (Count rows, Number primes).
    ChartTitle,
    ChartHead,
    ChartRow,
    ChartSummary,
    // Prime Number taken as the only one on row Other; it takes Rows.
    Essential,
    // Row Number left out: each prime of row Other (Primes) holds it too.
    RowDominated,
    // Prime Number left out: its rows (Rows) are held by prime Other, which has no more
    // literals; Other is 0 where the prime holds no row left.
    PrimeDominated,
    // The reduction's steps not shown (Count).
    ReductionOmitted,
    // What is left: the cyclic core's rows (Rows) and primes (Primes).
    Core,
    // Rows of the core (Rows) no two of which share a prime: the core needs Number primes.
    CoreBound,
    // The covers of the core by Number primes: none (no Primes), or the one of fewest
    // literals (Primes), of Other literals.
    CoreTry,
    // The core's search by size stopped after Count steps; the minimiser's search chose the
    // rest (Primes, Other literals), proven minimal where Number is 1.
    CoreCut,
    // The cover (Primes): Number products (sums), Other literals; then the form (Term).
    Cover,
    Form,
    // The exact minimiser's form (Term), proven minimal, has another size: Number products,
    // Other literals.
    Differs,
};

struct TExplanationLine {
    TExplanationLine() = default;
    explicit TExplanationLine(TExplanationKind kind, std::string text = {})
        : Kind(kind), Text(std::move(text)) {}
    TExplanationKind Kind = TExplanationKind::Title;
    // The line as it is shown, in Polish, Windows-1250.
    std::string Text;
    // The step's data, as each kind above says; the primes by their numbers from 1.
    std::uint64_t Number = 0;
    std::uint64_t Other = 0;
    std::uint64_t Count = 0;
    std::uint64_t Shown = 0;
    std::vector<std::uint32_t> Rows;
    std::vector<std::uint32_t> DontCares;
    std::vector<std::uint32_t> Primes;
    std::vector<std::string> From;
    // One character a variable, in the order of the variable list: '1' plain, '0' negated,
    // '-' absent.
    std::string Pattern;
    std::string Term;
};

struct TExplanation {
    // The product of sums, worked over the rows of 0.
    bool Product = false;
    std::vector<TExplanationLine> Lines;
    // The cover the method ends with: products of the rows of 1 (for the product of sums,
    // of the rows of 0, each the negation of a sum), in the order taken.
    std::vector<TCube> Cover;
    // Whether the cover is proven minimal (fewest products, then fewest literals): false
    // only where the minimiser's search of a large core ran out of time.
    bool Minimal = true;
};

// The method for the minimal sum of products (`product` false: over the rows of 1) or the
// minimal product of sums (over the rows of 0) of `forms` over `variables`, which must hold
// the rows (Minterms, Maxterms, DontCares), and the minimal forms to compare the end with.
// The don't-care rows merge as the others do but make no row of the chart. Between
// ExplanationLeastVariables and ExplanationMostVariables variables; outside them, or for
// forms that are Missing, no lines. At most ExplanationLineLimit lines. The core's covers
// are tried by size, from the count of its rows no two of which share a prime, bounded in
// steps: past them the rows left are covered by MinimizeSumOfProducts, and the line says so.
TExplanation ExplainMinimalForm(const TExpressionForms& forms, std::string_view variables,
                                bool product);

// The pattern of a product over `variableCount` variables as the explanation writes it.
std::string CubePattern(const TCube& cube, std::size_t variableCount);

} // namespace Analizator
