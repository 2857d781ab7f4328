/*
 * Judges each later part of an expression against the first by their truth-table columns, then,
 * for parts equal to the first, by their size as typed. Control enters at CompareExpressions,
 * which turns a failed allocation into a result and leaves the work to Compare. Compare takes the
 * columns from MakeForms, reads the table a second time only to quote a value other than 0 and 1,
 * and lists the differing rows. An equal part's text goes through ReadAnswerShape, and its size is
 * held against a minimal form that is computed on first need and then shared by the later parts.
 */
#include "analysis/Comparison.h"

#include "analysis/Format.h"
#include "analysis/Minimal.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <optional>
#include <utility>

namespace Analizator {

namespace {

// A reader of the grammar that ReadAnswerShape's contract gives, over one text.
class TShapeReader {
public:
    TShapeReader(std::string_view text, std::string_view variables)
        : Text(text), Variables(variables) {}

    // Literals from here on, each next to the one before or after one '*': their count, or
    // none where there is no literal here. A '*' not followed by a literal fails the whole.
    std::optional<std::size_t> Product() {
        // Each branch consumes input through Literal, so the count follows the position: "ab*~c"
        // gives 3. The first character that is neither '*' nor the start of a literal ends the
        // product without being consumed, and the caller decides whether it may stand there.
        if (!Literal()) {
            return std::nullopt;
        }
        std::size_t literals = 1;
        for (;;) {
            if (Peek('*')) {
                ++At;
                if (!Literal()) {
                    return std::nullopt;
                }
            } else if (!Literal()) {
                return literals;
            }
            ++literals;
        }
    }

    // Literals joined by '+' from here on, closed by `close` (or the end of the text when it
    // is 0): their count, or none.
    std::optional<std::size_t> Sum(char close) {
        std::size_t literals = 0;
        for (;;) {
            // Runs once before the first '+' and again after each one, so an empty sum "()" and a
            // trailing '+' as in "(a+)" both give none.
            if (!Literal()) {
                return std::nullopt;
            }
            ++literals;
            if (!Peek('+')) {
                break;
            }
            ++At;
        }
        // 0 serves as the mark for "no closing character", and the sum must then use up the whole
        // text: "a+b" gives 2, while "a+bc" stops at 'c' and gives none.
        if (close == 0) {
            return AtEnd() ? std::optional(literals) : std::nullopt;
        }
        if (!Peek(close)) {
            return std::nullopt;
        }
        ++At;
        return literals;
    }

    // Moves At only on success, so a failed try leaves the reader where it was and the caller can
    // test the same character for something else. At most one '~' is skipped, so "~~a" fails on
    // its second '~'.
    bool Literal() {
        std::size_t at = At;
        if (at < Text.size() && Text[at] == '~') {
            ++at;
        }
        if (at < Text.size() && Variables.find(Text[at]) != std::string_view::npos) {
            At = at + 1;
            return true;
        }
        return false;
    }

    // False at the end of the text, so callers may ask without checking the bounds first.
    bool Peek(char c) const { return At < Text.size() && Text[At] == c; }
    bool AtEnd() const { return At == Text.size(); }
    void Restart() { At = 0; }

    // Open to the two readers below, which step over the '+', '*' and '(' between terms
    // themselves.
    std::size_t At = 0;

private:
    std::string_view Text;
    std::string_view Variables;
};

std::optional<TAnswerShape> ReadSumOfProducts(std::string_view text, std::string_view variables) {
    // The constants are settled here because digits are no literals to the reader. A sum without
    // products is 0 and a product without literals is 1, hence no term for "0" and one for "1".
    if (text == "0" || text == "1") {
        return TAnswerShape{TAnswerForm::SumOfProducts, text == "1" ? 1u : 0u, 0};
    }
    TShapeReader reader(text, variables);
    TAnswerShape shape{TAnswerForm::SumOfProducts, 0, 0};
    for (;;) {
        // "ab+~c" gives 2 literals, then 1 after the '+', so two terms and three literals. An
        // empty text or a trailing '+' fails here, since a product needs at least one literal.
        const std::optional<std::size_t> literals = reader.Product();
        if (!literals) {
            return std::nullopt;
        }
        ++shape.Terms;
        shape.Literals += *literals;
        if (reader.AtEnd()) {
            return shape;
        }
        if (!reader.Peek('+')) {
            return std::nullopt;
        }
        ++reader.At;
    }
}

std::optional<TAnswerShape> ReadProductOfSums(std::string_view text, std::string_view variables) {
    // The mirror of the sum of products: a product without sums is 1 and a sum without literals is
    // 0, so here "0" counts the one term.
    if (text == "0" || text == "1") {
        return TAnswerShape{TAnswerForm::ProductOfSums, text == "0" ? 1u : 0u, 0};
    }
    TShapeReader reader(text, variables);
    if (const std::optional<std::size_t> literals = reader.Sum(0)) {
        return TAnswerShape{TAnswerForm::ProductOfSums, 1, *literals};
    }
    // The failed attempt above may have moved the position. For "a(b+c)" it stops after the 'a',
    // and reading on from there would lose the first sum. From the start the same text gives two
    // sums and three literals.
    reader.Restart();
    TAnswerShape shape{TAnswerForm::ProductOfSums, 0, 0};
    // A sum: one literal, or literals joined by '+' in parentheses.
    const auto sum = [&]() -> std::optional<std::size_t> {
        if (reader.Peek('(')) {
            ++reader.At;
            return reader.Sum(')');
        }
        return reader.Literal() ? std::optional<std::size_t>(1) : std::nullopt;
    };
    for (;;) {
        const std::optional<std::size_t> literals = sum();
        if (!literals) {
            return std::nullopt;
        }
        ++shape.Terms;
        shape.Literals += *literals;
        if (reader.AtEnd()) {
            return shape;
        }
        // The '*' is optional, so a sum may also follow directly; any other character is left for
        // the next round, where it fails as the start of a sum.
        if (reader.Peek('*')) {
            ++reader.At;
            if (reader.AtEnd()) {
                return std::nullopt;
            }
        }
    }
}

// The first row and value of each part that holds something other than 0 and 1, as the
// table gives them.
struct TFirstOther {
    std::string Digits;
    std::string Value;
    bool Found = false;
};

// Reads the table again for the parts marked in `wanted`, up to the first row where each
// holds something other than 0 and 1; false when `cancel` came first.
bool FindOtherValues(std::string_view expression, std::string_view variables, std::size_t parts,
                     const TFormsOptions& options, std::vector<TFirstOther>& found,
                     const std::vector<bool>& wanted) {
    found.assign(parts, {});
    // Counts the wanted parts still without a value; at 0 the rest of the table is of no use and
    // the reading can stop.
    std::size_t missing = static_cast<std::size_t>(std::count(wanted.begin(), wanted.end(), true));
    // A flag of its own, because the table is stopped for two reasons: every value is found, or
    // the caller cancelled. The result at the end therefore looks at the caller's flag and not at
    // this one.
    std::atomic<bool> stop{false};
    const auto cancelled = [&] { return options.Cancel != nullptr && options.Cancel->load(); };
    TTableOptions table;
    table.Threads = options.Threads;
    table.Cancel = &stop;
    const std::size_t n = variables.size();
    std::string scratch;
    // The callback changes `missing`, `found` and `scratch` without a lock, so it relies on blocks
    // arriving one at a time, and in row order for the value kept to be the first.
    ProduceTable(expression, variables, table, [&](TRowBlock&& block) {
        for (std::size_t i = 0; i < block.Count() && missing > 0; ++i) {
            const std::string_view line = block.Line(i, scratch);
            // The result starts after the n digits and the separator. The min keeps substr's start
            // within the line, since a start past its end would throw.
            const std::string_view result =
                line.substr(std::min(line.size(), n + RowSeparator.size()));
            const std::vector<std::string_view> cells = ResultCells(result, parts);
            for (std::size_t j = 0; j < parts; ++j) {
                if (!wanted[j] || found[j].Found || cells[j] == "0" || cells[j] == "1") {
                    continue;
                }
                // One character past what a line quotes, so that it still says it cut.
                found[j] = {std::string(line.substr(0, std::min(n, line.size()))),
                            std::string(cells[j].substr(0, 41)), true};
                --missing;
            }
        }
        // The caller's flag is looked at once per block, after its rows, and passed on through
        // `stop`.
        if (missing == 0 || cancelled()) {
            stop = true;
        }
    });
    return !cancelled();
}

// The minimal sum of products of `ones` with the don't-cares, as a size and whether proven.
struct TFewest {
    std::size_t Terms = 0;
    std::size_t Literals = 0;
    bool Proven = false;
    bool Cancelled = false;
};

// Any end other than Proven or Cancelled leaves both flags false: the size is then that of a form
// that was found, with nothing said about a smaller one.
TFewest FewestOf(std::size_t n, const std::vector<bool>& ones, const std::vector<bool>& dontCare,
                 const TFormsOptions& options) {
    TMinimizeOptions minimize = options.Minimize;
    // Replaces whatever flag the minimizing options carried, so that one cancel reaches this step
    // as well.
    minimize.Cancel = options.Cancel;
    const TMinimalSum minimal = MinimizeSumOfProducts(n, ones, dontCare, minimize);
    TFewest fewest;
    fewest.Cancelled = minimal.End == TMinimizeEnd::Cancelled;
    fewest.Proven = minimal.End == TMinimizeEnd::Proven;
    fewest.Terms = minimal.Products.size();
    for (const TCube& product : minimal.Products) {
        fewest.Literals += CubeLiterals(product, n);
    }
    return fewest;
}

TComparison EndedComparison(TComparisonEnd end, std::string line) {
    TComparison comparison;
    comparison.End = end;
    comparison.Line = std::move(line);
    return comparison;
}

// Bit i of the row is the digit of variable i, so the first variable is the lowest bit: row 6 with
// n = 3 gives "011". The shift needs n to be at most 32.
std::string RowDigits(std::uint32_t row, std::size_t n) {
    std::string digits(n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        if (((row >> i) & 1) != 0) {
            digits[i] = '1';
        }
    }
    return digits;
}

TComparison Compare(std::string_view expression, std::string_view variables,
                    const TFormsOptions& options) {
    TFormsOptions columnsOnly = options;
    // Only the columns are used here, so no form is asked for; the one or two minimal forms that
    // may be needed are made further down.
    columnsOnly.Wanted = {false, false, false, false, false, false};
    TFormsReport report = MakeForms(expression, variables, columnsOnly);
    switch (report.End) {
    case TFormsEnd::Complete:
        break;
    case TFormsEnd::Faulty:
        return EndedComparison(TComparisonEnd::Faulty, std::move(report.Line));
    case TFormsEnd::TooLarge:
        return EndedComparison(TComparisonEnd::TooLarge, std::move(report.Line));
    case TFormsEnd::Cancelled:
        return EndedComparison(TComparisonEnd::Cancelled, std::move(report.Line));
    case TFormsEnd::OutOfMemory:
        return EndedComparison(TComparisonEnd::OutOfMemory, std::move(report.Line));
    }
    std::vector<TExpressionForms>& columns = report.Expressions;
    if (columns.size() < 2) {
        return EndedComparison(TComparisonEnd::OnePart, ComparisonOnePartLine());
    }
    const std::size_t n = variables.size();
    const bool nameable = FormsCanNameVariables(variables);
    std::vector<TFirstOther> others;
    if (nameable) {
        std::vector<bool> wanted(columns.size());
        for (std::size_t j = 0; j < columns.size(); ++j) {
            // A non-empty Missing marks a column that does not hold 0 and 1 alone, for which a row
            // has to be quoted.
            wanted[j] = !columns[j].Missing.empty();
        }
        // With nothing to quote the second reading is skipped and `others` stays empty; it is
        // indexed below only where some Missing is non-empty, so not in that case.
        if (std::find(wanted.begin(), wanted.end(), true) != wanted.end() &&
            !FindOtherValues(expression, variables, columns.size(), options, others, wanted)) {
            return EndedComparison(TComparisonEnd::Cancelled, FormsCancelledLine());
        }
    }
    const TExpressionForms& first = columns.front();
    const std::vector<bool> none;
    // Don't-cares count only when there is one for each row; a list of any other size is ignored.
    // `none` gives the reference below something to bind to without copying the list.
    const bool free = options.DontCare.size() == first.Column.size();
    const std::vector<bool>& dontCare = free ? options.DontCare : none;
    // One result for the first part's function and one for its complement, each filled by the
    // first part that needs it. They depend on the first part alone, so later parts can reuse
    // them.
    std::optional<TFewest> fewestSum;
    std::optional<TFewest> fewestProduct;
    TComparison comparison;
    for (std::size_t j = 1; j < columns.size(); ++j) {
        const TExpressionForms& forms = columns[j];
        // Valid for this round only: the next emplace_back may move the elements.
        TPartComparison& part = comparison.Parts.emplace_back();
        part.Part = j + 1;
        part.Expression = forms.Expression;
        if (!first.Missing.empty() || !forms.Missing.empty()) {
            if (!nameable) {
                part.Line = UncomparedUnnamedLine(part.Part, variables);
                continue;
            }
            // When both columns are at fault the first part is the one named, as index 0; the text
            // counts parts from 1, hence the + 1 below.
            const std::size_t broken = first.Missing.empty() ? j : 0;
            const TFirstOther& other = others[broken];
            part.Line = UncomparedLine(part.Part, broken + 1, other.Digits, other.Value);
            continue;
        }
        part.Compared = true;
        for (std::uint32_t row = 0; row < forms.Column.size(); ++row) {
            // `free` has to be tested before the index, because without don't-cares `dontCare` is
            // an empty vector.
            if (forms.Column[row] != first.Column[row] && !(free && dontCare[row])) {
                part.Rows.push_back(row);
            }
        }
        part.Equivalent = part.Rows.empty();
        if (!part.Equivalent) {
            part.FirstValue = first.Column[part.Rows.front()];
            part.Line = DifferingLine(part.Part, part.Rows, RowDigits(part.Rows.front(), n),
                                      part.FirstValue);
            continue;
        }
        // Read only for a part equal to the first, since size means nothing for a wrong answer; a
        // differing part keeps the default shape.
        part.Shape = ReadAnswerShape(forms.Expression, variables);
        if (part.Shape.Form == TAnswerForm::Other) {
            part.Line = EquivalentLine(part.Part);
            continue;
        }
        const bool product = part.Shape.Form == TAnswerForm::ProductOfSums;
        // A reference, so that the assignment below fills the shared result and not a copy.
        std::optional<TFewest>& fewest = product ? fewestProduct : fewestSum;
        if (!fewest) {
            std::vector<bool> ones = first.Column;
            // By De Morgan, a sum of products for the complement turns into a product of sums for
            // the function with as many terms and literals. For "a+b" the complement has a single
            // 1, at row 0, so its minimum is "~a~b": one product of two literals, the size of
            // "(a+b)".
            if (product) {
                ones.flip();
            }
            fewest = FewestOf(n, ones, dontCare, options);
            if (fewest->Cancelled) {
                // Gives up the whole comparison, including the parts already finished.
                return EndedComparison(TComparisonEnd::Cancelled, FormsCancelledLine());
            }
        }
        part.FewestTerms = fewest->Terms;
        part.FewestLiterals = fewest->Literals;
        // Pairs compare by terms first and by literals only on a tie: (3, 3) is larger than (2,
        // 9), and (2, 5) larger than (2, 4).
        const auto size = std::pair(part.Shape.Terms, part.Shape.Literals);
        const auto least = std::pair(fewest->Terms, fewest->Literals);
        // The order of the tests matters: a larger size is not minimal even against an unproven
        // form, because a smaller one is at hand. Without that, only a proven minimum allows the
        // answer Minimal.
        part.Minimality = size > least     ? TMinimality::NotMinimal
                          : fewest->Proven ? TMinimality::Minimal
                                           : TMinimality::Unproven;
        switch (part.Minimality) {
        case TMinimality::Minimal:
            part.Line = MinimalLine(part.Part);
            break;
        case TMinimality::NotMinimal:
            part.Line = NotMinimalLine(part.Part, product, part.Shape.Terms, part.Shape.Literals,
                                       fewest->Terms, fewest->Literals);
            break;
        case TMinimality::Unproven:
        // Not a value the assignment above can give; it stands here so that the switch names every
        // enumerator.
        case TMinimality::NotJudged:
            part.Line = MinimalityUnprovenLine(part.Part);
            break;
        }
    }
    return comparison;
}

} // namespace

TAnswerShape ReadAnswerShape(std::string_view text, std::string_view variables) {
    // The readers rely on this: with letters alone as variables, none of '~', '*', '+', the
    // parentheses and the digits can be taken for a literal.
    if (!FormsCanNameVariables(variables)) {
        return {};
    }
    // Tried first, which settles texts that read both ways: "ab" is one product of two literals,
    // not two sums, and "a+b" is two products, not one sum.
    if (std::optional<TAnswerShape> sum = ReadSumOfProducts(text, variables)) {
        return *sum;
    }
    if (std::optional<TAnswerShape> product = ReadProductOfSums(text, variables)) {
        return *product;
    }
    return {};
}

TComparison CompareExpressions(std::string_view expression, std::string_view variables,
                               const TFormsOptions& options) {
    // When the handler runs, unwinding has already released the columns and tables that Compare
    // held, which leaves room to build the short result.
    try {
        return Compare(expression, variables, options);
    } catch (const std::bad_alloc&) {
        return EndedComparison(TComparisonEnd::OutOfMemory, FormsOutOfMemoryLine());
    }
}

} // namespace Analizator
