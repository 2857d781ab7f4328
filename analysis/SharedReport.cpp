/*
 * Decides whether the expressions of a forms report get a shared sum, has it made, and turns the
 * result into lines of text. MakeSharedReport leaves either a reason in Missing or a usable Sum.
 * SharedReportLines tests Shown, then Missing, and reads Sum only when both let it through.
 */
#include "analysis/SharedReport.h"

#include "analysis/Texts.h"

namespace Analizator {

TSharedReport MakeSharedReport(const TFormsReport& report, std::size_t variableCount,
                               const std::vector<bool>& dontCare, bool wanted, bool alone,
                               const TMinimizeOptions& minimize) {
    TSharedReport shared;
    const std::size_t parts = report.Expressions.size();
    // With one expression, `alone` still shows the section, but it then holds only the one-part
    // line and no sum.
    shared.Shown = wanted && (parts >= 2 || alone);
    if (!shared.Shown) {
        return shared;
    }
    if (parts < 2) {
        shared.Missing = SharedOnePartLine();
        return shared;
    }
    // One expression without its forms stops the whole sum; the line names the first such, counted
    // from 1.
    for (std::size_t i = 0; i < parts; ++i) {
        if (!report.Expressions[i].Missing.empty()) {
            shared.Missing = SharedMissingLine(i + 1);
            return shared;
        }
    }
    if (parts > SharedOutputLimit) {
        shared.Missing = TooManySharedOutputsLine(parts, SharedOutputLimit);
        return shared;
    }
    std::vector<TSharedOutput> outputs;
    for (const TExpressionForms& forms : report.Expressions) {
        outputs.push_back({forms.Column, dontCare});
    }
    shared.Sum = MinimizeShared(variableCount, outputs, minimize);
    if (shared.Sum.End == TSharedEnd::TooLarge || shared.Sum.End == TSharedEnd::Cancelled) {
        // A cancelled run comes back with Line empty, so its text is supplied here.
        shared.Missing = shared.Sum.Line.empty() ? FormsCancelledLine() : shared.Sum.Line;
    }
    return shared;
}

// `part` counts from 0 and must be below sum.Outputs.size(); an output with no products gives an
// empty list.
std::vector<TCube> SharedPartProducts(const TSharedSum& sum, std::size_t part) {
    std::vector<TCube> terms;
    for (std::uint32_t p : sum.Outputs[part]) {
        terms.push_back(sum.Products[p]);
    }
    return terms;
}

std::vector<std::string> SharedReportLines(const TSharedReport& shared, std::string_view variables,
                                           bool products) {
    std::vector<std::string> lines;
    if (!shared.Shown) {
        return lines;
    }
    if (!shared.Missing.empty()) {
        lines.push_back(shared.Missing);
        return lines;
    }
    const TSharedSum& sum = shared.Sum;
    lines.push_back(SharedFormLabel(sum.End == TSharedEnd::Proven,
                                    FormSize(sum.Products.size(), sum.Literals, false)));
    for (std::size_t i = 0; i < sum.Outputs.size(); ++i) {
        lines.push_back(SharedPartLabel(i + 1) +
                        SumOfProducts(variables, SharedPartProducts(sum, i)));
    }
    if (products) {
        // Turns Outputs round: with lists {0, 1} and {1}, product 0 feeds part 1 and product 1
        // feeds parts 1 and 2, in ascending order.
        std::vector<std::vector<std::uint32_t>> feeds(sum.Products.size());
        for (std::size_t i = 0; i < sum.Outputs.size(); ++i) {
            for (std::uint32_t p : sum.Outputs[i]) {
                feeds[p].push_back(static_cast<std::uint32_t>(i + 1));
            }
        }
        for (std::size_t p = 0; p < sum.Products.size(); ++p) {
            lines.push_back(
                SharedProductLine(SumOfProducts(variables, {sum.Products[p]}), feeds[p]));
        }
    }
    return lines;
}

} // namespace Analizator
