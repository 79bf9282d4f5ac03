// What the progress and cancel of long work costs the single-shot paths: a whole read
// of a 512 MiB file (from the page cache) and a split of a row job over the cores,
// without a job (as talo-image and every single-shot caller run) and under one (as
// the window's loads run, in 8 MiB pieces with a checkpoint each). Target: no
// difference beyond the noise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/MachineContext.h"
#include "platform/File.h"
#include "platform/JobProgress.h"
#include "platform/ParallelRows.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{512} << 20;

// The file read, made once and removed when the program ends.
struct ScratchFile {
    std::string path = "/tmp/talo-bench-read-XXXXXX";
    ScratchFile() {
        const int fd = ::mkstemp(path.data());
        if (fd < 0) std::abort();
        std::vector<char> block(std::size_t{1} << 20, 'x');
        for (std::size_t done = 0; done < kFileBytes; done += block.size()) {
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
        }
        ::close(fd);
    }
    ~ScratchFile() { ::unlink(path.c_str()); }
};

const std::string& TheFile() {
    static const ScratchFile file;
    return file.path;
}

// Argument: 1 runs under a job.
void BM_ReadWholeFile(benchmark::State& state) {
    std::vector<unsigned char> buffer(kFileBytes);
    talo::JobProgress job;
    const talo::ScopedJob scope(state.range(0) != 0 ? &job : nullptr);
    for (auto _ : state) {
        CFile file;
        if (!file.Open(TheFile().c_str(), CFile::modeRead)) state.SkipWithError("cannot open");
        benchmark::DoNotOptimize(file.Read(buffer.data(), buffer.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_SplitRowsOverTheCores(benchmark::State& state) {
    std::vector<std::uint8_t> rows(std::size_t{256} << 20, 1);
    talo::JobProgress job;
    const talo::ScopedJob scope(state.range(0) != 0 ? &job : nullptr);
    const std::size_t rowBytes = 60000;
    const std::size_t count = rows.size() / rowBytes;
    for (auto _ : state) {
        talo::ForEachRange(count, talo::RangesFor(count, rowBytes),
                           [&](std::size_t, std::size_t begin, std::size_t end) {
                               for (std::size_t r = begin; r < end; ++r) rows[r * rowBytes] += 1;
                           });
    }
    benchmark::DoNotOptimize(rows.data());
}

}  // namespace

BENCHMARK(BM_ReadWholeFile)->ArgName("job")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitRowsOverTheCores)->ArgName("job")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

TALO_BENCHMARK_MAIN()
