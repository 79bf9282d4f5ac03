#pragma once
// Splitting one job over the processor cores the process may run on: a plain split of
// a count of items (rows, mostly) into consecutive ranges, one thread each. The first
// range runs on the calling thread, so a job of one range is exactly a plain call.

#include <cstddef>
#include <functional>

namespace talo {

// Below this many bytes a range is not worth a thread: starting and joining one costs
// tens of microseconds, which a smaller range does not win back.
inline constexpr std::size_t kMinBytesPerThread = std::size_t{2} << 20;

// The threads a job may use: TALO_THREADS when it holds a whole number from 1 up
// (1 keeps every job on the calling thread), otherwise the processors of this
// process's affinity mask; on a thread that holds a ThreadShare, at most its share.
// Always at least 1.
std::size_t ThreadBudget();

// While it lives, the calling thread's jobs take at most `threads` threads: jobs run
// side by side (one per input of a batch) share the budget instead of each claiming
// all of it. Shares do not nest; the innermost counts.
class ThreadShare {
public:
    explicit ThreadShare(std::size_t threads);
    ~ThreadShare();
    ThreadShare(const ThreadShare&) = delete;
    ThreadShare& operator=(const ThreadShare&) = delete;

private:
    std::size_t m_previous;
};

// How many ranges a job of `items` items of `itemBytes` bytes each is split into: at
// most one per thread of the budget, one per item, and one per kMinBytesPerThread.
// The budget is not asked for jobs too small to split.
std::size_t RangesFor(std::size_t items, std::size_t itemBytes);

// Range `index` of `ranges` near-equal consecutive ranges of [0, items): its first
// item and the item past its last.
struct Range {
    std::size_t begin;
    std::size_t end;
};
Range RangeOf(std::size_t items, std::size_t ranges, std::size_t index);

// Runs work(index, begin, end) for each of `ranges` ranges of [0, items), range 0 on
// the calling thread and the others on threads of their own, and returns once all are
// done. When ranges throw, the exception of the lowest-numbered one is rethrown, after
// every range has ended. Under a job (platform/JobProgress.h) each range runs for
// that job, and once the job is cancelled no further range starts (JobCancelled).
void ForEachRange(std::size_t items, std::size_t ranges,
                  const std::function<void(std::size_t index, std::size_t begin, std::size_t end)>& work);

// Runs work(item) for every item of [0, items) on `threads` threads (the calling one
// among them), each taking the next item not yet taken, so that items of unequal cost
// keep every thread busy. An item that throws ends its thread's part; the others take
// the rest, and the exception of the lowest-numbered thread is rethrown once all end.
void ForEachItem(std::size_t items, std::size_t threads, const std::function<void(std::size_t item)>& work);

}  // namespace talo
