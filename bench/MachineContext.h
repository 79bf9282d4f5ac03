#pragma once
// The machine a benchmark ran on, added to Google Benchmark's context (printed above
// the table and kept in the JSON output): the processor's model name and the number
// of cores the run may use, which is what the image core splits its work over.

#include <benchmark/benchmark.h>

#include <sched.h>

#include <fstream>
#include <string>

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

inline void AddMachineContext() {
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
        talo_bench::AddMachineContext();                                  \
        benchmark::RunSpecifiedBenchmarks();                              \
        benchmark::Shutdown();                                            \
        return 0;                                                         \
    }
