// libFuzzer target: the fast evaluator, its linked evaluation, and the compiled program where
// the text compiles, against the literal rules on arbitrary bytes.
#include "analysis/CompiledTable.h"
#include "analysis/Evaluator.h"
#include "analysis/RuleEvaluator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace Analizator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The literal rules rescan the text after every rewrite; keep them quick.
    if (size > 4096) {
        return -1;
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string expected = EvaluateExpressionByRules(text);
    std::string got = EvaluateExpression(text);
    if (got != expected) {
        std::fprintf(stderr, "difference: rules \"%s\", fast \"%s\"\n", expected.c_str(),
                     got.c_str());
        std::abort();
    }
    // Short texts never reach the linked evaluation by themselves.
    got = EvaluateLinked(text);
    if (got != expected) {
        std::fprintf(stderr, "difference: rules \"%s\", linked \"%s\"\n", expected.c_str(),
                     got.c_str());
        std::abort();
    }
    // A text without variables is one row: what its program leaves must be the result.
    if (std::optional<TCompiledTable> compiled = TCompiledTable::Compile(text, "")) {
        std::vector<std::uint64_t> words(compiled->ScratchWords(1));
        compiled->Evaluate(0, 0, words.data(), nullptr);
        std::string result(compiled->ResultWidth(), ' ');
        compiled->WriteResult(words.data(), 1, 0, result.data());
        if (result != expected) {
            std::fprintf(stderr, "difference: rules \"%s\", compiled \"%s\"\n", expected.c_str(),
                         result.c_str());
            std::abort();
        }
    }
    return 0;
}
