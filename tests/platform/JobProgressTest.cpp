// A job's progress and cancel through the pieces that long work goes through: the
// file object's reads and writes and the split over the cores; and nothing of it
// without a job.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/File.h"
#include "platform/JobProgress.h"
#include "platform/ParallelRows.h"
#include "tests/support/ScratchDir.h"

namespace {

// 25178169 bytes, 12345 past three times 8 MiB, so the length is no whole multiple of 8 MiB.
constexpr std::size_t kBytes = (std::size_t{8} << 20) * 3 + 12345;  // several of the file's pieces

// The cast keeps i * 7 modulo 256: the bytes run 0, 7, 14 up to 252 at index 36, then 3 at index
// 37. As 7 is odd, the sequence repeats only after 256 bytes, so a copy shifted by a few bytes
// compares unequal.
std::vector<std::uint8_t> Pattern() {
    std::vector<std::uint8_t> bytes(kBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

}  // namespace

TEST(JobProgress, ReadsAndWritesCountTheirBytesForTheThreadsJob) {
    const talo_test::ScratchDir dir;
    const std::string path = dir.Write("data", Pattern());
    talo::JobProgress job;
    // The total covers the file once read and once written, so the read alone brings the fraction
    // to one half and the write to 1. The fixture is written before the job is in scope and stays
    // out of the count.
    job.SetTotal(2 * kBytes);
    EXPECT_EQ(job.Fraction(), 0.0);
    {
        const talo::ScopedJob scope(&job);
        CFile in;
        ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead));
        std::vector<std::uint8_t> read(kBytes);
        EXPECT_EQ(in.Read(read.data(), read.size()), kBytes);
        EXPECT_EQ(read, Pattern());
        EXPECT_DOUBLE_EQ(job.Fraction(), 0.5);
        CFile out;
        ASSERT_TRUE(out.Open(dir.File("copy").c_str(), CFile::modeCreate | CFile::modeWrite));
        out.Write(read.data(), read.size());
    }
    EXPECT_DOUBLE_EQ(job.Fraction(), 1.0);
    EXPECT_EQ(talo::CurrentJob(), nullptr);  // the scope put things back
}

TEST(JobProgress, ACancelledJobStopsAtTheNextPieceAndNothingStopsWithoutOne) {
    const talo_test::ScratchDir dir;
    const std::string path = dir.Write("data", Pattern());
    std::vector<std::uint8_t> read(kBytes);
    struct Case {
        const char* name;
        bool job;
        bool cancelled;
        bool stops;
    };
    const Case cases[] = {
        {"no job", false, false, false},
        {"a job running", true, false, false},
        {"a cancelled job", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        talo::JobProgress job;
        // Cancelled before any work begins, so the outcome does not depend on timing.
        if (c.cancelled) job.Cancel();
        // A scope over nullptr is the case without a job: the same read and split must then run to
        // their end.
        const talo::ScopedJob scope(c.job ? &job : nullptr);

        CFile in;
        ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead));
        if (c.stops) {
            EXPECT_THROW(in.Read(read.data(), read.size()), talo::JobCancelled);
        } else {
            EXPECT_EQ(in.Read(read.data(), read.size()), kBytes);
        }

        // Counts ranges, not items, and is atomic because the ranges may run on different threads.
        std::atomic<int> ranges{0};
        const auto split = [&] {
            talo::ForEachRange(1000, 4, [&](std::size_t, std::size_t, std::size_t) { ++ranges; });
        };
        if (c.stops) {
            EXPECT_THROW(split(), talo::JobCancelled);
            EXPECT_EQ(ranges.load(), 0);  // no range starts
        } else {
            split();
            EXPECT_EQ(ranges.load(), 4);
        }
    }
}

TEST(JobProgress, RangesOnOtherThreadsWorkForTheCallersJob) {
    talo::JobProgress job;
    const talo::ScopedJob scope(&job);
    std::atomic<int> seen{0};
    talo::ForEachRange(1000, 4, [&](std::size_t, std::size_t, std::size_t) {
        // Compared inside the range, on whichever thread runs it, since the current job belongs to
        // a thread.
        if (talo::CurrentJob() == &job) ++seen;
        talo::JobCheckpoint(1);
    });
    EXPECT_EQ(seen.load(), 4);
    // The total may be set after the work was counted: four ranges of one unit each against 4 give
    // 1.0.
    job.SetTotal(4);
    EXPECT_DOUBLE_EQ(job.Fraction(), 1.0);
}
