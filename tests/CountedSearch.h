// The minimiser's options for tests that expect a proof: bounded by steps alone, far more than
// any function they use needs, so that a result never hangs on the machine's load.
#pragma once

#include "analysis/Minimal.h"

#include <chrono>

inline Analizator::TMinimizeOptions CountedSearch() {
    Analizator::TMinimizeOptions options;
    options.ExactTime = std::chrono::milliseconds::max();
    options.ExactSteps = 10'000'000;
    return options;
}
