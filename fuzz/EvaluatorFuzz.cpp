// libFuzzer target: the fast evaluator against the literal rules on arbitrary bytes.
#include "Evaluator.h"
#include "RuleEvaluator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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
    return 0;
}
