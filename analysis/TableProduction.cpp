// Making a table's rows on the cores it is worth: a maker of rows (the plan, or the rows of a
// compiled table) fills blocks on worker threads, each worker's blocks wait in its lane, and the
// calling thread hands them over in order. Blocks hold as many rows as keep both the bytes waiting
// to be handed over and the work of one block small, and every wait and every row looks at the
// cancel flag.
#include "analysis/Table.h"

#include "analysis/CompiledTable.h"
#include "analysis/internal/TablePlan.h"
#include "analysis/internal/TableRows.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Analizator {

namespace {

// A block takes fewer rows than 2^BlockBits when they would take more than this many
// characters of work to make, or could outgrow the pending-bytes bound.
constexpr std::uint64_t BlockWork = std::uint64_t{1} << 22;
// Blocks a worker may have finished and waiting, besides the one it is making.
constexpr std::size_t LaneDepth = 2;
// Tables of fewer rows are rewritten as text even when they would compile.
constexpr std::uint64_t CompiledRowsAtLeast = 16;

// The cores this process may run on (a CPU affinity mask may allow fewer than the machine
// has).
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// One worker's finished blocks, waiting to be handed over in order.
struct TLane {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TRowBlock> Ready;
    bool Finished = false;
};

// Joins the workers however the consumer leaves, after telling them to stop.
struct TWorkers {
    std::vector<TLane>& Lanes;
    std::atomic<bool>& Stop;
    std::vector<std::thread> Threads;
    void StopAll() {
        Stop.store(true);
        for (TLane& lane : Lanes) {
            std::lock_guard lock(lane.Mutex);
            lane.Changed.notify_all();
        }
    }
    ~TWorkers() {
        StopAll();
        for (std::thread& thread : Threads) {
            thread.join();
        }
    }
};

// Makes blocks first, first + step, ... of `maker` on one scratch until the last, a
// cancelled one or `stop`, reshaping each as the options say, and hands each to `hand`.
template <TableRowMaker TMaker, typename THand>
void MakeBlocks(const TMaker& maker, std::uint64_t first, std::uint64_t step,
                std::size_t maxRowBytes, const TTableOptions& options,
                const std::atomic<bool>* stop, THand hand) {
    const std::uint64_t blocks = maker.BlockCount();
    typename TMaker::TWorkerScratch scratch;
    for (std::uint64_t b = first;
         b < blocks && (stop == nullptr || !stop->load(std::memory_order_relaxed)); b += step) {
        TRowBlock block;
        if (!maker.MakeBlock(b, block, scratch, maxRowBytes)) {
            break;
        }
        if (options.Reshape && block.Bits() == nullptr) {
            options.Reshape(block);
        }
        hand(std::move(block));
        if (b > std::numeric_limits<std::uint64_t>::max() - step) {
            break;
        }
    }
}

template <TableRowMaker TMaker>
bool MakeRowsInParallel(TMaker& maker, unsigned threads, std::size_t maxRowBytes,
                        const TTableOptions& options,
                        const std::function<void(TRowBlock&&)>& deliverAndCount,
                        TTableSummary& summary);

// Makes the rows of `maker` on the threads that the pending-bytes bound allows, counting in
// `summary` the rows handed over.
template <TableRowMaker TMaker>
void MakeRows(TMaker& maker, std::uint64_t rowBytes, const TTableOptions& options,
              const std::function<void(TRowBlock&&)>& deliver, TTableSummary& summary) {
    auto cancelled = [&] {
        return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
    };
    const std::uint64_t budget = std::max<std::uint64_t>(options.PendingBytes, 1);
    // Blocks that are rewritten after they are made are worth the threads.
    unsigned threads = options.Threads != 0                       ? options.Threads
                       : maker.WritingBound() && !options.Reshape ? 1
                                                                  : UsableCores();
    // Blocks that can exist at once: each worker's waiting ones and the one it makes, and
    // the one being handed over.
    auto blocksAlive = [&](unsigned t) -> std::uint64_t {
        return (t <= 1 ? 1 : std::uint64_t{t} * (LaneDepth + 1) + 1) *
               std::max<std::uint64_t>(options.ReshapeGrowth, 1);
    };
    // Each worker also holds the text it rewrites, about what a row costs: a long expression
    // is rewritten on fewer threads.
    const std::uint64_t rowCost = std::max<std::uint64_t>(maker.RowCost(), 1);
    while (threads > 1 &&
           (rowBytes * blocksAlive(threads) > budget || rowCost * threads > budget)) {
        --threads;
    }
    // Blocks are small enough in bytes for the bound, and in work for the first rows to
    // come soon.
    std::size_t bits = maker.MostBlockBits();
    while (bits > 0 &&
           ((rowBytes << bits) * blocksAlive(threads) > budget || (rowCost << bits) > BlockWork)) {
        --bits;
    }
    maker.SetBlockBits(bits);
    const std::uint64_t blocks = maker.BlockCount();
    threads = static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
    auto deliverAndCount = [&](TRowBlock&& block) {
        std::uint64_t count = block.Count();
        deliver(std::move(block));
        summary.Rows = summary.Rows > std::numeric_limits<std::uint64_t>::max() - count
                           ? std::numeric_limits<std::uint64_t>::max()
                           : summary.Rows + count;
    };
    const auto maxRowBytes = static_cast<std::size_t>(rowBytes);

    if (threads > 1 &&
        MakeRowsInParallel(maker, threads, maxRowBytes, options, deliverAndCount, summary)) {
        return;
    }
    MakeBlocks(maker, 0, 1, maxRowBytes, options, nullptr, deliverAndCount);
    summary.End = cancelled() ? TTableEnd::Cancelled : TTableEnd::Complete;
}

// The rows made by `threads` workers, each block handed over in order on the calling thread.
// False, with nothing handed over, when the threads cannot be had.
template <TableRowMaker TMaker>
bool MakeRowsInParallel(TMaker& maker, unsigned threads, std::size_t maxRowBytes,
                        const TTableOptions& options,
                        const std::function<void(TRowBlock&&)>& deliverAndCount,
                        TTableSummary& summary) {
    auto cancelled = [&] {
        return options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed);
    };
    const std::uint64_t blocks = maker.BlockCount();
    std::vector<TLane> lanes(threads);
    std::atomic<bool> stop{false};
    std::atomic<bool> outOfMemory{false};
    TWorkers workers{lanes, stop, {}};
    workers.Threads.reserve(threads);
    try {
        for (unsigned w = 0; w < threads; ++w) {
            workers.Threads.emplace_back([&, w] {
                TLane& lane = lanes[w];
                try {
                    MakeBlocks(maker, w, threads, maxRowBytes, options, &stop,
                               [&](TRowBlock&& block) {
                                   std::unique_lock lock(lane.Mutex);
                                   lane.Changed.wait(lock, [&] {
                                       return lane.Ready.size() < LaneDepth ||
                                              stop.load(std::memory_order_relaxed);
                                   });
                                   lane.Ready.push_back(std::move(block));
                                   lane.Changed.notify_all();
                               });
                } catch (const std::bad_alloc&) {
                    outOfMemory = true;
                }
                std::lock_guard lock(lane.Mutex);
                lane.Finished = true;
                lane.Changed.notify_all();
            });
        }
    } catch (const std::system_error&) {
        // The system gives no more threads; nothing was handed over yet, and the calling
        // thread makes the table alone.
        return false;
    }
    bool complete = true;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        TLane& lane = lanes[b % threads];
        TRowBlock block;
        {
            std::unique_lock lock(lane.Mutex);
            // Cancel is nobody's notification: look at it now and then while waiting.
            while (lane.Ready.empty() && !lane.Finished && !cancelled()) {
                lane.Changed.wait_for(lock, std::chrono::milliseconds(5));
            }
            if (lane.Ready.empty()) {
                complete = false;
                break;
            }
            block = std::move(lane.Ready.front());
            lane.Ready.pop_front();
            lane.Changed.notify_all();
        }
        if (cancelled()) {
            complete = false;
            break;
        }
        deliverAndCount(std::move(block));
        if (b == std::numeric_limits<std::uint64_t>::max() - 1) {
            break;
        }
    }
    workers.StopAll();
    summary.End = outOfMemory   ? TTableEnd::OutOfMemory
                  : cancelled() ? TTableEnd::Cancelled
                  : complete    ? TTableEnd::Complete
                                : TTableEnd::Cancelled;
    return true;
}

} // namespace

TTableSummary ProduceTable(std::string_view expression, std::string_view variables,
                           const TTableOptions& options,
                           const std::function<void(TRowBlock&&)>& deliver) {
    TTableSummary summary;
    const std::uint64_t rows = TableRowCount(variables.size());
    if (options.RowLimit != 0 && rows > options.RowLimit) {
        summary.End = TTableEnd::TooLarge;
        return summary;
    }
    // A row alone must leave a block's 32-bit offsets room; a table with a ByteLimit is
    // judged by what its rows take as stored.
    auto tooLarge = [&](std::uint64_t rowBytes, long double storedPerRow) {
        return rowBytes >= (std::uint64_t{1} << 31) ||
               (options.ByteLimit != 0 && static_cast<long double>(rows) * storedPerRow >
                                              static_cast<long double>(options.ByteLimit));
    };
    try {
        // A few rows are cheaper to rewrite than a program is to compile.
        std::optional<TCompiledTable> compiled;
        if (rows >= CompiledRowsAtLeast) {
            compiled = TCompiledTable::CompileWithChoices(expression, variables);
        }
        if (compiled && !compiled->Choices().empty()) {
            // Rows of a few widths: bits of every output, whose keys pick each row's shape;
            // lines; or in a format where it lays out each shape.
            const bool bits = options.Bits && !options.ChoiceLines;
            TChoiceRows maker(std::move(*compiled), options.Cancel,
                              options.Bits ? nullptr : options.Template, bits);
            const std::uint64_t rowBytes = maker.RowWidth();
            if (tooLarge(rowBytes,
                         bits ? static_cast<long double>(maker.Outputs()) / 8
                              : static_cast<long double>(rowBytes + sizeof(std::uint32_t)))) {
                summary.End = TTableEnd::TooLarge;
                return summary;
            }
            TTableOptions own = options;
            if (maker.InFormat()) {
                own.Reshape = nullptr;
                own.ReshapeGrowth = 1;
            }
            MakeRows(maker, maker.RowBytes(), own, deliver, summary);
            return summary;
        }
        if (compiled) {
            const long double bitBytes = static_cast<long double>(compiled->DigitCount()) / 8;
            std::optional<TRowTemplate> shape;
            if (options.Template && !options.Bits) {
                shape = options.Template(*compiled);
            }
            // Rows made in their format are handed over as they are.
            TTableOptions own = options;
            if (shape) {
                own.Reshape = nullptr;
                own.ReshapeGrowth = 1;
            }
            TCompiledRows maker(std::move(*compiled), options.Cancel, options.Bits,
                                std::move(shape));
            const std::uint64_t rowBytes = maker.RowWidth();
            if (tooLarge(rowBytes, options.Bits ? bitBytes : rowBytes)) {
                summary.End = TTableEnd::TooLarge;
                return summary;
            }
            MakeRows(maker, maker.RowBytes(), own, deliver, summary);
            return summary;
        }
        TPlan plan(expression, variables, options.Cancel);
        if (plan.Abandoned() ||
            (options.Cancel != nullptr && options.Cancel->load(std::memory_order_relaxed))) {
            summary.End = TTableEnd::Cancelled;
            return summary;
        }
        const std::uint64_t rowBytes = std::uint64_t{variables.size()} + RowSeparator.size() +
                                       plan.LongestResult(options.ByteLimit != 0) + 1;
        if (tooLarge(rowBytes, static_cast<long double>(rowBytes + sizeof(std::uint32_t)))) {
            summary.End = TTableEnd::TooLarge;
            return summary;
        }
        MakeRows(plan, rowBytes, options, deliver, summary);
    } catch (const std::bad_alloc&) {
        summary.End = TTableEnd::OutOfMemory;
    }
    return summary;
}

} // namespace Analizator
