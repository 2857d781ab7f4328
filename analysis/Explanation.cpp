/*
 * Explains a minimal form step by step: rows merge into ever larger cubes, the cubes that merge no
 * further are the primes, and a chart of primes against rows is reduced until a cover, or a core
 * that needs a search, is left. ExplainMinimalForm drives all of it and appends a line to Lines as
 * each step is done, so the order of its blocks is the order of the explanation. Inside, rows and
 * primes are indexes from 0, turned into row numbers and prime numbers from 1 only for the lines.
 * TBits holds the chart, and TCoreSearch searches the core under a step limit, with
 * MinimizeSumOfProducts as the way out when the steps are used up.
 */
#include "analysis/Explanation.h"

#include "analysis/Texts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <numeric>
#include <utility>

namespace Analizator {

namespace {

// Nodes of the core's search by size, a few tenths of a second at most, before the rest is
// left to the minimiser's search with its stronger bounds.
constexpr std::uint64_t CoreStepLimit = 50'000;

// A cube in the merging, with its rows kept beside it. Value has zeros at the variables that are
// free, because a merge keeps the Value of the partner that had 0 there; so its count of ones
// counts plain variables only, and a cube has just one representation.
struct TImplicant {
    TCube Cube;
    // Every row it holds, ascending: those of the function and the don't-cares.
    std::vector<std::uint32_t> Rows;
    // Set on both partners of a merge, even where the cube they make is already there. A cube that
    // still has it false when its stage ends is a prime.
    bool Merged = false;
};

// Tries each of the 2^n rows in rising order, so the result comes out sorted without a sort.
std::vector<std::uint32_t> RowsOf(const TCube& cube, std::size_t variableCount) {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t row = 0; row < (std::uint32_t{1} << variableCount); ++row) {
        if (CubeHolds(cube, row)) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Sets of up to 2^8 rows or of the primes, a bit each.
class TBits {
public:
    // The size is rounded up to whole words: 64 bits take one word, 65 take two. Bits past the
    // size must stay zero, since Count, Empty and the comparison read whole words. Two sets that
    // are combined must have been made with the same size, as the loops index both by the words of
    // the first.
    explicit TBits(std::size_t size = 0) : Words((size + 63) / 64, 0) {}
    void Set(std::size_t i) { Words[i / 64] |= std::uint64_t{1} << (i % 64); }
    void Clear(std::size_t i) { Words[i / 64] &= ~(std::uint64_t{1} << (i % 64)); }
    bool Has(std::size_t i) const { return (Words[i / 64] >> (i % 64)) & 1; }
    bool Empty() const {
        return std::all_of(Words.begin(), Words.end(), [](std::uint64_t w) { return w == 0; });
    }
    std::size_t Count() const {
        std::size_t count = 0;
        for (std::uint64_t w : Words) {
            count += static_cast<std::size_t>(std::popcount(w));
        }
        return count;
    }
    // True for equal sets and for an empty first set as well; the reductions that use it test
    // equality and emptiness on their own to settle those cases.
    bool SubsetOf(const TBits& other) const {
        for (std::size_t i = 0; i < Words.size(); ++i) {
            if ((Words[i] & ~other.Words[i]) != 0) {
                return false;
            }
        }
        return true;
    }
    TBits And(const TBits& other) const {
        TBits out = *this;
        for (std::size_t i = 0; i < Words.size(); ++i) {
            out.Words[i] &= other.Words[i];
        }
        return out;
    }
    TBits Without(const TBits& other) const {
        TBits out = *this;
        for (std::size_t i = 0; i < Words.size(); ++i) {
            out.Words[i] &= ~other.Words[i];
        }
        return out;
    }
    friend bool operator==(const TBits&, const TBits&) = default;

private:
    std::vector<std::uint64_t> Words;
};

// The forms' order of products: by the variables in order, plain before negated before
// absent.
bool ComesBefore(const TCube& a, const TCube& b, std::size_t variableCount) {
    // The first variable on which the cubes differ decides. Over two variables, pattern "1-" comes
    // before "0-", and that before "-1". Equal cubes give false in both directions, which
    // std::sort requires of its comparison.
    for (std::size_t i = 0; i < variableCount; ++i) {
        auto rank = [i](const TCube& cube) {
            const std::uint32_t bit = std::uint32_t{1} << i;
            return (cube.Free & bit) ? 2 : (cube.Value & bit) ? 0 : 1;
        };
        if (rank(a) != rank(b)) {
            return rank(a) < rank(b);
        }
    }
    return false;
}

// The chart's rows, at most 2^8.
using TRowSet = std::array<std::uint64_t, 4>;

bool NoRows(const TRowSet& rows) {
    return (rows[0] | rows[1] | rows[2] | rows[3]) == 0;
}

// The search of the cyclic core (its rows and primes numbered from 0): the cover by Size
// primes of fewest literals, if any. A row's branches leave out the primes of the branches
// before them, so that no set is met twice; a node is cut where the rows left hold more rows
// no two of which share a prime than there are primes left to choose, or where those
// rows, each with its cheapest prime, would take no fewer literals than the best cover.
class TCoreSearch {
public:
    // The two tables must describe the same chart from both sides: row r is in primeRows[p]
    // exactly when p is in rowPrimes[r]. Branching reads one and covering the other, so a mismatch
    // would leave rows open that a chosen prime holds. A TRowSet has room for 256 rows.
    TCoreSearch(std::vector<TRowSet> primeRows, std::vector<std::vector<std::uint32_t>> rowPrimes,
                std::vector<std::size_t> literals)
        : PrimeRows(std::move(primeRows)), RowPrimes(std::move(rowPrimes)),
          Literals(std::move(literals)), Excluded(PrimeRows.size(), 0),
          Marked(PrimeRows.size(), 0) {}

    // Rows no two of which share a prime, taken greedily, the rows of fewest primes first.
    std::vector<std::uint32_t> IndependentRows() {
        TRowSet all{};
        for (std::size_t row = 0; row < RowPrimes.size(); ++row) {
            all[row / 64] |= std::uint64_t{1} << (row % 64);
        }
        // Called before any search, so no prime is excluded and the bound holds for the whole
        // core: each of these rows needs a prime of its own, so no cover has fewer primes than
        // there are rows here. They are sorted because the greedy pass returns them by their
        // number of primes.
        std::vector<std::uint32_t> rows = Independent(all).Rows;
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Looks for the cover of `size` primes of fewest literals; false where the steps ran
    // out.
    bool Search(std::size_t size) {
        // Steps and Cut are not reset, so the step limit is shared by all the sizes tried on one
        // object, and once it is hit later calls fail at once. True with Best still empty means
        // that no cover of this size exists. Chosen and Excluded are back as they were when the
        // call returns.
        Size = size;
        TRowSet all{};
        for (std::size_t row = 0; row < RowPrimes.size(); ++row) {
            all[row / 64] |= std::uint64_t{1} << (row % 64);
        }
        Node(all, 0);
        return !Cut;
    }

    std::uint64_t Steps = 0;
    // Indexes of core primes in the order they were chosen. BestLiterals means something only
    // while this is not empty.
    std::vector<std::uint32_t> Best;
    std::size_t BestLiterals = 0;

private:
    struct TIndependent {
        std::vector<std::uint32_t> Rows;
        std::size_t Literals = 0;
        // The open row of fewest open primes, and whether some open row has none.
        std::size_t BranchRow = 0;
        bool Stuck = false;
    };

    // One pass over the open rows yields both what a node needs to be cut and the row to branch
    // on. Branching on the row with the fewest open primes keeps the tree narrow; the stable sort
    // gives the lowest such row on a tie, so the result does not vary between runs.
    TIndependent Independent(const TRowSet& uncovered) {
        TIndependent found;
        std::vector<std::pair<std::size_t, std::uint32_t>> order;
        for (std::size_t row = 0; row < RowPrimes.size(); ++row) {
            if (((uncovered[row / 64] >> (row % 64)) & 1) == 0) {
                continue;
            }
            std::size_t open = 0;
            for (std::uint32_t p : RowPrimes[row]) {
                open += Excluded[p] ? 0 : 1;
            }
            // An open row without an open prime cannot be covered below this node. It is left out
            // of the bound further down, where its cheapest would still be SIZE_MAX and would
            // spoil the sum.
            found.Stuck = found.Stuck || open == 0;
            order.emplace_back(open, static_cast<std::uint32_t>(row));
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!order.empty()) {
            found.BranchRow = order.front().second;
        }
        // A new generation voids all earlier marks without clearing Marked. Marked starts at 0 and
        // the first generation is 1, so no prime looks marked at first.
        ++Generation;
        // For rows with open primes {0,1}, {1,2} and {2,3} the first is taken, the second shares
        // prime 1 and is skipped, and the third is taken: at least two primes are needed. If the
        // primes have 2, 3, 3 and 4 literals, the bound on literals is 2 + 3 = 5.
        for (const auto& [open, row] : order) {
            std::size_t cheapest = SIZE_MAX;
            bool shares = false;
            for (std::uint32_t p : RowPrimes[row]) {
                if (!Excluded[p]) {
                    shares = shares || Marked[p] == Generation;
                    cheapest = std::min(cheapest, Literals[p]);
                }
            }
            if (shares || open == 0) {
                continue;
            }
            found.Rows.push_back(row);
            found.Literals += cheapest;
            // Excluded primes get marked too, which changes nothing: the test for sharing looks at
            // open primes only.
            for (std::uint32_t p : RowPrimes[row]) {
                Marked[p] = Generation;
            }
        }
        return found;
    }

    void Node(const TRowSet& uncovered, std::size_t literals) {
        // The limit is counted in nodes. Once it is passed, Cut stays set and each call on the
        // stack returns without opening further branches.
        if (Cut || ++Steps > CoreStepLimit) {
            Cut = true;
            return;
        }
        // This test has to come before the one on size, or a cover that uses exactly Size primes
        // would be thrown away. Only strictly fewer literals replace Best, so the first of several
        // equally cheap covers stays.
        if (NoRows(uncovered)) {
            if (Best.empty() || literals < BestLiterals) {
                Best = Chosen;
                BestLiterals = literals;
            }
            return;
        }
        if (Chosen.size() == Size) {
            return;
        }
        const TIndependent bound = Independent(uncovered);
        // With Size 4, two primes chosen and three independent rows left, at least 2 + 3 = 5
        // primes would be needed, so the node is cut. A bound equal to BestLiterals is cut as
        // well, since it could only tie.
        if (bound.Stuck || Chosen.size() + bound.Rows.size() > Size ||
            (!Best.empty() && literals + bound.Literals >= BestLiterals)) {
            return;
        }
        std::vector<std::uint32_t> left;
        for (std::uint32_t p : RowPrimes[bound.BranchRow]) {
            if (Excluded[p]) {
                continue;
            }
            Chosen.push_back(p);
            TRowSet rest = uncovered;
            for (std::size_t w = 0; w < rest.size(); ++w) {
                rest[w] &= ~PrimeRows[p][w];
            }
            Node(rest, literals + Literals[p]);
            Chosen.pop_back();
            // Once the branch with p is done, the covers that extend Chosen with p have been dealt
            // with, so its later siblings go without it. For a row with primes 2, 5 and 7 the
            // branches are: with 2; with 5 but not 2; with 7 but neither 2 nor 5.
            Excluded[p] = 1;
            left.push_back(p);
            if (Cut) {
                break;
            }
        }
        // Only the primes this node excluded are opened again; those excluded by the nodes above
        // must stay closed until their own loops end. This runs after a cut too, since p is put in
        // the list before the break.
        for (std::uint32_t p : left) {
            Excluded[p] = 0;
        }
    }

    // Must stay declared before Excluded and Marked: members are initialised in order of
    // declaration, and those two take their size from this one after the parameter has been moved
    // from.
    std::vector<TRowSet> PrimeRows;
    std::vector<std::vector<std::uint32_t>> RowPrimes;
    std::vector<std::size_t> Literals;
    std::vector<char> Excluded;
    std::vector<std::uint32_t> Marked;
    std::uint32_t Generation = 0;
    std::vector<std::uint32_t> Chosen;
    std::size_t Size = 0;
    bool Cut = false;
};

} // namespace

// The lowest bit is the first variable, so the pattern reads in the order of the variables and not
// as a binary number. With three variables, Value 1 and Free 4 give "10-".
std::string CubePattern(const TCube& cube, std::size_t variableCount) {
    std::string pattern;
    for (std::size_t i = 0; i < variableCount; ++i) {
        const std::uint32_t bit = std::uint32_t{1} << i;
        pattern += (cube.Free & bit) ? '-' : (cube.Value & bit) ? '1' : '0';
    }
    return pattern;
}

// For a product the maxterms take the place of the minterms, and the same steps run on them; only
// the wording and the writing of a cube, as a sum instead of a product, differ. So `ones` below
// means the rows to be covered, whichever they are.
TExplanation ExplainMinimalForm(const TExpressionForms& forms, std::string_view variables,
                                bool product) {
    TExplanation explanation;
    explanation.Product = product;
    const std::size_t n = variables.size();
    // Outside these limits the result has no lines at all. The upper limit also bounds the tables
    // below, which have 2^n and 2^(2n) entries, and the row sets of the core search.
    if (!forms.Missing.empty() || n < ExplanationLeastVariables || n > ExplanationMostVariables) {
        return explanation;
    }
    std::vector<TExplanationLine>& lines = explanation.Lines;
    const std::vector<std::uint32_t>& ones = product ? forms.Maxterms : forms.Minterms;
    const std::vector<std::uint32_t>& dontCares = forms.DontCares;
    const std::string variableList(variables);
    auto term = [&](const TCube& cube) {
        return product ? ProductOfSums(variableList, {cube}) : SumOfProducts(variableList, {cube});
    };
    {
        TExplanationLine title{TExplanationKind::Title,
                               ExplanationTitleLine(product, ones, dontCares)};
        title.Rows = ones;
        title.DontCares = dontCares;
        lines.push_back(std::move(title));
    }
    // Nothing to cover: the sum is 0 and the product is 1. The return is needed as well as short,
    // because the chart further down reads ones.back().
    if (ones.empty()) {
        lines.push_back(
            TExplanationLine{TExplanationKind::Constant, ExplanationConstantLine(product)});
        TExplanationLine form{TExplanationKind::Form, MinimalFormLabel(true, product, "")};
        form.Term.assign(1, product ? '1' : '0');
        form.Text += form.Term;
        lines.push_back(std::move(form));
        return explanation;
    }
    lines.push_back(TExplanationLine{TExplanationKind::Key,
                                     ExplanationKeyLine(variables, product, !dontCares.empty())});

    std::vector<bool> dontCare(std::size_t{1} << n, false);
    for (std::uint32_t row : dontCares) {
        dontCare[row] = true;
    }
    std::vector<TImplicant> level;
    {
        std::vector<std::uint32_t> rows = ones;
        rows.insert(rows.end(), dontCares.begin(), dontCares.end());
        // Don't-cares join the merging because they can make cubes larger, though no one has to
        // cover them. Sorting by row first means that the stable sort by ones leaves each group in
        // ascending order.
        std::sort(rows.begin(), rows.end());
        for (std::uint32_t row : rows) {
            level.push_back({TCube{row, 0}, {row}});
        }
    }
    auto byOnes = [](const TImplicant& a, const TImplicant& b) {
        return std::popcount(a.Cube.Value) < std::popcount(b.Cube.Value);
    };
    // The merging needs this order: it looks at pairs with i before j and accepts only those where
    // the later cube has the extra 1. Rows 1 and 3 merge because 1 stands first; the other way
    // round the pair would be passed over.
    std::stable_sort(level.begin(), level.end(), byOnes);
    for (std::size_t ones_ = 0; ones_ <= n; ++ones_) {
        TExplanationLine group{TExplanationKind::Group};
        group.Number = ones_;
        std::vector<TExplanationItem> items;
        for (const TImplicant& implicant : level) {
            if (static_cast<std::size_t>(std::popcount(implicant.Cube.Value)) == ones_) {
                const std::uint32_t row = implicant.Cube.Value;
                items.push_back({row, CubePattern(implicant.Cube, n), dontCare[row]});
                group.Rows.push_back(row);
                if (dontCare[row]) {
                    group.DontCares.push_back(row);
                }
            }
        }
        if (!items.empty()) {
            group.Text = ExplanationGroupLine(ones_, items);
            lines.push_back(std::move(group));
        }
    }

    std::vector<TImplicant> found;
    const std::uint32_t allFree = (std::uint32_t{1} << n) - 1;
    for (std::size_t stage = 1; !level.empty(); ++stage) {
        // Cubes of one level have the same number of free variables, so a cube with all of them
        // free is alone on its level. It is taken as prime here, which spares a stage that could
        // merge nothing.
        if (level.front().Cube.Free == allFree) {
            found.push_back(level.front());
            break;
        }
        std::vector<TImplicant> next;
        // For each pair of Free and Value, the cube's index in `next`, or -1. With three
        // variables, Free 4 and Value 1 sit at 4 * 8 + 1 = 33. It is needed because several pairs
        // make the same cube: over two variables "--" comes from rows 0,1 with 2,3 and also from
        // 0,2 with 1,3.
        std::vector<int> made(std::size_t{1} << (2 * n), -1);
        std::vector<TExplanationLine> merges;
        for (std::size_t i = 0; i < level.size(); ++i) {
            for (std::size_t j = i + 1; j < level.size(); ++j) {
                const TCube& a = level[i].Cube;
                const TCube& b = level[j].Cube;
                const std::uint32_t differ = a.Value ^ b.Value;
                // Partners must be free in the same variables and differ in one other. Values 1
                // and 3 differ in bit 2, which the second has, so they give Value 1 with bit 2
                // free.
                if (a.Free != b.Free || std::popcount(differ) != 1 || (b.Value & differ) == 0) {
                    continue;
                }
                // Has to happen before the check for a cube already made; otherwise a cube whose
                // merges all repeat known results would be listed as prime.
                level[i].Merged = level[j].Merged = true;
                const TCube cube{a.Value, a.Free | differ};
                int& index = made[(std::size_t{cube.Free} << n) | cube.Value];
                if (index >= 0) {
                    continue;
                }
                index = static_cast<int>(next.size());
                next.push_back({cube, RowsOf(cube, n)});
                // The limit holds back lines only. `next` gets each new cube, so the primes do not
                // depend on what is shown.
                if (merges.size() < ExplanationListLimit) {
                    TExplanationLine merge{TExplanationKind::Merge};
                    merge.Number = stage;
                    merge.Pattern = CubePattern(cube, n);
                    merge.From = {CubePattern(a, n), CubePattern(b, n)};
                    merge.Rows = next.back().Rows;
                    merge.Text = ExplanationMergeLine(level[i].Rows, merge.From[0], level[j].Rows,
                                                      merge.From[1], merge.Rows, merge.Pattern);
                    merges.push_back(std::move(merge));
                }
            }
        }
        for (const TImplicant& implicant : level) {
            if (!implicant.Merged) {
                found.push_back(implicant);
            }
        }
        // The merges were gathered aside because this heading comes before them and states how
        // many there were and how many are shown. A last stage that merged nothing still gets its
        // heading, and the empty level then ends the loop.
        TExplanationLine head{TExplanationKind::Stage,
                              ExplanationStageLine(stage, next.size(), merges.size())};
        head.Number = stage;
        head.Count = next.size();
        head.Shown = merges.size();
        lines.push_back(std::move(head));
        std::move(merges.begin(), merges.end(), std::back_inserter(lines));
        std::stable_sort(next.begin(), next.end(), byOnes);
        level = std::move(next);
    }

    // The chart's primes are those that hold a row of the function.
    std::vector<TImplicant> primes;
    std::vector<TExplanationLine> primeLines;
    // A cube that holds only don't-cares is of no use in a cover, so it gets a line but no number
    // and no place in the chart. The others are numbered from 1 as they are added, which is what
    // primeNumber gives later for their index.
    for (const TImplicant& implicant : found) {
        const bool any = std::any_of(implicant.Rows.begin(), implicant.Rows.end(),
                                     [&](std::uint32_t row) { return !dontCare[row]; });
        TExplanationLine line{any ? TExplanationKind::Prime : TExplanationKind::DontCarePrime};
        line.Pattern = CubePattern(implicant.Cube, n);
        line.Rows = implicant.Rows;
        if (any) {
            primes.push_back(implicant);
            line.Number = primes.size();
            line.Term = term(implicant.Cube);
            line.Text = ExplanationPrimeLine(primes.size(), line.Term, line.Pattern, line.Rows);
        } else {
            line.Text = ExplanationDontCarePrimeLine(line.Rows, line.Pattern);
        }
        primeLines.push_back(std::move(line));
    }
    {
        lines.push_back(TExplanationLine{TExplanationKind::PrimesHead,
                                         ExplanationPrimesLine(primes.size(), product)});
        lines.back().Count = primes.size();
        // Both kinds of line count towards the limit. A prime whose line is left out keeps its
        // number and still takes part in the chart.
        const std::size_t shown = std::min(primeLines.size(), ExplanationListLimit);
        std::move(primeLines.begin(), primeLines.begin() + static_cast<std::ptrdiff_t>(shown),
                  std::back_inserter(lines));
        if (shown < primeLines.size()) {
            TExplanationLine omitted{TExplanationKind::Omitted,
                                     ExplanationOmittedLine(primeLines.size() - shown, shown)};
            omitted.Count = primeLines.size() - shown;
            omitted.Shown = shown;
            lines.push_back(std::move(omitted));
        }
    }

    const std::size_t rowCount = ones.size();
    const std::size_t primeCount = primes.size();
    // The chart is kept from both sides, so that rows and primes can each be compared word by
    // word. Bit r stands for ones[r], not for row number r.
    std::vector<TBits> primeRows(primeCount, TBits(rowCount));
    std::vector<TBits> rowPrimes(rowCount, TBits(primeCount));
    std::vector<std::size_t> literals(primeCount);
    for (std::size_t p = 0; p < primeCount; ++p) {
        literals[p] = CubeLiterals(primes[p].Cube, n);
        for (std::size_t r = 0; r < rowCount; ++r) {
            if (CubeHolds(primes[p].Cube, ones[r])) {
                primeRows[p].Set(r);
                rowPrimes[r].Set(p);
            }
        }
    }
    auto numbers = [](const TBits& set, std::size_t size, auto&& name) {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < size; ++i) {
            if (set.Has(i)) {
                out.push_back(name(i));
            }
        }
        return out;
    };
    auto primeNumber = [](std::size_t p) { return static_cast<std::uint32_t>(p + 1); };
    auto rowNumber = [&](std::size_t r) { return ones[r]; };

    // Only the drawing of the chart is replaced by a summary; the reduction below works on the
    // whole chart either way.
    if (rowCount > ExplanationListLimit || primeCount > ExplanationListLimit) {
        TExplanationLine summary{
            TExplanationKind::ChartSummary,
            ExplanationChartSummaryLine(rowCount, primeCount, ExplanationListLimit)};
        summary.Count = rowCount;
        summary.Number = primeCount;
        lines.push_back(std::move(summary));
    } else {
        lines.push_back(
            TExplanationLine{TExplanationKind::ChartTitle, ExplanationChartTitleLine(product)});
        // A column fits the largest prime number and two characters more: with 12 primes it is 4
        // wide.
        const std::size_t width = std::to_string(primeCount).size() + 2;
        const std::size_t rowWidth = std::max<std::size_t>(6, std::to_string(ones.back()).size());
        TExplanationLine head{TExplanationKind::ChartHead};
        head.Primes.resize(primeCount);
        std::iota(head.Primes.begin(), head.Primes.end(), 1u);
        head.Text = ExplanationChartHeadLine(head.Primes, width, rowWidth);
        lines.push_back(std::move(head));
        for (std::size_t r = 0; r < rowCount; ++r) {
            std::vector<bool> marks(primeCount);
            for (std::size_t p = 0; p < primeCount; ++p) {
                marks[p] = rowPrimes[r].Has(p);
            }
            TExplanationLine row{TExplanationKind::ChartRow,
                                 ExplanationChartRowLine(ones[r], marks, width, rowWidth)};
            row.Number = ones[r];
            row.Primes = numbers(rowPrimes[r], primeCount, primeNumber);
            lines.push_back(std::move(row));
        }
    }

    // The reduction, round by round: the essential primes, then the rows and the primes that
    // others dominate, while any of them changes the chart.
    TBits rowsOpen(rowCount);
    TBits primesOpen(primeCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        rowsOpen.Set(r);
    }
    for (std::size_t p = 0; p < primeCount; ++p) {
        primesOpen.Set(p);
    }
    std::vector<std::size_t> taken;
    std::size_t reductionShown = 0;
    std::size_t reductionOmitted = 0;
    // One limit covers the three kinds of reduction together. Steps past it are still carried out
    // and only counted.
    auto reductionStep = [&](TExplanationLine line) {
        if (reductionShown < ExplanationListLimit) {
            lines.push_back(std::move(line));
            ++reductionShown;
        } else {
            ++reductionOmitted;
        }
    };
    // Ends because each change closes a row or a prime and none is opened again. An open row keeps
    // at least one open prime throughout: a prime that is taken closes its rows with it, and a
    // dominated one leaves behind a prime that holds its open rows.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t r = 0; r < rowCount; ++r) {
            if (!rowsOpen.Has(r)) {
                continue;
            }
            const TBits candidates = rowPrimes[r].And(primesOpen);
            if (candidates.Count() != 1) {
                continue;
            }
            std::size_t p = 0;
            while (!candidates.Has(p)) {
                ++p;
            }
            // Read before the rows are closed, so that the line names just the rows this prime
            // newly covers and not those an earlier one took.
            const TBits takes = primeRows[p].And(rowsOpen);
            rowsOpen = rowsOpen.Without(takes);
            primesOpen.Clear(p);
            taken.push_back(p);
            TExplanationLine line{TExplanationKind::Essential};
            line.Number = primeNumber(p);
            line.Other = ones[r];
            line.Rows = numbers(takes, rowCount, rowNumber);
            line.Text = ExplanationEssentialLine(primeNumber(p), ones[r], line.Rows);
            reductionStep(std::move(line));
            changed = true;
        }
        for (std::size_t r = 0; r < rowCount; ++r) {
            if (!rowsOpen.Has(r)) {
                continue;
            }
            // Row r can go when the open primes of another open row s are all among its own, since
            // whatever covers s then covers r. If s has primes 2 and 5 and r has 2, 5 and 7, r is
            // closed. Of two rows with equal primes the lower one stays.
            const TBits mine = rowPrimes[r].And(primesOpen);
            for (std::size_t s = 0; s < rowCount; ++s) {
                if (s == r || !rowsOpen.Has(s)) {
                    continue;
                }
                const TBits theirs = rowPrimes[s].And(primesOpen);
                if (!theirs.SubsetOf(mine) || (theirs == mine && s > r)) {
                    continue;
                }
                rowsOpen.Clear(r);
                TExplanationLine line{TExplanationKind::RowDominated};
                line.Number = ones[r];
                line.Other = ones[s];
                line.Primes = numbers(theirs, primeCount, primeNumber);
                line.Text = ExplanationRowDominatedLine(ones[r], ones[s], line.Primes);
                reductionStep(std::move(line));
                changed = true;
                break;
            }
        }
        for (std::size_t p = 0; p < primeCount; ++p) {
            if (!primesOpen.Has(p)) {
                continue;
            }
            // A prime with no open rows left is dropped outright. Otherwise another open prime
            // must hold all its open rows with no more literals: rows {3,7} with 3 literals yield
            // to {3,7,9} with 3, but not to the same rows with 4, where the smaller prime might
            // still be the cheaper choice. On a full tie the lower index stays.
            const TBits mine = primeRows[p].And(rowsOpen);
            std::size_t by = primeCount;
            if (!mine.Empty()) {
                for (std::size_t q = 0; q < primeCount && by == primeCount; ++q) {
                    if (q == p || !primesOpen.Has(q) || literals[q] > literals[p]) {
                        continue;
                    }
                    const TBits theirs = primeRows[q].And(rowsOpen);
                    if (mine.SubsetOf(theirs) &&
                        (!(mine == theirs) || literals[q] < literals[p] || q < p)) {
                        by = q;
                    }
                }
                if (by == primeCount) {
                    continue;
                }
            }
            primesOpen.Clear(p);
            TExplanationLine line{TExplanationKind::PrimeDominated};
            line.Number = primeNumber(p);
            // Zero stands for no dominating prime, which is free for this use because prime
            // numbers start at 1.
            line.Other = mine.Empty() ? 0 : primeNumber(by);
            line.Rows = numbers(mine, rowCount, rowNumber);
            line.Text = ExplanationPrimeDominatedLine(
                primeNumber(p), static_cast<std::uint32_t>(line.Other), line.Rows,
                mine.Empty() ? 0 : literals[by], literals[p]);
            reductionStep(std::move(line));
            changed = true;
        }
    }
    if (reductionOmitted > 0) {
        TExplanationLine omitted{TExplanationKind::ReductionOmitted,
                                 ExplanationReductionOmittedLine(reductionOmitted, reductionShown)};
        omitted.Count = reductionOmitted;
        omitted.Shown = reductionShown;
        lines.push_back(std::move(omitted));
    }

    {
        TExplanationLine core{TExplanationKind::Core};
        core.Rows = numbers(rowsOpen, rowCount, rowNumber);
        core.Primes = numbers(primesOpen, primeCount, primeNumber);
        core.Text = ExplanationCoreLine(core.Rows, core.Primes);
        lines.push_back(std::move(core));
    }
    if (!rowsOpen.Empty()) {
        // The core is renumbered from 0 for the search, so two steps lead back: core row i is
        // index coreRows[i] into `ones`, and core prime m is index corePrimes[m] into `primes`.
        // With corePrimes {1, 4, 6}, m = 2 is index 6, shown as prime 7.
        const std::vector<std::uint32_t> coreRows = numbers(
            rowsOpen, rowCount, [](std::size_t r) { return static_cast<std::uint32_t>(r); });
        std::vector<std::uint32_t> corePrimes;
        for (std::size_t p = 0; p < primeCount; ++p) {
            if (primesOpen.Has(p)) {
                corePrimes.push_back(static_cast<std::uint32_t>(p));
            }
        }
        std::vector<TRowSet> coverOf(corePrimes.size(), TRowSet{});
        std::vector<std::vector<std::uint32_t>> primesOf(coreRows.size());
        std::vector<std::size_t> coreLiterals;
        for (std::size_t m = 0; m < corePrimes.size(); ++m) {
            coreLiterals.push_back(literals[corePrimes[m]]);
            for (std::size_t i = 0; i < coreRows.size(); ++i) {
                if (primeRows[corePrimes[m]].Has(coreRows[i])) {
                    coverOf[m][i / 64] |= std::uint64_t{1} << (i % 64);
                    primesOf[i].push_back(static_cast<std::uint32_t>(m));
                }
            }
        }
        TCoreSearch search(coverOf, primesOf, coreLiterals);
        const std::vector<std::uint32_t> independent = search.IndependentRows();
        if (independent.size() > 1) {
            TExplanationLine bound{TExplanationKind::CoreBound};
            for (std::uint32_t i : independent) {
                bound.Rows.push_back(ones[coreRows[i]]);
            }
            bound.Number = independent.size();
            bound.Text = ExplanationCoreBoundLine(bound.Rows, independent.size());
            lines.push_back(std::move(bound));
        }
        std::size_t tries = 0;
        bool complete = true;
        // Sizes rise from the lower bound, so the first that yields a cover is the smallest, and
        // Best has the fewest literals for it. The loop ends because the open primes together
        // cover the core, unless the steps run out first. A size that fails gets a line too, with
        // no primes in it.
        for (std::size_t size = independent.size(); search.Best.empty(); ++size) {
            complete = search.Search(size);
            if (!complete) {
                break;
            }
            if (tries++ < ExplanationListLimit) {
                TExplanationLine line{TExplanationKind::CoreTry};
                line.Number = size;
                for (std::uint32_t m : search.Best) {
                    line.Primes.push_back(primeNumber(corePrimes[m]));
                }
                line.Other = search.BestLiterals;
                line.Text = ExplanationCoreTryLine(size, line.Primes, search.BestLiterals);
                lines.push_back(std::move(line));
            }
        }
        std::vector<std::uint32_t> chosen;
        // A cover found in a search that was cut short is not used, since a cheaper one of that
        // size may not have been reached.
        if (complete) {
            for (std::uint32_t m : search.Best) {
                chosen.push_back(corePrimes[m]);
            }
        } else {
            // The rows no prime taken holds yet, covered by the minimiser's own search, the
            // others of the function and the don't-cares free: its primes are the chart's,
            // and the reductions kept a cover of those rows as small as any.
            std::vector<bool> column(std::size_t{1} << n, false);
            std::vector<bool> free(column.size(), false);
            for (std::uint32_t row : dontCares) {
                free[row] = true;
            }
            for (std::uint32_t row : ones) {
                const bool held = std::any_of(taken.begin(), taken.end(), [&](std::size_t p) {
                    return CubeHolds(primes[p].Cube, row);
                });
                (held ? free : column)[row] = true;
            }
            const TMinimalSum rest = MinimizeSumOfProducts(n, column, free);
            // The reductions lose nothing in size or literals, so the whole cover is as minimal as
            // this part of it: the claim rests on whether this search was proven.
            explanation.Minimal = rest.End == TMinimizeEnd::Proven;
            std::size_t restLiterals = 0;
            // The minimiser returns cubes, while the chosen primes are kept as indexes, so each
            // product is looked up among the chart's primes.
            for (const TCube& cube : rest.Products) {
                for (std::size_t p = 0; p < primeCount; ++p) {
                    if (primes[p].Cube == cube) {
                        chosen.push_back(static_cast<std::uint32_t>(p));
                        restLiterals += literals[p];
                    }
                }
            }
            TExplanationLine line{TExplanationKind::CoreCut};
            line.Count = CoreStepLimit;
            line.Number = explanation.Minimal ? 1 : 0;
            line.Other = restLiterals;
            for (std::uint32_t p : chosen) {
                line.Primes.push_back(primeNumber(p));
            }
            line.Text = ExplanationCoreCutLine(CoreStepLimit, line.Primes, restLiterals,
                                               explanation.Minimal);
            lines.push_back(std::move(line));
        }
        taken.insert(taken.end(), chosen.begin(), chosen.end());
    }

    TExplanationLine cover{TExplanationKind::Cover};
    std::size_t literalCount = 0;
    // Primes stay in the order they were taken, essential ones first and those of the core last,
    // and so does explanation.Cover. The form below is written from a sorted copy.
    for (std::size_t p : taken) {
        cover.Primes.push_back(primeNumber(p));
        explanation.Cover.push_back(primes[p].Cube);
        literalCount += literals[p];
    }
    cover.Number = taken.size();
    cover.Other = literalCount;
    cover.Text = ExplanationCoverLine(cover.Primes, taken.size(), literalCount, product);
    lines.push_back(std::move(cover));
    std::vector<TCube> sorted = explanation.Cover;
    std::sort(sorted.begin(), sorted.end(),
              [n](const TCube& a, const TCube& b) { return ComesBefore(a, b, n); });
    TExplanationLine form{TExplanationKind::Form};
    form.Term = product ? ProductOfSums(variableList, sorted) : SumOfProducts(variableList, sorted);
    form.Text = MinimalFormLabel(explanation.Minimal, product, "") + form.Term;
    lines.push_back(std::move(form));

    const std::vector<TCube>& exact = product ? forms.MinimalProductSums : forms.MinimalProducts;
    const std::string& exactForm = product ? forms.MinimalProduct : forms.Minimal;
    // The comparison is made only with a form that exists and is proven.
    if (!exactForm.empty() && (product ? forms.ProvenProduct : forms.Proven)) {
        std::size_t exactLiterals = 0;
        for (const TCube& cube : exact) {
            exactLiterals += CubeLiterals(cube, n);
        }
        // Cost is compared, not the products themselves: two forms of 3 products and 7 literals
        // each count as agreeing even if they are made of different primes.
        if (exact.size() != taken.size() || exactLiterals != literalCount) {
            TExplanationLine differs{TExplanationKind::Differs};
            differs.Number = exact.size();
            differs.Other = exactLiterals;
            differs.Term = exactForm;
            differs.Text = ExplanationDiffersLine(exact.size(), exactLiterals, product, exactForm);
            lines.push_back(std::move(differs));
        }
    }
    return explanation;
}

} // namespace Analizator
