#pragma once
// One command over many inputs in one process: a job per input, run on the cores the
// process may use, and what each prints kept in the order of the inputs.

#include <cstddef>
#include <functional>
#include <string>

struct InputOutcome {
    std::string out;  // for standard output
    std::string err;  // whole lines for standard error (see CMessageCapture)
    bool failed = false;
};

// Runs job(i) for every input i of [0, count) on up to the thread budget's threads,
// each job with its share of the budget for its own work (ThreadShare), and messages
// it reports captured into its outcome's err. Each outcome is printed (err, then out)
// once every outcome before it has been printed. A job that throws counts as failed
// with the exception's text. True when no job failed.
bool RunBatch(std::size_t count, const std::function<InputOutcome(std::size_t input)>& job);
