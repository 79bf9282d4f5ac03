#pragma once
// Progress and cancellation of one long job (a load, a save, a count) that runs off
// the user interface's thread. The thread that runs the job installs its JobProgress
// (ScopedJob); the file object's read and write loops and the split of a job over the
// cores (ForEachRange) then count what is done and stop at the next checkpoint once
// the job is cancelled, by throwing JobCancelled. Without an installed job a
// checkpoint costs one thread-local read and never throws, so single-shot callers
// (the command-line tool, tests) run exactly as before.

#include <atomic>
#include <cstdint>
#include <exception>

namespace talo {

class JobProgress {
public:
    // The units (bytes, mostly) the job expects to do; 0 while unknown.
    void SetTotal(std::uint64_t units) { m_total.store(units, std::memory_order_relaxed); }
    void Add(std::uint64_t units) { m_done.fetch_add(units, std::memory_order_relaxed); }
    // Done over total, within 0..1; -1 while the total is unknown.
    double Fraction() const;

    // Asks the job to stop; any thread may ask, at any time.
    void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<bool> m_cancelled{false};
};

// Thrown at a checkpoint of a cancelled job.
class JobCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the job was cancelled"; }
};

// The job the calling thread works for; null when none.
JobProgress* CurrentJob();

// Installs job as the calling thread's for the scope's life (null installs none).
class ScopedJob {
public:
    explicit ScopedJob(JobProgress* job);
    ~ScopedJob();
    ScopedJob(const ScopedJob&) = delete;
    ScopedJob& operator=(const ScopedJob&) = delete;

private:
    JobProgress* m_previous;
};

// Between two pieces of work: counts units done for the calling thread's job, and
// throws JobCancelled when that job was cancelled.
void JobCheckpoint(std::uint64_t units = 0);

}  // namespace talo
