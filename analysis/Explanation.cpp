#include "analysis/Explanation.h"

#include "analysis/Texts.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace Analizator {

namespace {

// Nodes of the core's search before the rest is taken greedily: at 8 variables the cores
// that random functions leave are searched in far fewer.
constexpr std::uint64_t CoreStepLimit = 2'000'000;

struct TImplicant {
    TCube Cube;
    // Every row it holds, ascending: those of the function and the don't-cares.
    std::vector<std::uint32_t> Rows;
    bool Merged = false;
};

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

// The search of the cyclic core: covers by exactly `Size` primes, each found once (a row's
// branches leave out the primes of the branches before them), the fewest literals kept.
struct TCoreSearch {
    TCoreSearch(const std::vector<TBits>& primeRows, const std::vector<std::size_t>& literals)
        : PrimeRows(primeRows), Literals(literals) {}
    const std::vector<TBits>& PrimeRows;
    const std::vector<std::size_t>& Literals;
    std::vector<std::uint32_t> Open;
    std::size_t RowCount = 0;
    std::size_t Size = 0;
    std::uint64_t Steps = 0;
    bool Cut = false;
    std::uint64_t Covers = 0;
    std::size_t BestLiterals = 0;
    std::vector<std::uint32_t> Best;
    std::vector<std::uint32_t> Chosen;

    void Search(const TBits& uncovered, TBits excluded, std::size_t literals) {
        if (Cut) {
            return;
        }
        if (++Steps > CoreStepLimit) {
            Cut = true;
            return;
        }
        if (uncovered.Empty()) {
            ++Covers;
            if (Best.empty() || literals < BestLiterals) {
                Best = Chosen;
                BestLiterals = literals;
            }
            return;
        }
        if (Chosen.size() == Size) {
            return;
        }
        // The open row with fewest primes left, and what the largest prime could still hold.
        std::size_t bestRow = RowCount;
        std::vector<std::uint32_t> candidates;
        std::size_t most = 0;
        for (std::size_t row = 0; row < RowCount; ++row) {
            if (!uncovered.Has(row)) {
                continue;
            }
            std::vector<std::uint32_t> here;
            for (std::uint32_t p : Open) {
                if (!excluded.Has(p) && PrimeRows[p].Has(row)) {
                    here.push_back(p);
                }
            }
            if (bestRow == RowCount || here.size() < candidates.size()) {
                bestRow = row;
                candidates = std::move(here);
            }
        }
        for (std::uint32_t p : Open) {
            if (!excluded.Has(p)) {
                most = std::max(most, PrimeRows[p].And(uncovered).Count());
            }
        }
        if (most * (Size - Chosen.size()) < uncovered.Count()) {
            return;
        }
        for (std::uint32_t p : candidates) {
            Chosen.push_back(p);
            Search(uncovered.Without(PrimeRows[p]), excluded, literals + Literals[p]);
            Chosen.pop_back();
            excluded.Set(p);
            if (Cut) {
                return;
            }
        }
    }
};

} // namespace

std::string CubePattern(const TCube& cube, std::size_t variableCount) {
    std::string pattern;
    for (std::size_t i = 0; i < variableCount; ++i) {
        const std::uint32_t bit = std::uint32_t{1} << i;
        pattern += (cube.Free & bit) ? '-' : (cube.Value & bit) ? '1' : '0';
    }
    return pattern;
}

TExplanation ExplainMinimalForm(const TExpressionForms& forms, std::string_view variables,
                                bool product) {
    TExplanation explanation;
    explanation.Product = product;
    const std::size_t n = variables.size();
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
        std::sort(rows.begin(), rows.end());
        for (std::uint32_t row : rows) {
            level.push_back({TCube{row, 0}, {row}});
        }
    }
    auto byOnes = [](const TImplicant& a, const TImplicant& b) {
        return std::popcount(a.Cube.Value) < std::popcount(b.Cube.Value);
    };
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
        if (level.front().Cube.Free == allFree) {
            found.push_back(level.front());
            break;
        }
        std::vector<TImplicant> next;
        std::vector<int> made(std::size_t{1} << (2 * n), -1);
        std::vector<TExplanationLine> merges;
        for (std::size_t i = 0; i < level.size(); ++i) {
            for (std::size_t j = i + 1; j < level.size(); ++j) {
                const TCube& a = level[i].Cube;
                const TCube& b = level[j].Cube;
                const std::uint32_t differ = a.Value ^ b.Value;
                if (a.Free != b.Free || std::popcount(differ) != 1 || (b.Value & differ) == 0) {
                    continue;
                }
                level[i].Merged = level[j].Merged = true;
                const TCube cube{a.Value, a.Free | differ};
                int& index = made[(std::size_t{cube.Free} << n) | cube.Value];
                if (index >= 0) {
                    continue;
                }
                index = static_cast<int>(next.size());
                next.push_back({cube, RowsOf(cube, n)});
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
    auto reductionStep = [&](TExplanationLine line) {
        if (reductionShown < ExplanationListLimit) {
            lines.push_back(std::move(line));
            ++reductionShown;
        } else {
            ++reductionOmitted;
        }
    };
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
        TCoreSearch search{primeRows, literals};
        search.RowCount = rowCount;
        for (std::size_t p = 0; p < primeCount; ++p) {
            if (primesOpen.Has(p)) {
                search.Open.push_back(static_cast<std::uint32_t>(p));
            }
        }
        std::size_t tries = 0;
        for (search.Size = 1; search.Best.empty() && !search.Cut; ++search.Size) {
            search.Covers = 0;
            search.Search(rowsOpen, TBits(primeCount), 0);
            if (search.Cut) {
                break;
            }
            if (tries++ < ExplanationListLimit) {
                TExplanationLine line{TExplanationKind::CoreTry};
                line.Number = search.Size;
                line.Count = search.Covers;
                for (std::uint32_t p : search.Best) {
                    line.Primes.push_back(primeNumber(p));
                }
                line.Other = search.BestLiterals;
                line.Text = ExplanationCoreTryLine(search.Size, search.Covers, line.Primes,
                                                   search.BestLiterals);
                lines.push_back(std::move(line));
            }
        }
        if (search.Cut) {
            // The most rows first, of those the fewest literals.
            explanation.Minimal = false;
            TBits open = rowsOpen;
            std::vector<std::uint32_t> greedy;
            while (!open.Empty()) {
                std::size_t best = primeCount;
                std::size_t bestHeld = 0;
                for (std::uint32_t p : search.Open) {
                    const std::size_t held = primeRows[p].And(open).Count();
                    if (held > bestHeld ||
                        (held == bestHeld && held > 0 && literals[p] < literals[best])) {
                        best = p;
                        bestHeld = held;
                    }
                }
                open = open.Without(primeRows[best]);
                greedy.push_back(static_cast<std::uint32_t>(best));
            }
            search.Best = greedy;
            TExplanationLine line{TExplanationKind::CoreCut};
            line.Count = CoreStepLimit;
            for (std::uint32_t p : greedy) {
                line.Primes.push_back(primeNumber(p));
            }
            line.Text = ExplanationCoreCutLine(CoreStepLimit, line.Primes);
            lines.push_back(std::move(line));
        }
        taken.insert(taken.end(), search.Best.begin(), search.Best.end());
    }

    TExplanationLine cover{TExplanationKind::Cover};
    std::size_t literalCount = 0;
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
    if (!exactForm.empty() && (product ? forms.ProvenProduct : forms.Proven)) {
        std::size_t exactLiterals = 0;
        for (const TCube& cube : exact) {
            exactLiterals += CubeLiterals(cube, n);
        }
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
