/*
 * Turns columns of 0 and 1 into written formulas: canonical and minimal sums of products and
 * products of sums, with proofs and counts of minimal forms. A column comes from the table of an
 * expression (MakeForms) or from a list of rows (MakeFormsOfMinterms), and both paths meet in
 * FinishColumns, which checks names and text size before FinishForms splits the rows and calls the
 * minimizer. Bit i of a row number stands for variable i throughout. A column that cannot be used
 * carries its reason in Missing and has no values, and later steps pass over it. DescribeForms
 * then turns a finished column into lines of text.
 */
#include "analysis/NormalForms.h"

#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/Run.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"

#include <algorithm>
#include <bit>
#include <new>

namespace Analizator {

namespace {

// Tests the ASCII ranges directly, so the answer does not depend on the locale or on the sign of
// char.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendLiteral(std::string& out, char variable, bool plain) {
    if (!plain) {
        out += '~';
    }
    out += variable;
}

// An empty list gives the NoRows text, so a label in the report is not left with nothing after it.
std::string NumberList(const std::vector<std::uint32_t>& numbers) {
    if (numbers.empty()) {
        return NoRows;
    }
    std::string out;
    for (std::uint32_t number : numbers) {
        if (!out.empty()) {
            out += ", ";
        }
        out += std::to_string(number);
    }
    return out;
}

// Bytes of the canonical forms, counted before they are written.
std::uint64_t CanonicalBytes(std::size_t n, const std::vector<std::uint32_t>& minterms,
                             const std::vector<std::uint32_t>& maxterms) {
    std::uint64_t bytes = 0;
    for (std::uint32_t row : minterms) {
        // A minterm writes n letters, a '~' for each bit that is clear and a '+' before the next
        // one. For n = 3 and row 5 that is "a~bc+", 5 bytes, and 2*3 + 1 - 2 = 5. The last minterm
        // has no '+', so the sum is a slight overcount.
        bytes += 2 * n + 1 - static_cast<std::uint64_t>(std::popcount(row));
    }
    for (std::uint32_t row : maxterms) {
        // Here the set bits take the '~', so popcount is added. Row 5 of three variables is
        // "(~a+b+~c)", 9 bytes, and is counted as 10. The count is thus an upper bound, which is
        // what a limit checked before writing needs.
        bytes += 2 * n + 2 + static_cast<std::uint64_t>(std::popcount(row));
    }
    return bytes;
}

} // namespace

// Literals are written side by side with nothing between them, so each name has to be one letter
// and no letter may come twice: with "aa" the two variables would look the same. No variables at
// all is accepted, since the constants need no names.
bool FormsCanNameVariables(std::string_view variables) {
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (!IsLetter(variables[i]) ||
            variables.find(variables[i], i + 1) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string CanonicalSum(std::string_view variables, const std::vector<std::uint32_t>& minterms) {
    // The empty list is tested before the missing variables because a function of no variables
    // still has one row, row 0: listed it is the constant 1, not listed the constant 0.
    if (minterms.empty()) {
        return "0";
    }
    if (variables.empty()) {
        return "1";
    }
    std::string out;
    // The longest minterm has each variable negated: two characters per variable and one '+'.
    out.reserve(minterms.size() * (2 * variables.size() + 1));
    for (std::uint32_t row : minterms) {
        if (!out.empty()) {
            out += '+';
        }
        for (std::size_t i = 0; i < variables.size(); ++i) {
            AppendLiteral(out, variables[i], ((row >> i) & 1) != 0);
        }
    }
    return out;
}

std::string CanonicalProduct(std::string_view variables,
                             const std::vector<std::uint32_t>& maxterms) {
    // The mirror of CanonicalSum: no row of 0 means the constant 1, and with no variables a listed
    // row 0 means the constant 0.
    if (maxterms.empty()) {
        return "1";
    }
    if (variables.empty()) {
        return "0";
    }
    // Sums stand next to each other as factors, so a sum of two or more literals needs parentheses
    // once there is another factor. With one variable and both rows listed the text is "a~a",
    // which needs none.
    const bool parenthesised = maxterms.size() > 1 && variables.size() > 1;
    std::string out;
    out.reserve(maxterms.size() * (3 * variables.size() + 2));
    for (std::uint32_t row : maxterms) {
        if (parenthesised) {
            out += '(';
        }
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (i > 0) {
                out += '+';
            }
            // The polarity is the reverse of a minterm's: a variable that is 1 on the row is
            // negated, so that each literal of the sum is 0 on that row and at least one is 1 on
            // any other row.
            AppendLiteral(out, variables[i], ((row >> i) & 1) == 0);
        }
        if (parenthesised) {
            out += ')';
        }
    }
    return out;
}

std::string SumOfProducts(std::string_view variables, const std::vector<TCube>& products) {
    if (products.empty()) {
        return "0";
    }
    std::string out;
    for (const TCube& product : products) {
        // Each product writes at least one character, the '1' below if nothing else, so a text
        // that is not empty means a product came before and a '+' is due.
        if (!out.empty()) {
            out += '+';
        }
        std::size_t literals = 0;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            // A set bit of Free leaves the variable out. With variables "abc", Value = 1 and Free
            // = 2 the product is "a~c".
            if (((product.Free >> i) & 1) == 0) {
                AppendLiteral(out, variables[i], ((product.Value >> i) & 1) != 0);
                ++literals;
            }
        }
        // A product with each variable free holds on all rows, so it is the constant 1. Without
        // this it would leave no trace in the text.
        if (literals == 0) {
            out += '1';
        }
    }
    return out;
}

// Takes products that cover the rows where the function is 0, and negates each by De Morgan's law:
// the product becomes a sum and its literals change sign. Value = 1, Free = 2 over "abc", which is
// a~c, becomes "~a+c". No products means the function is never 0, hence "1".
std::string ProductOfSums(std::string_view variables, const std::vector<TCube>& complement) {
    if (complement.empty()) {
        return "1";
    }
    std::string out;
    const std::size_t n = variables.size();
    for (const TCube& cube : complement) {
        // A sum of one literal binds as it is, so (a+b)(c) is written "(a+b)c", and a lone sum has
        // no parentheses at all.
        const bool parenthesised = complement.size() > 1 && CubeLiterals(cube, n) > 1;
        if (parenthesised) {
            out += '(';
        }
        std::size_t literals = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (((cube.Free >> i) & 1) == 0) {
                if (literals > 0) {
                    out += '+';
                }
                AppendLiteral(out, variables[i], ((cube.Value >> i) & 1) == 0);
                ++literals;
            }
        }
        // The complement's product without literals is the constant 1, and its negation is the
        // constant 0.
        if (literals == 0) {
            out += '0';
        }
        if (parenthesised) {
            out += ')';
        }
    }
    return out;
}

namespace {

// Splits the column into minterms, maxterms and don't-cares, and makes the forms asked for.
// False once cancelled.
bool FinishForms(TExpressionForms& forms, std::string_view variables,
                 const TFormsOptions& options) {
    const std::size_t n = variables.size();
    const std::vector<bool>& dontCare = options.DontCare;
    // Don't-cares count only when their list is as long as the column. Any other length, the empty
    // list included, is treated as having none, both here and in the calls to the minimizer.
    const bool free = dontCare.size() == forms.Column.size();
    for (std::uint32_t r = 0; r < forms.Column.size(); ++r) {
        // A don't-care row goes to its own list whatever the column holds there, so the three
        // lists share no row and together have all of them, each in ascending order.
        if (free && dontCare[r]) {
            forms.DontCares.push_back(r);
        } else {
            (forms.Column[r] ? forms.Minterms : forms.Maxterms).push_back(r);
        }
    }
    const auto cancelled = [&] { return options.Cancel != nullptr && options.Cancel->load(); };
    TMinimizeOptions minimize = options.Minimize;
    // The token of the forms' own options replaces the one inside Minimize, so one flag stops the
    // minimizer and the steps around it.
    minimize.Cancel = options.Cancel;
    const std::vector<bool> none;
    const std::vector<bool>& rows = free ? dontCare : none;
    const TFormsWanted& wanted = options.Wanted;
    // Every minimal form of the column, written by `write`; false once cancelled.
    const auto listAll = [&](const std::vector<bool>& column, const TMinimalSum& minimal,
                             auto write, TMinimalSetEnd& end, std::uint64_t& count,
                             std::vector<std::string>& texts) {
        // The same options go to each call, so a bound in time or steps applies to each call by
        // itself and not to the column as a whole.
        const TMinimalSet set = AllMinimalSums(n, column, rows, minimal, minimize);
        end = set.End;
        count = set.Count;
        for (const std::vector<TCube>& cover : set.Covers) {
            texts.push_back(write(variables, cover));
        }
        return set.End != TMinimalSetEnd::Cancelled;
    };
    // One minimization serves the form, its proof and the list of all minimal forms. Asking for
    // the proof alone still stores the products, because DescribeForms counts their literals for
    // the proof's line.
    if (wanted.Minimal || wanted.Proof || wanted.AllMinimal) {
        TMinimalSum minimal = MinimizeSumOfProducts(n, forms.Column, rows, minimize);
        if (minimal.End == TMinimizeEnd::Cancelled) {
            return false;
        }
        // The listing has to come before the moves below: it reads the products and the end of
        // `minimal`, and the products are empty or unspecified once moved into the forms.
        if (wanted.AllMinimal && !listAll(forms.Column, minimal, SumOfProducts, forms.AllMinimalEnd,
                                          forms.MinimalCount, forms.AllMinimal)) {
            return false;
        }
        forms.Minimal = SumOfProducts(variables, minimal.Products);
        forms.MinimalProducts = std::move(minimal.Products);
        forms.Proven = minimal.End == TMinimizeEnd::Proven;
        forms.Proof = std::move(minimal.Proof);
    }
    if (wanted.MinimalProduct || wanted.ProofProduct || wanted.AllMinimalProduct) {
        // The product of sums is found through the complement: the fewest products covering the
        // rows of 0 give, once negated, the fewest sums. Don't-care rows are flipped as well,
        // which has no effect since the minimizer ignores the column's value there.
        std::vector<bool> complement(forms.Column.size());
        for (std::size_t r = 0; r < complement.size(); ++r) {
            complement[r] = !forms.Column[r];
        }
        TMinimalSum minimal = MinimizeSumOfProducts(n, complement, rows, minimize);
        if (minimal.End == TMinimizeEnd::Cancelled) {
            return false;
        }
        if (wanted.AllMinimalProduct &&
            !listAll(complement, minimal, ProductOfSums, forms.AllMinimalProductEnd,
                     forms.MinimalProductCount, forms.AllMinimalProduct)) {
            return false;
        }
        forms.MinimalProduct = ProductOfSums(variables, minimal.Products);
        // These are still products of the complement, not sums of the function: a set bit of Value
        // stands for a negated literal in the written form. The counts of terms and literals are
        // the same either way.
        forms.MinimalProductSums = std::move(minimal.Products);
        forms.ProvenProduct = minimal.End == TMinimizeEnd::Proven;
        forms.ProofProduct = std::move(minimal.Proof);
    }
    // Each canonical form of 2^20 rows takes tens of milliseconds: a cancel is seen between
    // them.
    if (cancelled()) {
        return false;
    }
    if (options.Wanted.Sum) {
        forms.Sum = CanonicalSum(variables, forms.Minterms);
    }
    if (cancelled()) {
        return false;
    }
    if (options.Wanted.Product) {
        forms.Product = CanonicalProduct(variables, forms.Maxterms);
    }
    return true;
}

// Bytes of the canonical forms asked for, counted before they are written.
std::uint64_t WantedBytes(const TFormsOptions& options, std::size_t n,
                          const std::vector<bool>& column) {
    std::vector<std::uint32_t> minterms;
    std::vector<std::uint32_t> maxterms;
    // Splits the rows by the same rule as FinishForms. The two have to agree, or the size checked
    // against the limit would not be that of the text written later.
    const bool free = options.DontCare.size() == column.size();
    for (std::uint32_t r = 0; r < column.size(); ++r) {
        if (!(free && options.DontCare[r])) {
            (column[r] ? minterms : maxterms).push_back(r);
        }
    }
    // A form that was not asked for is counted from an empty list and so adds nothing.
    return CanonicalBytes(n, options.Wanted.Sum ? minterms : std::vector<std::uint32_t>{},
                          options.Wanted.Product ? maxterms : std::vector<std::uint32_t>{});
}

// A report that has no forms, for the reason `line` gives.
TFormsReport EndedForms(TFormsEnd end, std::string line) {
    TFormsReport report;
    report.End = end;
    report.Line = std::move(line);
    return report;
}

// The line that refuses the forms of `parts` columns over `n` variables as too large to
// hold; empty when they fit.
std::string SizeRefusal(std::size_t parts, std::size_t n) {
    // This test also guards the shift below, which is defined only for n under 64.
    if (n > FormsVariableLimit) {
        return TooManyFormsVariablesLine(n, FormsVariableLimit);
    }
    const std::uint64_t rows = std::uint64_t{1} << n;
    // A short column is charged as at least FormsLeastCellsPerColumn cells, so that a great many
    // expressions over few variables meet the limit too, and not just large columns.
    if (static_cast<std::uint64_t>(parts) * std::max(rows, FormsLeastCellsPerColumn) >
        FormsCellLimit) {
        return TooManyFormsValuesLine(parts, rows, FormsLeastCellsPerColumn, FormsCellLimit);
    }
    return {};
}

// Takes each row of the block, numbered from `row` on, into the columns still made of 0 and
// 1 alone; the first other value empties its column, and Missing says which row gave what.
void ReadRows(TRowBlock& block, std::size_t n, std::uint32_t& row,
              std::vector<TExpressionForms>& columns) {
    std::string scratch;
    for (std::size_t i = 0; i < block.Count(); ++i, ++row) {
        const std::string_view line = block.Line(i, scratch);
        // A line is one character per variable, the separator, then the results. The start is
        // clamped to the line's length because substr throws when it begins past the end.
        const std::string_view result = line.substr(std::min(line.size(), n + RowSeparator.size()));
        const std::vector<std::string_view> cells = ResultCells(result, columns.size());
        for (std::size_t j = 0; j < columns.size(); ++j) {
            TExpressionForms& forms = columns[j];
            // A column given up earlier has been cleared, so writing to Column[row] would go out
            // of its bounds. The first reason found is also the one kept.
            if (!forms.Missing.empty()) {
                continue;
            }
            // The columns start out filled with false, so a "0" needs no write and only a "1" is
            // stored.
            if (cells[j] == "1") {
                forms.Column[row] = true;
            } else if (cells[j] != "0") {
                forms.Missing = NotBinaryLine(line.substr(0, std::min(n, line.size())), cells[j]);
                forms.Column.clear();
            }
        }
    }
}

// Makes the table of `expression`, split into `parts`, as a run makes it, and reads each
// part's column from it into `columns`.
TTableEnd ReadColumns(std::string_view expression, std::string_view variables,
                      const std::vector<std::string_view>& parts, const TFormsOptions& options,
                      std::vector<TExpressionForms>& columns) {
    columns.resize(parts.size());
    for (std::size_t j = 0; j < parts.size(); ++j) {
        columns[j].Expression = std::string(parts[j]);
        // The size is 2^n rows, n being the number of variables. MakeForms calls SizeRefusal
        // before this, which keeps the shift and the allocation within bounds.
        columns[j].Column.assign(std::size_t{1} << variables.size(), false);
    }
    // The row number is counted, not read from the line, and runs on from one block to the next
    // through the reference given to ReadRows. Blocks therefore have to arrive in the order of the
    // table's rows.
    std::uint32_t row = 0;
    TTableOptions table;
    table.Threads = options.Threads;
    table.Cancel = options.Cancel;
    return ProduceTable(expression, variables, table,
                        [&](TRowBlock&& block) { ReadRows(block, variables.size(), row, columns); })
        .End;
}

// Gives every column that still has its values the line that says its variables cannot be
// named.
void MarkUnnamed(std::vector<TExpressionForms>& columns, std::string_view variables) {
    for (TExpressionForms& forms : columns) {
        // A column that already has a reason keeps it, since a value other than 0 and 1 says more
        // about that expression than the names do.
        if (forms.Missing.empty()) {
            forms.Missing = UnnamedVariablesLine(variables);
            forms.Column.clear();
        }
    }
}

// Bytes of the canonical forms asked for of every column that has its values.
std::uint64_t WantedBytesOfAll(const std::vector<TExpressionForms>& columns, std::size_t n,
                               const TFormsOptions& options) {
    std::uint64_t bytes = 0;
    for (const TExpressionForms& forms : columns) {
        if (forms.Missing.empty()) {
            bytes += WantedBytes(options, n, forms.Column);
        }
    }
    return bytes;
}

// The forms of every column of the report that has its values, where formulas can name the
// variables and the canonical forms fit; may throw std::bad_alloc.
TFormsReport FinishColumns(TFormsReport report, std::string_view variables,
                           const TFormsOptions& options) {
    // Runs before the bytes are counted: columns marked here have Missing set, so they add no
    // bytes and FinishForms is not called for them. The report still ends as complete, with the
    // reason in each column.
    if (!FormsCanNameVariables(variables)) {
        MarkUnnamed(report.Expressions, variables);
    }
    // The limit is on the total of all columns, and going past it refuses the whole report before
    // any canonical text is built. Minimal forms are not part of this count.
    if (const std::uint64_t bytes = WantedBytesOfAll(report.Expressions, variables.size(), options);
        bytes > FormsTextLimit) {
        return EndedForms(TFormsEnd::TooLarge, FormsTextTooLongLine(bytes, FormsTextLimit));
    }
    for (TExpressionForms& forms : report.Expressions) {
        // A cancel in one column discards the columns already finished, so a caller does not get a
        // report that is partly filled.
        if (forms.Missing.empty() && !FinishForms(forms, variables, options)) {
            return EndedForms(TFormsEnd::Cancelled, FormsCancelledLine());
        }
    }
    return report;
}

} // namespace

// Goes from the cheap checks to the costly work: syntax, then size from the number of parts and
// variables alone, then the table, then the forms. Failures come back as a report with an end and
// a line, and a bad_alloc from the table or the forms is turned into one as well.
TFormsReport MakeForms(std::string_view expression, std::string_view variables,
                       const TFormsOptions& options) {
    if (TCheckCode checkCode = CheckExpression(expression); checkCode != TCheckCode::Acceptable) {
        return EndedForms(TFormsEnd::Faulty, std::string(CheckErrorLine(checkCode)));
    }
    const std::vector<std::string_view> parts = SplitExpressions(expression);
    if (std::string refusal = SizeRefusal(parts.size(), variables.size()); !refusal.empty()) {
        return EndedForms(TFormsEnd::TooLarge, std::move(refusal));
    }
    TFormsReport report;
    try {
        switch (ReadColumns(expression, variables, parts, options, report.Expressions)) {
        case TTableEnd::Complete:
            break;
        case TTableEnd::Cancelled:
            return EndedForms(TFormsEnd::Cancelled, FormsCancelledLine());
        // The table's own TooLarge is told as out of memory too. TFormsEnd::TooLarge is kept for
        // the limits checked here: variables, cells and bytes of text.
        case TTableEnd::OutOfMemory:
        case TTableEnd::TooLarge:
            return EndedForms(TFormsEnd::OutOfMemory, FormsOutOfMemoryLine());
        }
        return FinishColumns(std::move(report), variables, options);
    } catch (const std::bad_alloc&) {
        return EndedForms(TFormsEnd::OutOfMemory, FormsOutOfMemoryLine());
    }
}

TFormsReport MakeFormsOfMinterms(std::string_view variables,
                                 const std::vector<std::uint32_t>& minterms,
                                 const TFormsOptions& options) {
    if (std::string refusal = SizeRefusal(1, variables.size()); !refusal.empty()) {
        return EndedForms(TFormsEnd::TooLarge, std::move(refusal));
    }
    try {
        TFormsReport report;
        TExpressionForms& forms = report.Expressions.emplace_back();
        // Tells DescribeForms to leave out the line with the expression, as there is none.
        forms.FromMinterms = true;
        forms.Column.assign(std::size_t{1} << variables.size(), false);
        for (std::uint32_t row : minterms) {
            // Rows past the end of the column are passed over without an error. Order and
            // duplicates do not matter, because a row listed twice sets the same value twice.
            if (row < forms.Column.size()) {
                forms.Column[row] = true;
            }
        }
        return FinishColumns(std::move(report), variables, options);
    } catch (const std::bad_alloc&) {
        return EndedForms(TFormsEnd::OutOfMemory, FormsOutOfMemoryLine());
    }
}

// Reads numbers and ranges parted by commas, semicolons or white space into ascending rows without
// duplicates: "5, 1-3 2" gives 1, 2, 3, 5. The text is checked in full before `rows` is touched,
// so on an error the caller's list stays as it was. A text with no numbers gives an empty list and
// succeeds.
bool ParseRowList(std::string_view text, std::size_t variableCount,
                  std::vector<std::uint32_t>& rows, std::string& error) {
    // The exponent is capped at 40 so that the shift is defined for any number of variables, and
    // so that the cap of 2^41 on a parsed number is above every possible count.
    const std::uint64_t count = std::uint64_t{1} << std::min<std::size_t>(variableCount, 40);
    // A list pasted from a column of numbers, or ending with a line end, is still a list.
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto separator = [&](char c) { return c == ',' || c == ';' || space(c); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && space(text[at])) {
            ++at;
        }
    };
    // A number from `at`, or false with the error; past the last row it stops counting.
    const auto number = [&](std::uint64_t& value) {
        if (at >= text.size() || !digit(text[at])) {
            error = RowListNotNumberLine(text, at);
            return false;
        }
        value = 0;
        while (at < text.size() && digit(text[at])) {
            // Holding the value at 2^41 keeps a long run of digits from overflowing: the next step
            // is at most ten times that plus 9, well within 64 bits. The digits are still consumed
            // to the end of the number.
            value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text[at] - '0'),
                                            std::uint64_t{1} << 41);
            ++at;
        }
        if (value >= count) {
            // The second argument says that the value reached the cap, in which case it may no
            // longer be the number that was typed.
            error = RowListPastEndLine(value, value >= (std::uint64_t{1} << 41), count);
            return false;
        }
        return true;
    };
    std::vector<bool> listed;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    while (at < text.size()) {
        if (separator(text[at])) {
            ++at;
            continue;
        }
        std::uint64_t first = 0;
        if (!number(first)) {
            return false;
        }
        // A single number is a range of one row. Spaces are skipped before looking for the '-', so
        // "1 - 3" is a range while "1 3" is two numbers. In "1-2-3" the second '-' is neither a
        // separator nor a digit and is reported as an error.
        std::uint64_t last = first;
        skipSpaces();
        if (at < text.size() && text[at] == '-') {
            ++at;
            skipSpaces();
            if (!number(last)) {
                return false;
            }
            if (last < first) {
                error = RowListBackwardsLine(first, last);
                return false;
            }
        }
        ranges.emplace_back(first, last);
    }
    std::sort(ranges.begin(), ranges.end());
    rows.clear();
    // `next` is the first row not yet written, which removes overlaps. For 1-4, 2-3 and 3-6 the
    // first writes 1 to 4 and sets it to 5, the second writes nothing, and the third writes 5 and
    // 6.
    std::uint64_t next = 0;
    for (const auto& [first, last] : ranges) {
        for (std::uint64_t row = std::max(first, next); row <= last; ++row) {
            rows.push_back(static_cast<std::uint32_t>(row));
        }
        // The maximum matters for a range that lies inside an earlier one: after 1-4, the range
        // 2-3 must not bring `next` back to 4, or row 4 would be written twice.
        next = std::max(next, last + 1);
    }
    return true;
}

// Gives the first clash in the order of the minterms as listed. A row past the end of `dontCare`
// is no clash, so an empty don't-care list gives no result.
std::optional<std::uint32_t> MintermThatIsDontCare(const std::vector<std::uint32_t>& minterms,
                                                   const std::vector<bool>& dontCare) {
    for (std::uint32_t row : minterms) {
        if (row < dontCare.size() && dontCare[row]) {
            return row;
        }
    }
    return std::nullopt;
}

// Evaluates the expression as MakeForms does and takes its column: the rows where it is 1 become
// the don't-cares. `column` is assigned only on success, and each failure leaves its reason in
// `error`.
bool DontCaresWhere(std::string_view expression, std::string_view variables,
                    std::vector<bool>& column, std::string& error) {
    TFormsOptions options;
    // Only the column is taken from the report, so the forms switched off here would be work
    // thrown away.
    options.Wanted = {false, false, false, false, false, false};
    TFormsReport report = MakeForms(expression, variables, options);
    if (report.End != TFormsEnd::Complete) {
        error = DontCaresLine(report.Line);
        return false;
    }
    if (report.Expressions.size() != 1) {
        error = DontCaresOneExpressionLine();
        return false;
    }
    // A report can be complete while its column is not usable, because of a value other than 0 and
    // 1 or of variables that cannot be named. Without this test an empty column would be handed on
    // as the don't-cares.
    if (!report.Expressions[0].Missing.empty()) {
        error = DontCaresLine(report.Expressions[0].Missing);
        return false;
    }
    column = std::move(report.Expressions[0].Column);
    return true;
}

// Writes what FinishForms stored and computes no forms, so `wanted` should ask for nothing that
// was not asked for when the forms were made: such a form would show as an empty text after its
// label.
std::vector<std::string> DescribeForms(const TExpressionForms& forms, bool sizes,
                                       const TFormsWanted& wanted) {
    std::vector<std::string> lines;
    if (!forms.FromMinterms) {
        lines.push_back(ExpressionLabel + forms.Expression);
    }
    if (!forms.Missing.empty()) {
        lines.push_back(forms.Missing);
        return lines;
    }
    if (wanted.Minterms) {
        lines.push_back(MintermsLabel + NumberList(forms.Minterms));
    }
    if (wanted.Maxterms) {
        lines.push_back(MaxtermsLabel + NumberList(forms.Maxterms));
    }
    // Shown whenever there are any, whatever `wanted` says, since the other forms cannot be read
    // rightly without knowing which rows were left open.
    if (!forms.DontCares.empty()) {
        lines.push_back(DontCaresLabel + NumberList(forms.DontCares));
    }
    if (wanted.Sum) {
        lines.push_back(CanonicalSumLabel + forms.Sum);
    }
    if (wanted.Product) {
        lines.push_back(CanonicalProductLabel + forms.Product);
    }
    const std::size_t n =
        forms.Column.empty() ? 0 : static_cast<std::size_t>(std::countr_zero(forms.Column.size()));
    const auto minimal = [&](bool proven, bool product, const std::vector<TCube>& terms,
                             const std::string& form) {
        std::string size;
        if (sizes) {
            std::size_t literals = 0;
            for (const TCube& term : terms) {
                literals += CubeLiterals(term, n);
            }
            size = FormSize(terms.size(), literals, product);
        }
        lines.push_back(MinimalFormLabel(proven, product, size) + form);
    };
    const auto proof = [&](const TMinimalProof& shown, bool product,
                           const std::vector<TCube>& terms) {
        std::size_t literals = 0;
        for (const TCube& term : terms) {
            literals += CubeLiterals(term, n);
        }
        lines.push_back(MinimalProofLabel(product) +
                        (shown.Kind == TProofKind::Rows
                             ? RowsProofLine(shown.Rows, literals, product)
                         : shown.Kind == TProofKind::Search ? SearchProofLine(shown.Nodes)
                                                            : NoProofLine()));
    };
    const auto every = [&](TMinimalSetEnd end, std::uint64_t count,
                           const std::vector<std::string>& texts, bool product) {
        // In these two cases nothing was counted, so Count and the texts are not used. The line is
        // given both n and the limit on variables.
        if (end == TMinimalSetEnd::NotProven || end == TMinimalSetEnd::TooManyVariables) {
            lines.push_back(MinimalNotCountedLine(product, n, AllMinimalVariableLimit));
            return;
        }
        // Any end other than a full count is shown as a lower bound.
        const bool cut = end != TMinimalSetEnd::Counted;
        const std::string head = MinimalCountLine(count, cut, texts.size(), product);
        // A sole minimal form goes on the same line as its heading. With a cut count of 1 there
        // may be others, so that case takes the list below, one indented form to a line.
        if (count == 1 && !cut && texts.size() == 1) {
            lines.push_back(head + texts[0]);
            return;
        }
        lines.push_back(head);
        for (const std::string& text : texts) {
            lines.push_back("  " + text);
        }
    };
    if (wanted.Minimal) {
        minimal(forms.Proven, false, forms.MinimalProducts, forms.Minimal);
    }
    if (wanted.Proof) {
        proof(forms.Proof, false, forms.MinimalProducts);
    }
    if (wanted.AllMinimal) {
        every(forms.AllMinimalEnd, forms.MinimalCount, forms.AllMinimal, false);
    }
    if (wanted.MinimalProduct) {
        minimal(forms.ProvenProduct, true, forms.MinimalProductSums, forms.MinimalProduct);
    }
    if (wanted.ProofProduct) {
        proof(forms.ProofProduct, true, forms.MinimalProductSums);
    }
    if (wanted.AllMinimalProduct) {
        every(forms.AllMinimalProductEnd, forms.MinimalProductCount, forms.AllMinimalProduct, true);
    }
    return lines;
}

} // namespace Analizator
