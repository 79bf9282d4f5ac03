/*
 * Ties a thread to the job it works for through one thread-local pointer, which checkpoints read.
 * ScopedJob puts the former pointer back when it ends, so scopes nest and must end in reverse
 * order on the thread that opened them.
 */
#include "platform/JobProgress.h"

#include <algorithm>

namespace talo {

namespace {

thread_local JobProgress* t_job = nullptr;

}  // namespace

double JobProgress::Fraction() const {
    const std::uint64_t total = m_total.load(std::memory_order_relaxed);
    if (total == 0) return -1.0;
    const std::uint64_t done = m_done.load(std::memory_order_relaxed);
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
}

JobProgress* CurrentJob() { return t_job; }

ScopedJob::ScopedJob(JobProgress* job) : m_previous(t_job) { t_job = job; }

ScopedJob::~ScopedJob() { t_job = m_previous; }

void JobCheckpoint(std::uint64_t units) {
    JobProgress* job = t_job;
    if (job == nullptr) return;
    // Counted before the cancel test, so units already done are recorded even when this call
    // throws.
    if (units != 0) job->Add(units);
    if (job->IsCancelled()) throw JobCancelled();
}

}  // namespace talo
