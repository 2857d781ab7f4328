// "Is my answer right?": each ';'-separated part of an expression after the first held against
// the first, row by row, and, where a part is written as a sum of products or a product of
// sums, against the fewest products (sums) and literals that the first part's function needs.
#pragma once

#include "analysis/NormalForms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// How a part's text, as typed, reads as a form.
enum class TAnswerForm { Other, SumOfProducts, ProductOfSums };

struct TAnswerShape {
    TAnswerForm Form = TAnswerForm::Other;
    // Its products (sums) and its literals, each occurrence counted: "aab" is one product of
    // three literals.
    std::size_t Terms = 0;
    std::size_t Literals = 0;
};

// How `text` (Windows-1250, as typed) reads over `variables`, by the evaluator's rules, where
// each reading below gives, on every row, exactly the value of the form it names: the digits
// put in for the variables are folded by the negation stages, then the juxtaposition and '*'
// stages, which are AND whatever the order, then '+', which is OR; a group of literals joined
// by '+' in parentheses is reduced alone first. A literal is a character of `variables`,
// alone or after one '~'. A product is one or more literals, each next to the one before or
// joined to it by one '*'.
// - SumOfProducts: one or more products joined by '+'; or the whole text "0" (no products)
//   or "1" (one product without literals).
// - ProductOfSums: one or more sums, each next to the one before or joined to it by one '*',
//   where a sum is a literal, or '(' then one or more literals joined by '+' then ')'; or one
//   sum of literals joined by '+' without parentheses; or the whole text "1" (no sums) or
//   "0" (one sum without literals).
// A text that reads both ways (one product, one sum) is SumOfProducts. Anything else, spaces,
// '~~', constants among literals, nested or other parentheses included, is Other, even where
// its values are those of some form; so is every text where `variables` are not distinct ASCII
// letters (FormsCanNameVariables).
TAnswerShape ReadAnswerShape(std::string_view text, std::string_view variables);

// What is known of a part's size against the fewest its form can have.
enum class TMinimality {
    // Not a sum of products or product of sums equal to the first part, or no column.
    NotJudged,
    // As few products (sums) as the proven minimum, and as few literals.
    Minimal,
    // More than a form that was found: more products (sums), or as many and more literals.
    NotMinimal,
    // No more than the form found, which is not proven minimal.
    Unproven,
};

// One part after the first, held against the first.
struct TPartComparison {
    // Its number, counted from 1 as the parts stand: 2 for the second.
    std::size_t Part = 0;
    // The part, as the formats head its column.
    std::string Expression;
    // Whether both columns hold 0 and 1 alone, so that they were held against each other.
    bool Compared = false;
    // Every row (numbered as the table numbers them) where the two differ, leaving out the
    // don't-care rows; Equivalent when there is none.
    std::vector<std::uint32_t> Rows;
    bool Equivalent = false;
    // The first part's value on Rows.front(); the part's is the other one.
    bool FirstValue = false;
    TAnswerShape Shape;
    TMinimality Minimality = TMinimality::NotJudged;
    // The size of the form found for the first part's function, when judged.
    std::size_t FewestTerms = 0;
    std::size_t FewestLiterals = 0;
    // The sentence that says all this, Windows-1250.
    std::string Line;
};

enum class TComparisonEnd { Complete, Faulty, OnePart, TooLarge, Cancelled, OutOfMemory };

struct TComparison {
    TComparisonEnd End = TComparisonEnd::Complete;
    // Unless Complete, the one line that says why there is no comparison, Windows-1250.
    std::string Line;
    // When Complete, one per part after the first, in order.
    std::vector<TPartComparison> Parts;
};

// Holds every ';'-separated part of `expression` (split as the formats split the columns)
// after the first against the first, over `variables` (the variable list as the run used it),
// their columns made as MakeForms makes them: the rows where `options.DontCare` is set are
// not counted as differences. Where a part equals the first and reads as a sum of products
// (product of sums), its size is held against the first part's minimal sum of products (of
// its complement's, for the product), with the same don't-cares, made once with
// `options.Minimize` (options.Wanted is not used). Refused as MakeForms refuses (a faulty
// expression with its line; too large a table), and OnePart for an expression without ';'.
// A part whose column, or the first's, holds anything but 0 and 1 is not compared, and its
// line names the first such row and value. Nothing is thrown.
TComparison CompareExpressions(std::string_view expression, std::string_view variables,
                               const TFormsOptions& options = {});

} // namespace Analizator
