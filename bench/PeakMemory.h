#pragma once
// The rise of this process's peak resident memory while a piece of work runs, from
// /proc/self: the kernel's peak mark is reset to the current size first (clear_refs
// 5), so the rise is the work's alone: its buffers and whatever else it touches.

#include <cstdint>
#include <fstream>
#include <string>

namespace talo_bench {

// A field of /proc/self/status in KiB, or -1 where it is missing.
inline std::int64_t StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

// Resets the peak mark to the current resident size; false where /proc refuses.
inline bool ResetPeakMemory() {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    return static_cast<bool>(reset);
}

// Runs work() and returns how far the peak rose over the resident size before it, in
// MiB; negative where /proc/self/status does not tell. Reset the mark first.
template <class Work>
double PeakRiseMiB(Work&& work) {
    const std::int64_t before = StatusKiB("VmRSS");
    work();
    const std::int64_t peak = StatusKiB("VmHWM");
    if (before < 0 || peak < 0) return -1;
    return double(peak - before) / 1024;
}

}  // namespace talo_bench
