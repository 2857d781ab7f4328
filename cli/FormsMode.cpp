/*
 * Makes the normal, minimal and shared forms a call asks for and writes them as labelled lines or
 * one JSON object. WriteForms leads: FormsOfInput reads the row lists and returns either a report
 * or an exit status whose message is already on standard error, FormsEndStatus turns an unfinished
 * report into a status, and MakeSharedReport adds the form common to the expressions. FormsText
 * then lays everything out, using FormsJsonEntry for JSON, and WriteWhole writes it. The
 * explanation mode also relies on FormsOfInput, FormsEndStatus and WriteWhole, so a change to them
 * reaches both modes.
 */
#include "cli/Modes.h"

#include "analysis/Encoding.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/Minimal.h"
#include "analysis/NormalForms.h"
#include "analysis/SharedForms.h"
#include "analysis/SharedReport.h"
#include "analysis/Texts.h"

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace Analizator;

namespace {

// Whether anything is asked for of each part, besides the shared form of them all.
bool AnyPartForm(const TFormsWanted& wanted) {
    // A new form made for single expressions has to be joined here: otherwise, asked for by
    // itself, it would print nothing in plain text, and WriteForms would tell MakeSharedReport
    // that the shared form stands alone.
    return wanted.Minterms || wanted.Maxterms || wanted.Sum || wanted.Product || wanted.Minimal ||
           wanted.MinimalProduct || wanted.Proof || wanted.ProofProduct || wanted.AllMinimal ||
           wanted.AllMinimalProduct;
}

// The forms of every expression of the report, those asked for: each expression's lines
// with their labels and a blank line between expressions, then the shared form where it is
// shown; or one JSON object.
std::string FormsText(const TFormsReport& report, const std::string& variables, bool json,
                      const TFormsWanted& wanted, const TSharedReport& shared = {}) {
    const TUtf8Encoder encoder;
    auto utf8 = [&](std::string_view text) {
        std::string out;
        encoder.Append(out, text);
        return out;
    };
    std::string out;
    const bool parts = AnyPartForm(wanted);
    if (!json) {
        for (const TExpressionForms& forms : report.Expressions) {
            // The answer is the same for the whole loop, so the first pass leaves it and no
            // expression is printed. JSON doesn't make this test: its entries are written even
            // when just the shared form is wanted.
            if (!parts) {
                break;
            }
            if (!out.empty()) {
                out += '\n';
            }
            for (const std::string& line : DescribeForms(forms, false, wanted)) {
                out += utf8(line) + '\n';
            }
        }
        if (shared.Shown) {
            // Testing the text built so far, not a count, keeps a blank line from opening the
            // output when the shared form is all there is.
            if (!out.empty()) {
                out += '\n';
            }
            for (const std::string& line : SharedReportLines(shared, variables)) {
                out += utf8(line) + '\n';
            }
        }
        return out;
    }
    out = "{\"variables\":[";
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += JsonString(utf8(variables.substr(i, 1)));
    }
    // The variable array is still open here, so this return closes it before giving null and the
    // reason. WriteForms gets here for a table that is too large; its later call always has a
    // Complete report.
    if (report.End != TFormsEnd::Complete) {
        return out + "],\"forms\":null,\"reason\":" + JsonString(utf8(report.Line)) + "}\n";
    }
    out += "],\"expressions\":[";
    for (std::size_t i = 0; i < report.Expressions.size(); ++i) {
        out += i > 0 ? ",\n" : "\n";
        out += FormsJsonEntry(report.Expressions[i], variables.size(), wanted);
    }
    out += "\n]";
    if (shared.Shown) {
        out += ",\"shared\":";
        // A shared form that was wanted but couldn't be made is null with its reason, while one
        // that isn't shown has no "shared" field at all.
        if (!shared.Missing.empty()) {
            out += "null,\"shared_reason\":" + JsonString(utf8(shared.Missing));
        } else {
            const TSharedSum& sum = shared.Sum;
            out += "{\"products\":[";
            for (std::size_t p = 0; p < sum.Products.size(); ++p) {
                if (p > 0) {
                    out += ',';
                }
                // Passing a list of one product makes SumOfProducts return the text of that
                // product by itself.
                out += JsonString(SumOfProducts(variables, {sum.Products[p]}));
            }
            out += "],\"outputs\":[";
            // An output becomes its own array of numbers, written as stored: outputs {0,2} and {1}
            // give [[0,2],[1]], and an empty one gives [].
            for (std::size_t i = 0; i < sum.Outputs.size(); ++i) {
                out += i > 0 ? ",[" : "[";
                for (std::size_t p = 0; p < sum.Outputs[i].size(); ++p) {
                    if (p > 0) {
                        out += ',';
                    }
                    out += std::to_string(sum.Outputs[i][p]);
                }
                out += ']';
            }
            // Any end other than Proven gives false; the products and their counts are written all
            // the same.
            out += std::string("],\"proven\":") +
                   (sum.End == TSharedEnd::Proven ? "true" : "false") +
                   ",\"products_count\":" + std::to_string(sum.Products.size()) +
                   ",\"literals\":" + std::to_string(sum.Literals) + "}";
        }
    }
    return out + "}\n";
}

} // namespace

// Prints and returns the status in one step, so a caller can end with a single return.
TExitStatus RowsError(const std::string& error) {
    std::cerr << "analizator-cli: " << MessageText(error) << '\n';
    return TExitStatus::BadCall;
}

// In Windows-1250, as the row lists' lines quote what they find and count characters, not
// bytes.
std::optional<TExitStatus> ReadRows(const std::string& given, std::size_t variableCount,
                                    std::vector<std::uint32_t>& rows) {
    const std::optional<std::string> list = FromUtf8(given);
    if (!list) {
        // FromUtf8 has already printed the reason, so a message here would be a second one for the
        // same fault.
        return TExitStatus::BadCall;
    }
    std::string error;
    // The variable count goes along because it decides which row numbers exist. Callers use the
    // rows only when this function returns nothing.
    if (!ParseRowList(*list, variableCount, rows, error)) {
        return RowsError(error);
    }
    return std::nullopt;
}

// Joins the two ways of naming don't-care rows, a list and an expression, into one flag for a row
// of the table. With neither given the vector is left as it came, so FormsOfInput's stays empty,
// which stands for no don't-cares.
std::optional<TExitStatus> ReadDontCares(const TOptions& options, const std::string& variables,
                                         std::vector<bool>& dontCare) {
    if (!options.DontCares && !options.DontCaresWhere) {
        return std::nullopt;
    }
    // Three variables give 1 << 3 = 8 flags. The shift is done in std::size_t, so the number of
    // variables must be smaller than its width; FormsOfInput ensures a bound by calling this only
    // up to FormsVariableLimit.
    dontCare.assign(std::size_t{1} << variables.size(), false);
    if (options.DontCares) {
        std::vector<std::uint32_t> rows;
        if (std::optional<TExitStatus> fault =
                ReadRows(*options.DontCares, variables.size(), rows)) {
            return fault;
        }
        // Rows index the vector without a bounds check, so they must be below its size. A row
        // listed twice is merely set twice.
        for (std::uint32_t row : rows) {
            dontCare[row] = true;
        }
    }
    if (options.DontCaresWhere) {
        std::optional<std::string> where = FromUtf8(*options.DontCaresWhere);
        if (!where) {
            return TExitStatus::BadCall;
        }
        std::vector<bool> column;
        std::string error;
        if (!DontCaresWhere(*where, variables, column, error)) {
            return RowsError(error);
        }
        // The column is added to the listed rows and never clears one: row 1 from the list and
        // rows 1 and 3 from the expression leave 1 and 3 set. The column may not be longer than
        // the table.
        for (std::size_t row = 0; row < column.size(); ++row) {
            dontCare[row] = dontCare[row] || column[row];
        }
    }
    return std::nullopt;
}

// Builds the entry field by field in a fixed order, adding a form only if it is wanted. The
// expression and the reasons are converted to UTF-8 first, while the texts of the forms go to
// JsonString as they are.
std::string FormsJsonEntry(const TExpressionForms& forms, std::size_t variableCount,
                           const TFormsWanted& wanted) {
    const TUtf8Encoder encoder;
    auto utf8 = [&](std::string_view text) {
        std::string out;
        encoder.Append(out, text);
        return out;
    };
    auto numbers = [](const std::vector<std::uint32_t>& list) {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            out += std::to_string(list[i]);
        }
        return out + "]";
    };
    const std::size_t n = variableCount;
    // Adds up the literals of all terms, so terms of 2 and 3 literals give "5". The same count
    // serves the cubes of a product's sums.
    auto literals = [n](const std::vector<TCube>& terms) {
        std::size_t count = 0;
        for (const TCube& term : terms) {
            count += CubeLiterals(term, n);
        }
        return std::to_string(count);
    };
    std::string out =
        "{\"expression\":" +
        (forms.FromMinterms ? std::string("null") : JsonString(utf8(forms.Expression)));
    // Has to come before the fields below: an expression without forms ends here with null and the
    // reason, whatever was wanted.
    if (!forms.Missing.empty()) {
        return out + ",\"forms\":null,\"reason\":" + JsonString(utf8(forms.Missing)) + "}";
    }
    if (wanted.Minterms) {
        out += ",\"minterms\":" + numbers(forms.Minterms);
    }
    if (wanted.Maxterms) {
        out += ",\"maxterms\":" + numbers(forms.Maxterms);
    }
    // Written without being asked for, since the forms can't be checked against the table without
    // knowing which rows were free; with none it is [].
    out += ",\"dont_cares\":" + numbers(forms.DontCares);
    if (wanted.Sum) {
        out += ",\"sum\":" + JsonString(forms.Sum);
    }
    if (wanted.Product) {
        out += ",\"product\":" + JsonString(forms.Product);
    }
    // {"kind":"rows","rows":[…]}, {"kind":"search","nodes":N} or null.
    auto proof = [&](const TMinimalProof& shown) -> std::string {
        // None leaves the switch for the null below, so a wanted proof that doesn't exist still
        // has its field.
        switch (shown.Kind) {
        case TProofKind::Rows:
            return "{\"kind\":\"rows\",\"rows\":" + numbers(shown.Rows) + "}";
        case TProofKind::Search:
            return "{\"kind\":\"search\",\"nodes\":" + std::to_string(shown.Nodes) + "}";
        case TProofKind::None:
            break;
        }
        return "null";
    };
    // The forms and their count, whether the count is whole, or nulls and why not.
    auto every = [&](std::string_view list, std::string_view count, TMinimalSetEnd end,
                     std::uint64_t found, const std::vector<std::string>& texts, bool product) {
        // The other field names are derived from the two given: "all_minimal" also yields
        // "all_minimal_reason", and "minimal_count" yields "minimal_count_exact".
        std::string fields = ",\"";
        fields.append(list).append("\":");
        // At these two ends there is no count to give, so both list and count are null and a
        // reason takes the place of the "_exact" field.
        if (end == TMinimalSetEnd::NotProven || end == TMinimalSetEnd::TooManyVariables) {
            return fields + "null,\"" + std::string(count) + "\":null,\"" + std::string(list) +
                   "_reason\":" +
                   JsonString(utf8(MinimalNotCountedLine(product, n, AllMinimalVariableLimit)));
        }
        fields += '[';
        for (std::size_t t = 0; t < texts.size(); ++t) {
            if (t > 0) {
                fields += ',';
            }
            fields += JsonString(texts[t]);
        }
        // The count comes from the value found and not from the length of the list, so a reader
        // shouldn't count the texts instead. It is marked exact for the end Counted alone.
        return fields + "],\"" + std::string(count) + "\":" + std::to_string(found) + ",\"" +
               std::string(count) +
               "_exact\":" + (end == TMinimalSetEnd::Counted ? "true" : "false");
    };
    // The form is written whether or not it was proven minimal; "proven" tells the two apart.
    if (wanted.Minimal) {
        out += ",\"minimal\":" + JsonString(forms.Minimal) +
               ",\"proven\":" + (forms.Proven ? "true" : "false") +
               ",\"minimal_products\":" + std::to_string(forms.MinimalProducts.size()) +
               ",\"minimal_literals\":" + literals(forms.MinimalProducts);
    }
    if (wanted.Proof) {
        out += ",\"proof\":" + proof(forms.Proof);
    }
    if (wanted.AllMinimal) {
        out += every("all_minimal", "minimal_count", forms.AllMinimalEnd, forms.MinimalCount,
                     forms.AllMinimal, false);
    }
    // Sum and product share one object, so the product's fields need names of their own, such as
    // "proven_product" beside "proven".
    if (wanted.MinimalProduct) {
        out += ",\"minimal_product\":" + JsonString(forms.MinimalProduct) +
               ",\"proven_product\":" + (forms.ProvenProduct ? "true" : "false") +
               ",\"minimal_product_sums\":" + std::to_string(forms.MinimalProductSums.size()) +
               ",\"minimal_product_literals\":" + literals(forms.MinimalProductSums);
    }
    if (wanted.ProofProduct) {
        out += ",\"proof_product\":" + proof(forms.ProofProduct);
    }
    if (wanted.AllMinimalProduct) {
        out += every("all_minimal_product", "minimal_product_count", forms.AllMinimalProductEnd,
                     forms.MinimalProductCount, forms.AllMinimalProduct, true);
    }
    return out + "}";
}

// The order matters: the file, if one was named, is opened before the write, and Commit is reached
// only after a write that succeeded. A failure at any step skips the rest and is reported once.
TExitStatus WriteWhole(const std::string& text, const TOptions& options, TOutput& output) {
    if ((options.OutputPath && !output.OpenFile(*options.OutputPath)) || !output.Write(text) ||
        !output.Commit()) {
        ReportWriteFailure(output, options.OutputPath);
        return TExitStatus::WriteError;
    }
    return TExitStatus::Success;
}

// An empty result means the caller may go on with the report; otherwise the message has been
// printed and the status is final.
std::optional<TExitStatus> FormsEndStatus(const TFormsReport& report) {
    switch (report.End) {
    case TFormsEnd::Complete:
        return std::nullopt;
    case TFormsEnd::Faulty:
        // A faulty expression is reported without the program's name in front, just as
        // WriteExplanation reports one.
        std::cerr << MessageText(report.Line) << '\n';
        return TExitStatus::FaultyExpression;
    case TFormsEnd::OutOfMemory:
        std::cerr << "analizator-cli: " << MessageText(report.Line) << '\n';
        return TExitStatus::OutOfMemory;
    // Both ends share the message and BadCall after the switch. Naming them instead of using
    // default lets a compiler warn when a new end has no case.
    case TFormsEnd::TooLarge:
    case TFormsEnd::Cancelled:
        break;
    }
    std::cerr << "analizator-cli: " << MessageText(report.Line) << '\n';
    return TExitStatus::BadCall;
}

// Makes the report from a list of minterms if one was given, otherwise from the expression. A
// caller that needs the don't-care flags later passes a pointer for them; a null pointer means
// they aren't wanted.
std::variant<TFormsReport, TExitStatus> FormsOfInput(const TRunInput& input,
                                                     const TOptions& options,
                                                     const TFormsWanted& wanted,
                                                     std::vector<bool>* dontCare) {
    const std::string list =
        input.Variables ? *input.Variables : ExtractVariables(input.Expression);
    TFormsOptions formsOptions;
    formsOptions.Wanted = wanted;
    // A list of rows is read only for a table that forms are made for.
    const bool readable = list.size() <= FormsVariableLimit;
    // Beyond the limit the flags stay empty and the row lists unread, which also avoids sizing a
    // vector by a huge power of two. The call still goes on to make a report, whose End tells the
    // outcome.
    if (readable) {
        if (std::optional<TExitStatus> fault =
                ReadDontCares(options, list, formsOptions.DontCare)) {
            return *fault;
        }
    }
    // Copied and not moved, because the same flags are still needed below for the minterm check
    // and for making the forms.
    if (dontCare != nullptr) {
        *dontCare = formsOptions.DontCare;
    }
    if (options.Minterms) {
        std::vector<std::uint32_t> rows;
        if (readable) {
            if (std::optional<TExitStatus> fault = ReadRows(*options.Minterms, list.size(), rows)) {
                return *fault;
            }
            // Given as 1 and as either, a row's value would be left out unsaid.
            if (const std::optional<std::uint32_t> both =
                    MintermThatIsDontCare(rows, formsOptions.DontCare)) {
                return RowsError(MintermAndDontCareLine(*both));
            }
        }
        // For an unreadable size the rows are passed on empty, so they say nothing about what the
        // caller listed.
        return MakeFormsOfMinterms(list, rows, formsOptions);
    }
    return MakeForms(input.Expression, list, formsOptions);
}

TExitStatus WriteForms(const TRunInput& input, const TOptions& options, TOutput& output) {
    const std::string list =
        input.Variables ? *input.Variables : ExtractVariables(input.Expression);
    const bool json = options.Format == TTableFormat::Json;
    std::vector<bool> dontCare;
    std::variant<TFormsReport, TExitStatus> made =
        FormsOfInput(input, options, options.Wanted, &dontCare);
    if (const TExitStatus* status = std::get_if<TExitStatus>(&made)) {
        return *status;
    }
    const TFormsReport& report = std::get<TFormsReport>(made);
    // As JSON the refusal of too large a table is an object too, for a reader that waits for
    // one, where the forms would have gone.
    if (report.End == TFormsEnd::TooLarge && json) {
        // The object is written first and the run still ends with the status from FormsEndStatus
        // below, so the output holds JSON and standard error the message. If the writing itself
        // fails, that status wins.
        if (const TExitStatus written =
                WriteWhole(FormsText(report, list, true, options.Wanted), options, output);
            written != TExitStatus::Success) {
            return written;
        }
    }
    if (const std::optional<TExitStatus> status = FormsEndStatus(report)) {
        return *status;
    }
    const bool alone = !AnyPartForm(options.Wanted);
    // Minimize is taken from default options because FormsOfInput sets only Wanted and DontCare in
    // its own, so the shared form is made with the same settings as the others.
    const TSharedReport shared = MakeSharedReport(report, list.size(), dontCare, options.Shared,
                                                  alone, TFormsOptions{}.Minimize);
    return WriteWhole(FormsText(report, list, json, options.Wanted, shared), options, output);
}
