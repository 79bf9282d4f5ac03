// Peak memory of decoding an 8000 x 6000 picture in each format (and headerless RAW grey
// bytes of that size), beside the picture's
// own buffer: in this process through the dispatch (the window's way), and as a
// talo-image process reading the file by name and through a pipe ("-"). Not a timing:
// each case runs once. The allowance is the picture plus 16 MiB.
//
// The picture is a photo-like gradient with a little texture, so that the compressed
// files have the sizes photos have. A pipe's input is read on as a stream once its
// first block has passed, so a file as large as its picture costs no copy.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/MachineContext.h"
#include "bench/PeakMemory.h"
#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"

#ifndef TALO_IMAGE_EXE
#define TALO_IMAGE_EXE "talo-image"
#endif

namespace {

constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;

struct Kind {
    const char* name;
    ImageFormat format;
    bool progressive;
};
constexpr Kind kKinds[] = {
    {"bmp", ImageFormat::Bmp, false},   {"png", ImageFormat::Png, false},
    {"jpeg", ImageFormat::Jpeg, false}, {"jpeg_progressive", ImageFormat::Jpeg, true},
    {"pnm", ImageFormat::Pnm, false},   {"raw", ImageFormat::Raw, false},
};

// What a RAW file needs to be read: its size.
DecodeOptions OptionsFor(ImageFormat format) {
    DecodeOptions options;
    if (format == ImageFormat::Raw) options.rawSize = RawSize{kWidth, kHeight};
    return options;
}

// Headerless grey data has no writer: the picture's green bytes, top row first.
bool WriteRaw(const CRgbImage& image, CFile& file) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(kWidth));
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            std::uint8_t red = 0, green = 0, blue = 0;
            image.GetPixel(x, y, red, green, blue);
            row[static_cast<std::size_t>(x)] = green;
        }
        file.Write(row.data(), row.size());
    }
    return true;
}

std::string Folder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

// The file of each kind, written once per run.
const std::string& PathFor(std::size_t kind) {
    static std::map<std::size_t, std::string> paths;
    if (auto it = paths.find(kind); it != paths.end()) return it->second;
    CRgbImage image(kWidth, kHeight);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const std::uint32_t texture =
                (static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u) >> 29;
            image.SetPixel(x, y, static_cast<std::uint8_t>(x * 255 / kWidth + texture),
                           static_cast<std::uint8_t>(y * 255 / kHeight + texture),
                           static_cast<std::uint8_t>((x + y) * 255 / (kWidth + kHeight)));
        }
    }
    const std::string path = Folder() + "/talo-bench-memory-" + std::to_string(::getpid()) + "." + kKinds[kind].name;
    std::string& slot = paths[kind];  // empty where the file could not be written
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeWrite | CFile::modeCreate)) return slot;
    EncodeOptions options;
    options.progressive = kKinds[kind].progressive;
    const bool written = kKinds[kind].format == ImageFormat::Raw
                             ? WriteRaw(image, file)
                             : EncodeImage(image, kKinds[kind].format, options, file).IsOk();
    if (written) slot = path;
    return slot;
}

double BufferMiB() { return double(std::int64_t{(kWidth * 3 + 3) / 4 * 4} * kHeight) / (1 << 20); }

// Peak resident memory of one decode in this process, beyond what it held before.
void BM_DecodePeakInProcess(benchmark::State& state) {
    const std::string& path = PathFor(static_cast<std::size_t>(state.range(0)));
    if (path.empty()) return state.SkipWithError("cannot write the file");
    double riseMiB = 0;
    for (auto _ : state) {
        if (!talo_bench::ResetPeakMemory())
            return state.SkipWithError("cannot reset the peak mark (/proc/self/clear_refs)");
        FormatResult result;
        riseMiB = talo_bench::PeakRiseMiB([&] {
            CRgbImage image;
            result = DecodeImageFile(path.c_str(), image, OptionsFor(kKinds[state.range(0)].format));
        });
        if (!result.IsOk()) return state.SkipWithError(result.cause.c_str());
    }
    state.SetLabel(kKinds[state.range(0)].name);
    state.counters["file_MiB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["buffer_MiB"] = BufferMiB();
    state.counters["over_buffer_MiB"] = riseMiB - BufferMiB();
}

// Peak resident memory of a talo-image process that reads the file and writes it as
// BMP to /dev/null, by name or through a pipe; the whole process's, less the buffer.
double ToolPeakMiB(const std::string& path, bool throughPipe, bool raw) {
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const pid_t tool = ::fork();
    if (tool == 0) {
        if (throughPipe) {
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(120);
            if (::fork() == 0) {
                ::close(ends[0]);
                ::dup2(ends[1], STDOUT_FILENO);
                ::execlp("cat", "cat", path.c_str(), static_cast<char*>(nullptr));
                ::_exit(121);
            }
            ::close(ends[1]);
            ::dup2(ends[0], STDIN_FILENO);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        const char* input = throughPipe ? "-" : path.c_str();
        if (raw) {
            ::execl(TALO_IMAGE_EXE, "talo-image", "convert", input, "-", "--to", "bmp", "--from", "raw", "--size",
                    size.c_str(), static_cast<char*>(nullptr));
        }
        ::execl(TALO_IMAGE_EXE, "talo-image", "convert", input, "-", "--to", "bmp", static_cast<char*>(nullptr));
        ::_exit(122);
    }
    int status = 0;
    rusage usage{};
    if (tool < 0 || ::wait4(tool, &status, 0, &usage) != tool || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024;  // KiB on Linux
}

void BM_DecodePeakOfTheTool(benchmark::State& state) {
    const std::string& path = PathFor(static_cast<std::size_t>(state.range(0)));
    if (path.empty()) return state.SkipWithError("cannot write the file");
    const bool pipe = state.range(1) != 0;
    double peakMiB = 0;
    const bool raw = kKinds[state.range(0)].format == ImageFormat::Raw;
    for (auto _ : state) peakMiB = ToolPeakMiB(path, pipe, raw);
    if (peakMiB < 0) return state.SkipWithError("talo-image failed");
    state.SetLabel(std::string(kKinds[state.range(0)].name) + (pipe ? " from a pipe" : " by name"));
    state.counters["file_MiB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["buffer_MiB"] = BufferMiB();
    state.counters["over_buffer_MiB"] = peakMiB - BufferMiB();
}

void AllKinds(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(kKinds); ++i) b->Arg(static_cast<std::int64_t>(i));
}

void AllKindsBothWays(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        b->Args({static_cast<std::int64_t>(i), 0});
        b->Args({static_cast<std::int64_t>(i), 1});
    }
}

BENCHMARK(BM_DecodePeakInProcess)->ArgName("kind")->Apply(AllKinds)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePeakOfTheTool)
    ->ArgNames({"kind", "pipe"})
    ->Apply(AllKindsBothWays)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The files go when the run ends.
struct RemoveFiles {
    ~RemoveFiles() {
        for (std::size_t i = 0; i < std::size(kKinds); ++i) {
            const std::string path =
                Folder() + "/talo-bench-memory-" + std::to_string(::getpid()) + "." + kKinds[i].name;
            std::remove(path.c_str());
        }
    }
} removeFiles;

}  // namespace

TALO_BENCHMARK_MAIN()
