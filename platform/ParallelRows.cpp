#include "platform/ParallelRows.h"

#include "platform/JobProgress.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

namespace talo {

namespace {

// A cap on TALO_THREADS, so that a mistyped count cannot ask for millions of threads.
constexpr std::size_t kMaxThreads = 1024;

std::size_t ThreadsFromEnvironment() {
    const char* const text = std::getenv("TALO_THREADS");
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || value == 0 || text[0] == '-') return 0;
    return static_cast<std::size_t>(std::min<unsigned long long>(value, kMaxThreads));
}

std::size_t ThreadsOfAffinity() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<std::size_t>(std::max(CPU_COUNT(&set), 1));
}

// The calling thread's ThreadShare; 0 when it holds none.
thread_local std::size_t t_share = 0;

}  // namespace

std::size_t ThreadBudget() {
    const std::size_t configured = ThreadsFromEnvironment();
    const std::size_t budget = configured != 0 ? configured : ThreadsOfAffinity();
    return t_share != 0 ? std::min(budget, t_share) : budget;
}

ThreadShare::ThreadShare(std::size_t threads) : m_previous(t_share) { t_share = std::max<std::size_t>(threads, 1); }

ThreadShare::~ThreadShare() { t_share = m_previous; }

std::size_t RangesFor(std::size_t items, std::size_t itemBytes) {
    // Items of no bytes are no work, however many there are.
    if (itemBytes == 0) return 1;
    const std::size_t byBytes = std::max<std::size_t>(1, kMinBytesPerThread / itemBytes);
    // Items per range at least byBytes: fewer than two ranges' worth is never split.
    const std::size_t most = items / byBytes;
    if (most < 2) return 1;
    return std::min(most, ThreadBudget());
}

Range RangeOf(std::size_t items, std::size_t ranges, std::size_t index) {
    // The first items % ranges ranges take one item more.
    const std::size_t base = items / ranges;
    const std::size_t extra = items % ranges;
    const std::size_t begin = index * base + std::min(index, extra);
    return {begin, begin + base + (index < extra ? 1 : 0)};
}

void ForEachRange(std::size_t items, std::size_t ranges,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    ranges = std::clamp<std::size_t>(ranges, 1, std::max<std::size_t>(items, 1));
    if (ranges == 1) {
        work(0, 0, items);
        return;
    }
    // Every range works for the caller's job: it counts there, and none starts once
    // the job is cancelled.
    JobProgress* const job = CurrentJob();
    std::vector<std::exception_ptr> failures(ranges);
    const auto run = [&](std::size_t index) {
        const Range range = RangeOf(items, ranges, index);
        const ScopedJob scope(job);
        try {
            JobCheckpoint();
            work(index, range.begin, range.end);
        } catch (...) {
            failures[index] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(ranges - 1);
        try {
            for (std::size_t index = 1; index < ranges; ++index) threads.emplace_back(run, index);
        } catch (...) {
            // A thread that cannot be started leaves its range to this one.
            for (std::size_t index = threads.size() + 1; index < ranges; ++index) run(index);
        }
        run(0);
    }  // joins every thread
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

void ForEachItem(std::size_t items, std::size_t threads, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(items, 1));
    ForEachRange(threads, threads, [&](std::size_t, std::size_t, std::size_t) {
        for (std::size_t item = next.fetch_add(1); item < items; item = next.fetch_add(1)) work(item);
    });
}

}  // namespace talo
