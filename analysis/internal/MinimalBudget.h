// What the minimiser's search may spend: the cancel flag, the deadline, the steps and the
// memory, and how a phase that spends them ends. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/Minimal.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace Analizator::Minimizer {

// How a phase that spends the budget ended.
enum class TPhaseEnd { Done, OverBudget, Cancelled };

// The cancel flag, the exact search's deadline, its steps and the memory bound, shared by
// every phase that spends them. Once over, it stays over.
class TBudget {
public:
    explicit TBudget(const TMinimizeOptions& options)
        : Cancel(options.Cancel), Deadline(DeadlineOf(options.ExactTime)),
          Steps(options.ExactSteps), Bytes(options.MemoryBytes) {}
    bool Cancelled() const { return Cancel != nullptr && Cancel->load(std::memory_order_relaxed); }
    // Spends a step; false once the budget is over. The clock is read every few hundred steps
    // (a read costs more than a step), the steps counted only while the budget lasts.
    bool Spend() {
        if (!Over && (++Ticks & 255) == 0) {
            Over = Cancelled() || Clock::now() >= Deadline;
        }
        Over = Over || (Steps != 0 && Ticks >= Steps);
        return !Over;
    }
    // Spends a step and reads the clock now: for steps that cost far more than a read.
    bool SpendNow() {
        ++Ticks;
        Over = Over || Cancelled() || Clock::now() >= Deadline || (Steps != 0 && Ticks >= Steps);
        return !Over;
    }
    bool Fits(std::uint64_t bytes) const { return bytes <= Bytes; }
    // What an over budget means for a phase's end.
    TPhaseEnd Stop() const { return Cancelled() ? TPhaseEnd::Cancelled : TPhaseEnd::OverBudget; }

private:
    using Clock = std::chrono::steady_clock;
    // A time too long for the clock to add is no bound.
    static Clock::time_point DeadlineOf(std::chrono::milliseconds time) {
        const Clock::time_point now = Clock::now();
        const auto room =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
        return time >= room ? Clock::time_point::max() : now + time;
    }
    const std::atomic<bool>* Cancel;
    Clock::time_point Deadline;
    std::uint64_t Steps;
    std::uint64_t Bytes;
    std::uint64_t Ticks = 0;
    bool Over = false;
};

// The options with a part of their time and of their steps, at least one of each.
inline TMinimizeOptions ShareOf(const TMinimizeOptions& options, int part) {
    TMinimizeOptions share = options;
    share.ExactTime = std::max(options.ExactTime / part, std::chrono::milliseconds(1));
    share.ExactSteps =
        options.ExactSteps == 0
            ? 0
            : std::max<std::uint64_t>(options.ExactSteps / static_cast<unsigned>(part), 1);
    return share;
}

} // namespace Analizator::Minimizer
