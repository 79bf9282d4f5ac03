#pragma once
// The machine a benchmark ran on, added to Google Benchmark's context (printed above
// the table and kept in the JSON output): the processor's model name, the number of
// cores the run may use, which is what the image core splits its work over, the load
// of the machine and the vector target the image core's loops run. TALO_VECTOR_TARGET
// (a Highway target name: AVX2, AVX3, AVX3_ZEN4, SSE4) measures a lesser target than
// the processor's best, as another machine would run it.

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "image/VectorTarget.h"

namespace talo_bench {

inline std::string ProcessorModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) != 0) continue;
        const auto colon = line.find(':');
        if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return "unknown";
}

inline int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

inline std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    loadavg >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Applies TALO_VECTOR_TARGET; false for a target this processor does not run.
inline bool ChooseVectorTarget() {
    const char* target = std::getenv("TALO_VECTOR_TARGET");
    if (target == nullptr || *target == '\0' || talo::UseVectorTarget(target)) return true;
    std::string known;
    for (const std::string& name : talo::VectorTargets()) known += " " + name;
    std::fprintf(stderr, "TALO_VECTOR_TARGET=%s: this processor runs%s\n", target, known.c_str());
    return false;
}

inline void AddMachineContext() {
    benchmark::AddCustomContext("load_average", LoadAverage());
    benchmark::AddCustomContext("vector_target", talo::CurrentVectorTarget());
    benchmark::AddCustomContext("cpu_model", ProcessorModel());
    benchmark::AddCustomContext("usable_cores", std::to_string(UsableCores()));
    const char* threads = std::getenv("TALO_THREADS");
    benchmark::AddCustomContext("TALO_THREADS", threads != nullptr ? threads : "(unset)");
}

}  // namespace talo_bench

// BENCHMARK_MAIN with the machine's context.
#define TALO_BENCHMARK_MAIN()                                             \
    int main(int argc, char** argv) {                                     \
        benchmark::Initialize(&argc, argv);                               \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        if (!talo_bench::ChooseVectorTarget()) return 1;                  \
        talo_bench::AddMachineContext();                                  \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
