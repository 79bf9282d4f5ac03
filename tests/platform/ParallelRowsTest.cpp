// The split of a job over threads: ranges that tile the job, every range run once, the
// thread budget from TALO_THREADS or the affinity mask, and exceptions carried back.

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ParallelRows.h"
#include "tests/support/ThreadsOverride.h"

namespace {

// The CPUs the calling thread may run on, which can be fewer than the machine has; 1 when the mask
// cannot be read.
std::size_t AffinityCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return static_cast<std::size_t>(CPU_COUNT(&set));
}

TEST(ParallelRows, RangesTileTheJobInNearEqualConsecutivePieces) {
    struct Case {
        std::size_t items;
        std::size_t ranges;
    };
    const Case cases[] = {{1, 1}, {10, 1}, {10, 2}, {10, 3}, {7, 7}, {1000, 7}, {1001, 16}, {64, 64}, {65, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items in " + std::to_string(c.ranges));
        // Holds the end of the previous range. Each begin must equal it and the last must equal
        // the item count, which rules out gaps and overlaps.
        std::size_t next = 0;
        for (std::size_t i = 0; i < c.ranges; ++i) {
            const talo::Range r = talo::RangeOf(c.items, c.ranges, i);
            EXPECT_EQ(r.begin, next);
            const std::size_t size = r.end - r.begin;
            // Sizes differ by at most one: 10 items in 3 ranges make two of 3 and one of 4, and 65
            // in 64 make one range of 2 among ones. Which range gets the extra item is left open.
            EXPECT_TRUE(size == c.items / c.ranges || size == c.items / c.ranges + 1) << "range " << i;
            next = r.end;
        }
        EXPECT_EQ(next, c.items);
    }
}

TEST(ParallelRows, EveryItemIsWorkedOnceWhateverTheRangeCount) {
    for (const std::size_t ranges : {1u, 2u, 3u, 7u, 64u}) {
        SCOPED_TRACE(std::to_string(ranges) + " ranges");
        // 1001 divides evenly by 7 but not by 2, 3 or 64, so both even and uneven splits are
        // covered.
        std::vector<std::atomic<int>> visits(1001);
        std::vector<std::atomic<int>> indices(ranges);
        talo::ForEachRange(visits.size(), ranges, [&](std::size_t index, std::size_t begin, std::size_t end) {
            ++indices[index];
            for (std::size_t i = begin; i < end; ++i) ++visits[i];
        });
        // ASSERT stops at the first wrong item, so a broken split does not report a thousand
        // failures.
        for (std::size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i].load(), 1) << "item " << i;
        for (std::size_t i = 0; i < ranges; ++i) EXPECT_EQ(indices[i].load(), 1) << "range " << i;
    }
}

TEST(ParallelRows, OneRangeRunsOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    // A default id matches no running thread, so the comparison also fails when the callback never
    // runs.
    std::thread::id ran;
    talo::ForEachRange(100, 1, [&](std::size_t, std::size_t, std::size_t) { ran = std::this_thread::get_id(); });
    EXPECT_EQ(ran, caller);
}

TEST(ParallelRows, TheLowestRangesExceptionReachesTheCallerAfterAllRangesEnd) {
    std::atomic<int> finished{0};
    try {
        talo::ForEachRange(50, 5, [&](std::size_t index, std::size_t, std::size_t) {
            // Counted before the throw, so the two failing ranges are included in the expected 5.
            ++finished;
            if (index == 2 || index == 4) throw std::runtime_error("range " + std::to_string(index));
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // Ranges 2 and 4 both throw, in either order in time; the lower index decides which one
        // the caller gets.
        EXPECT_STREQ(error.what(), "range 2");
    }
    EXPECT_EQ(finished.load(), 5);
}

TEST(ParallelRows, TheBudgetComesFromTaloThreadsOrTheAffinityMask) {
    struct Case {
        const char* value;
        std::size_t budget;  // 0: the affinity mask's count
    };
    // Text that is not wholly a positive number counts as unset: "4x" gives the mask's count, not
    // 4. "64" is taken as it is, even on a machine with fewer cores.
    const Case cases[] = {{nullptr, 0}, {"1", 1}, {"3", 3},  {"64", 64}, {"0", 0},
                          {"-2", 0},    {"", 0},  {"4x", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        const talo_test::ThreadsOverride threads(c.value);
        EXPECT_EQ(talo::ThreadBudget(), c.budget != 0 ? c.budget : AffinityCount());
    }
}

TEST(ParallelRows, SmallJobsAreNotSplit) {
    // A budget of 64 keeps the machine's own core count out of the expected numbers.
    const talo_test::ThreadsOverride threads("64");
    const std::size_t rowBytes = 3000;
    // The whole rows that fit in the minimum for one thread, rounded down.
    const std::size_t rowsPerRange = talo::kMinBytesPerThread / rowBytes;
    struct Case {
        std::size_t rows;
        std::size_t ranges;
    };
    // A second range needs a full minimum for both, so one row short of twice rowsPerRange stays
    // whole. The 3 rows over 7 minimums add no range, and 200 minimums stop at the budget of 64.
    const Case cases[] = {{0, 1},
                          {1, 1},
                          {2 * rowsPerRange - 1, 1},
                          {2 * rowsPerRange, 2},
                          {7 * rowsPerRange + 3, 7},
                          {200 * rowsPerRange, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        EXPECT_EQ(talo::RangesFor(c.rows, rowBytes), c.ranges);
    }
    EXPECT_EQ(talo::RangesFor(1'000'000'000, 0), 1u) << "rows of a picture 0 pixels wide";
    // Nested in the first override: destruction in reverse order puts back "64" first, then the
    // value from before the test.
    const talo_test::ThreadsOverride one("1");
    EXPECT_EQ(talo::RangesFor(200 * rowsPerRange, rowBytes), 1u);
}

}  // namespace

TEST(ParallelRows, ItemsAreTakenOneByOneUntilNoneIsLeft) {
    struct Case {
        std::size_t items;
        std::size_t threads;
    };
    const Case cases[] = {{0, 4}, {1, 4}, {5, 1}, {7, 3}, {100, 8}, {3, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items on " + std::to_string(c.threads) + " threads");
        std::vector<std::atomic<int>> worked(c.items);
        std::mutex lock;
        std::set<std::thread::id> threads;
        talo::ForEachItem(c.items, c.threads, [&](std::size_t item) {
            ++worked[item];
            // The set needs the lock, while the atomic counters above it do not.
            const std::lock_guard held(lock);
            threads.insert(std::this_thread::get_id());
        });
        for (std::size_t i = 0; i < c.items; ++i) EXPECT_EQ(worked[i].load(), 1) << "item " << i;
        // Only an upper bound, since one quick thread may take several items: 3 items on 64
        // threads use at most 3, and 100 on 8 at most 8.
        EXPECT_LE(threads.size(), std::max<std::size_t>(1, std::min(c.items, c.threads)));
    }
}

TEST(ParallelRows, AThrowingItemLeavesTheRestToTheOtherThreads) {
    std::vector<std::atomic<int>> worked(40);
    try {
        talo::ForEachItem(worked.size(), 4, [&](std::size_t item) {
            // Thrown before the increment, so item 3 stays at 0 while the other 39 must still
            // reach 1.
            if (item == 3) throw std::runtime_error("item 3");
            ++worked[item];
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item 3");
    }
    for (std::size_t i = 0; i < worked.size(); ++i) EXPECT_EQ(worked[i].load(), i == 3 ? 0 : 1) << "item " << i;
}

TEST(ParallelRows, AShareBoundsTheBudgetOfItsThreadOnly) {
    const talo_test::ThreadsOverride threads("8");
    {
        const talo::ThreadShare share(3);
        EXPECT_EQ(talo::ThreadBudget(), 3u);
        std::size_t elsewhere = 0;
        // A new thread has no share and sees the full 8. The join comes before elsewhere is read,
        // so the plain variable needs no lock.
        std::thread([&] { elsewhere = talo::ThreadBudget(); }).join();
        EXPECT_EQ(elsewhere, 8u);
        {
            const talo::ThreadShare wide(20);  // never more than the budget itself
            // The inner share replaces the outer one instead of being capped by it: 20 is cut to
            // the budget of 8, not to 3. Leaving the scope brings the 3 back.
            EXPECT_EQ(talo::ThreadBudget(), 8u);
        }
        EXPECT_EQ(talo::ThreadBudget(), 3u);
    }
    EXPECT_EQ(talo::ThreadBudget(), 8u);
}
