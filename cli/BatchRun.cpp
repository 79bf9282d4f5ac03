/*
 * Runs one job per input on several threads and prints the outcomes in input order. Each worker
 * captures its job's messages, turns an exception into a failed outcome and hands the result to a
 * shared printer. The printer holds early results under a lock until their turn comes.
 */
#include "cli/BatchRun.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

#include "cli/Diagnostics.h"
#include "platform/ParallelRows.h"

namespace {

// Outcomes wait here until those before them are out.
class COrderedPrinter {
public:
    explicit COrderedPrinter(std::size_t count) : m_waiting(count) {}

    void Deliver(std::size_t input, InputOutcome outcome) {
        const std::lock_guard held(m_lock);
        m_failed = m_failed || outcome.failed;
        m_waiting[input] = std::move(outcome);
        // If input 2 finishes first it waits here; the delivery of 0 prints 0 alone, and that of 1
        // then prints both 1 and 2.
        for (; m_next < m_waiting.size() && m_waiting[m_next]; ++m_next) {
            InputOutcome& ready = *m_waiting[m_next];
            // Standard error is unbuffered: what went to standard output before goes first.
            if (!ready.err.empty()) {
                std::fflush(stdout);
                std::fputs(ready.err.c_str(), stderr);
            }
            WriteStandardOutputText(ready.out);
            m_waiting[m_next].reset();
        }
    }

    bool Failed() const { return m_failed; }

private:
    std::mutex m_lock;
    std::vector<std::optional<InputOutcome>> m_waiting;
    std::size_t m_next = 0;
    bool m_failed = false;
};

}  // namespace

bool RunBatch(std::size_t count, const std::function<InputOutcome(std::size_t)>& job) {
    const std::size_t budget = talo::ThreadBudget();
    // With a budget of 8, 3 inputs get 3 threads of 2 cores each, and 20 inputs get 8 threads of
    // 1. No inputs still give 1 thread, which keeps the division below valid.
    const std::size_t threads = std::clamp<std::size_t>(count, 1, budget);
    const std::size_t share = std::max<std::size_t>(1, budget / threads);
    COrderedPrinter printer(count);
    talo::ForEachItem(count, threads, [&](std::size_t input) {
        const talo::ThreadShare cores(share);
        InputOutcome outcome;
        try {
            const CMessageCapture capture(outcome.err);
            InputOutcome done = job(input);
            done.err = outcome.err + done.err;
            outcome = std::move(done);
        } catch (const std::exception& error) {
            const CMessageCapture capture(outcome.err);
            ReportError(std::string("unexpected error: ") + error.what());
            outcome.failed = true;
        }
        printer.Deliver(input, std::move(outcome));
    });
    return !printer.Failed();
}
