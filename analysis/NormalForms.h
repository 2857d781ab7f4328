// The way back from a truth table to formulas: for each ';'-separated expression of a run (or
// for a column given by its minterms) its minterms and maxterms, its canonical forms and its
// minimal sum of products and product of sums, written in this tool's own syntax, so that
// each one typed back over the same variable list gives the same column on every row that is
// not a don't-care.
#pragma once

#include "analysis/Minimal.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The most variables of a run whose columns are held: 2^20 rows.
inline constexpr std::size_t FormsVariableLimit = 20;
// The most values of all columns together; an expression counts at least
// FormsLeastCellsPerColumn, for what each column holds besides its values.
inline constexpr std::uint64_t FormsCellLimit = std::uint64_t{1} << 24;
inline constexpr std::uint64_t FormsLeastCellsPerColumn = 256;
// The most bytes that the canonical forms of all expressions may take together.
inline constexpr std::uint64_t FormsTextLimit = std::uint64_t{256} << 20;

// The forms of one expression column. Texts are Windows-1250, as the table's.
struct TExpressionForms {
    // The ';'-separated part of the expression that heads the column.
    std::string Expression;
    // Empty when the forms are there; otherwise the reason there are none, in Polish.
    std::string Missing;
    // Row r's value (the row numbered as the table counts it, the first variable the least
    // significant digit); the rows where it is 1 and where it is 0, in order, leaving out the
    // don't-care rows; and those, in order.
    std::vector<bool> Column;
    std::vector<std::uint32_t> Minterms;
    std::vector<std::uint32_t> Maxterms;
    std::vector<std::uint32_t> DontCares;
    // The canonical sum of products, the canonical product of sums, the minimal sum of
    // products and the minimal product of sums, as expressions over the run's variables;
    // those not asked for (TFormsOptions::Wanted) are empty.
    std::string Sum;
    std::string Product;
    std::string Minimal;
    std::vector<TCube> MinimalProducts;
    std::string MinimalProduct;
    // The sums of MinimalProduct, each as the product of the complement that it negates: its
    // rows are the rows where the sum is 0.
    std::vector<TCube> MinimalProductSums;
    // Whether Minimal and MinimalProduct are proven to have the fewest products (sums), then
    // the fewest literals, and what proves it (the rows of ProofProduct are rows of 0).
    bool Proven = false;
    bool ProvenProduct = false;
    TMinimalProof Proof;
    TMinimalProof ProofProduct;
    // Every minimal sum of products and product of sums, where asked for: how they were
    // counted, how many, and up to AllMinimalListed of them, Minimal (MinimalProduct) first.
    TMinimalSetEnd AllMinimalEnd = TMinimalSetEnd::Counted;
    std::uint64_t MinimalCount = 0;
    std::vector<std::string> AllMinimal;
    TMinimalSetEnd AllMinimalProductEnd = TMinimalSetEnd::Counted;
    std::uint64_t MinimalProductCount = 0;
    std::vector<std::string> AllMinimalProduct;
    // The forms were made from a column given by its minterms, not from an expression.
    bool FromMinterms = false;
};

// Which forms to make and show.
struct TFormsWanted {
    bool Minterms = true;
    bool Maxterms = true;
    bool Sum = true;
    bool Product = true;
    bool Minimal = true;
    bool MinimalProduct = true;
    // Shown only when asked for by name: what proves each minimal form, and every minimal
    // form with their count. Each makes its minimal form, shown or not.
    bool Proof = false;
    bool ProofProduct = false;
    bool AllMinimal = false;
    bool AllMinimalProduct = false;
};

enum class TFormsEnd { Complete, Faulty, TooLarge, Cancelled, OutOfMemory };

struct TFormsReport {
    TFormsEnd End = TFormsEnd::Complete;
    // Unless Complete, the one line that says why there are no forms, in Windows-1250.
    std::string Line;
    // When Complete, one per ';'-separated part of the expression, in order.
    std::vector<TExpressionForms> Expressions;
};

struct TFormsOptions {
    // Once set, the table and the search stop within milliseconds: the report is Cancelled.
    const std::atomic<bool>* Cancel = nullptr;
    // Threads for the table; 0 means one per core.
    unsigned Threads = 0;
    // For each expression's minimal forms (its Cancel is this one's).
    TMinimizeOptions Minimize;
    // The rows that every column may take either way (empty, or one value per row).
    std::vector<bool> DontCare;
    TFormsWanted Wanted;
};

// The forms of every ';'-separated part of `expression` over `variables` (the variable list
// as the run used it): the table is made as a run makes it, and each part's column is its
// cell in the rows as the table's formats split them (ResultCells). A faulty expression (check
// code 1 or 2) gives its error line; more than FormsVariableLimit variables, more values than
// FormsCellLimit, or canonical forms longer than FormsTextLimit are refused with a line naming
// the sizes. A column that holds anything but "0" and "1" has no forms, and Missing names its
// first other value; so has every column when the variables are not distinct ASCII letters,
// which a formula could not name. Nothing is thrown.
TFormsReport MakeForms(std::string_view expression, std::string_view variables,
                       const TFormsOptions& options = {});

// The forms of the column over `variables` that is 1 on the rows `minterms` (numbered as the
// table numbers its rows, each below 2^variables) and 0 elsewhere, as one expression with
// FromMinterms set; refused as MakeForms refuses. Nothing is thrown.
TFormsReport MakeFormsOfMinterms(std::string_view variables,
                                 const std::vector<std::uint32_t>& minterms,
                                 const TFormsOptions& options = {});

// Reads a list of row numbers as a person types it ("2, 7, 12-15": numbers and ranges,
// separated by commas, semicolons, spaces, tabs or line ends, as a pasted column of numbers
// has them) for a table of 2^variableCount rows: the rows
// in order, each once. False with `error` (Polish, Windows-1250) naming what is wrong: a
// character that is no digit, a range that runs backwards, a row past the last one.
bool ParseRowList(std::string_view text, std::size_t variableCount,
                  std::vector<std::uint32_t>& rows, std::string& error);

// The first of `minterms` that `dontCare` (empty, or one value per row) marks, or none.
std::optional<std::uint32_t> MintermThatIsDontCare(const std::vector<std::uint32_t>& minterms,
                                                   const std::vector<bool>& dontCare);

// The rows where `expression` gives 1 over `variables`, as a column for
// TFormsOptions::DontCare. False with `error` (Windows-1250) when the expression is faulty,
// has more than one part, or gives anything but 0 and 1 on some row.
bool DontCaresWhere(std::string_view expression, std::string_view variables,
                    std::vector<bool>& column, std::string& error);

// Whether every variable is an ASCII letter, each once: then formulas can name them.
bool FormsCanNameVariables(std::string_view variables);

// The canonical sum of products: one product per minterm, of every variable, plain where the
// row has 1 and negated ("~a") where it has 0, joined by juxtaposition, the products by '+'.
// "0" without minterms; "1" for the one minterm over no variables.
std::string CanonicalSum(std::string_view variables, const std::vector<std::uint32_t>& minterms);

// The canonical product of sums: one sum per maxterm, of every variable, plain where the row
// has 0 and negated where it has 1, joined by '+', the sums side by side, each in parentheses
// when there are several and they have several literals. "1" without maxterms; "0" for the
// one maxterm over no variables.
std::string CanonicalProduct(std::string_view variables,
                             const std::vector<std::uint32_t>& maxterms);

// The products as a sum of products over the variables, in the order given: "0" without
// products, "1" for a product without literals.
std::string SumOfProducts(std::string_view variables, const std::vector<TCube>& products);

// The product of sums whose sums are the negations of the products of the complement given:
// each product's literals negated and joined by '+', the sums side by side, each in
// parentheses when there are several and it has several literals. "1" without products, "0"
// for a product without literals.
std::string ProductOfSums(std::string_view variables, const std::vector<TCube>& complement);

// The lines that show the forms, each with its Polish label, in Windows-1250: the expression
// (unless made from minterms), the minterms, the maxterms, the don't-care rows if any, the two
// canonical forms and the two minimal ones (labelled as not proven minimal where they are
// not; with `sizes`, each with its FormSize), each minimal one followed by its proof and the
// list of every minimal form, those asked for in `wanted`; or the expression and why it has no
// forms. A listed form is a line of its own, indented by two spaces.
std::vector<std::string> DescribeForms(const TExpressionForms& forms, bool sizes = false,
                                       const TFormsWanted& wanted = {});

} // namespace Analizator
