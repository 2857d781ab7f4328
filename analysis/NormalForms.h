// The way back from a truth table to formulas: for each ';'-separated expression of a run its
// minterms and maxterms, its canonical forms and its minimal form, written in this tool's own
// syntax, so that each one typed back over the same variable list gives the same column.
#pragma once

#include "Minimal.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most variables of a run whose columns are held: 2^20 rows.
inline constexpr std::size_t FormsVariableLimit = 20;
// The most values of all columns together; an expression counts at least 256.
inline constexpr std::uint64_t FormsCellLimit = std::uint64_t{1} << 24;
// The most bytes that the canonical forms of all expressions may take together.
inline constexpr std::uint64_t FormsTextLimit = std::uint64_t{256} << 20;

// The forms of one expression column. Texts are Windows-1250, as the table's.
struct TExpressionForms {
    // The ';'-separated part of the expression that heads the column.
    std::string Expression;
    // Empty when the forms are there; otherwise the reason there are none, in Polish.
    std::string Missing;
    // Row r's value (the row numbered as the table counts it, the first variable the least
    // significant digit), and the rows where it is 1 and where it is 0, in order.
    std::vector<bool> Column;
    std::vector<std::uint32_t> Minterms;
    std::vector<std::uint32_t> Maxterms;
    // The canonical sum of products, the canonical product of sums and the minimal sum of
    // products, as expressions over the run's variables.
    std::string Sum;
    std::string Product;
    std::string Minimal;
    std::vector<TCube> MinimalProducts;
    // Whether Minimal is proven to have the fewest products, then the fewest literals.
    bool Proven = false;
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
    // For each expression's minimal form (its Cancel is this one's).
    TMinimizeOptions Minimize;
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

// The lines that show the forms, each with its Polish label, in Windows-1250: the expression,
// the minterms, the maxterms, the two canonical forms and the minimal one (labelled as not
// proven minimal where it is not); or the expression and why it has no forms.
std::vector<std::string> DescribeForms(const TExpressionForms& forms);
