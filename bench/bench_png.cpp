// WritePng at each level on one thread, two and every thread of the budget, beside
// Pillow's default save of the same pixels (the system's Python, one save a process,
// timed inside it), on a photo, a screenshot, a bar chart and noise. Both write a file
// in $TMPDIR (the page cache); each result carries the file's size.
//
// The photo is a smooth field of colour with sensor-like noise (a photo's files are as
// large as its noise makes them); the screenshot has flat panels, lines of glyph-like
// marks and a gradient; the chart is bars and a grid on white.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/MachineContext.h"
#include "formats/PngWriter.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "platform/ParallelRows.h"

namespace {

struct Subject {
    const char* name;
    std::int32_t width, height;
};
// The index into this table is the subject number that the benchmarks take as their first argument
// and that the switch in Pixels tests, so the order here must match its cases. An entry added
// without a case of its own falls to the default there and gets noise.
constexpr Subject kSubjects[] = {
    {"photo", 3000, 1988}, {"screenshot", 1600, 1000}, {"chart", 2000, 1000}, {"noise", 2000, 1500}};

std::string Folder() {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
}

// The process id keeps two runs at once from writing over each other's files. Within a run the
// same name gives the same path, so the cases reuse one file in turn.
std::string PathOf(const std::string& what) {
    return Folder() + "/talo-bench-png-" + std::to_string(::getpid()) + "-" + what;
}

// Xorshift from a fixed seed, so a subject has the same pixels in every run. The state must not be
// zero: the shifts and exclusive-ors would then yield zero for ever.
struct Random {
    std::uint32_t state = 2463534242u;
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // About normal, of deviation 1: the sum of four uniform numbers.
    double Normal() {
        // Each term is the top 24 bits scaled to [0, 1), with variance 1/12. Four of them have
        // mean 2 and variance 1/3, hence the subtraction and the factor sqrt(3). The result stays
        // within about -3.46 to 3.46.
        double sum = 0;
        for (int i = 0; i < 4; ++i) sum += (Next() >> 8) / double(1 << 24);
        return (sum - 2.0) * std::sqrt(3.0);
    }
};

// The limits are applied before the cast, which would otherwise wrap: 258.2 becomes 255 and not 2.
std::uint8_t Clamp(double value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
}

// The picture's R, G, B bytes, top row first.
std::vector<std::uint8_t> Pixels(std::size_t subject) {
    const Subject& s = kSubjects[subject];
    std::vector<std::uint8_t> rgb(std::size_t(s.width) * s.height * 3);
    // A fresh generator for each call, so that Pillow and WritePng get identical pixels although
    // each benchmark builds them by its own call.
    Random random;
    for (std::int32_t y = 0; y < s.height; ++y) {
        for (std::int32_t x = 0; x < s.width; ++x) {
            std::uint8_t* p = rgb.data() + (std::size_t(y) * s.width + x) * 3;
            switch (subject) {
                case 0: {
                    const double r = 128 + 100 * std::sin(x / 300.0 + y / 500.0);
                    const double g = 128 + 80 * std::cos(y / 200.0);
                    const double b = 100 + 60 * std::sin((x + y) / 400.0);
                    p[0] = Clamp(r + 6 * random.Normal());
                    p[1] = Clamp(g + 6 * random.Normal());
                    p[2] = Clamp(b + 6 * random.Normal());
                    break;
                }
                case 1: {
                    // A title bar, a side panel, text lines of glyph-like marks, a gradient.
                    std::uint8_t grey = 240;
                    // The first test that holds wins: the title bar runs over the side panel too,
                    // and the gradient takes the rows below 800 only right of the panel. The
                    // gradient's grey stays in a byte: at x = 1599 it is 150 + 1299 * 100 / 1300 =
                    // 249.
                    if (y < 40) grey = 60;
                    else if (x < 300) grey = 225;
                    else if (y > 800) grey = static_cast<std::uint8_t>(150 + (x - 300) * 100 / 1300);
                    else if ((y % 24) < 14 && (x % 9) < 6 && ((x / 9 * 7 + y / 24 * 13) % 11) > 2 &&
                             ((x * 31 + y * 17) % 5) != 0)
                        grey = 30;
                    p[0] = p[1] = grey;
                    p[2] = y < 40 ? 120 : grey;
                    break;
                }
                case 2: {
                    // Twenty bars, each in a column of 100 pixels. Bar 18 has its top at 900 - 666
                    // = 234, while bar 19 wraps round (703 % 700 = 3) and starts at 897. The
                    // colours below depend on bar staying under 20: red ends at 230 and blue at
                    // 48.
                    const int bar = x / 100;
                    const int top = 900 - (bar * 37 % 700);
                    const bool inBar = (x % 100) > 20 && (x % 100) < 80 && y > top && y < 950;
                    const bool grid = y % 100 == 0 || y == 950;
                    p[0] = inBar ? std::uint8_t(40 + bar * 10) : grid ? 200 : 255;
                    p[1] = inBar ? std::uint8_t(120) : grid ? 200 : 255;
                    p[2] = inBar ? std::uint8_t(200 - bar * 8) : grid ? 200 : 255;
                    break;
                }
                default:
                    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(random.Next() >> 24);
            }
        }
    }
    return rgb;
}

const CRgbImage& ImageOf(std::size_t subject) {
    // Kept for the whole run, so the cases that share a picture build it once. References into a
    // std::map stay valid when other pictures are added.
    static std::map<std::size_t, CRgbImage> images;
    if (auto it = images.find(subject); it != images.end()) return it->second;
    const Subject& s = kSubjects[subject];
    const std::vector<std::uint8_t> rgb = Pixels(subject);
    CRgbImage& image = images[subject];
    image.Create(s.width, s.height);
    for (std::int32_t y = 0; y < s.height; ++y)
        for (std::int32_t x = 0; x < s.width; ++x) {
            const std::uint8_t* p = rgb.data() + (std::size_t(y) * s.width + x) * 3;
            image.SetPixel(x, y, p[0], p[1], p[2]);
        }
    return image;
}

std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

// Indexed by the number that BM_WritePng casts to PngLevel, so the names must follow the values of
// that enum.
constexpr const char* kLevelNames[] = {"fast", "default", "small"};

void BM_WritePng(benchmark::State& state) {
    const auto subject = static_cast<std::size_t>(state.range(0));
    const auto level = static_cast<PngLevel>(state.range(1));
    // 0: every thread of the budget.
    const std::size_t threads = state.range(2) != 0 ? static_cast<std::size_t>(state.range(2)) : talo::ThreadBudget();
    const CRgbImage& image = ImageOf(subject);
    const std::string path = PathOf("ours.png");
    for (auto _ : state) {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeWrite | CFile::modeCreate)) {
            state.SkipWithError("cannot create the file");
            return;
        }
        if (!WritePng(image, {level, threads, 0}, file).IsOk()) {
            state.SkipWithError("WritePng failed");
            return;
        }
    }
    // Read after the loop and before the unlink: the size is that of the last file written.
    state.counters["file_MB"] = double(FileSize(path)) / 1e6;
    state.counters["threads"] = double(threads);
    state.SetLabel(std::string(kSubjects[subject].name) + " " + kLevelNames[state.range(1)]);
    ::unlink(path.c_str());
}

std::string SystemPython() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// One Pillow save a process, timed by the script around save() alone.
void BM_PillowSave(benchmark::State& state) {
    const auto subject = static_cast<std::size_t>(state.range(0));
    const Subject& s = kSubjects[subject];
    const std::string raw = PathOf("pixels.rgb"), out = PathOf("pillow.png"), script = PathOf("save.py");
    {
        const std::vector<std::uint8_t> rgb = Pixels(subject);
        // Both streams are temporaries, closed at the end of their statements, so the pixels and
        // the script are completely written before the first process starts.
        std::ofstream(raw, std::ios::binary)
            .write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
        std::ofstream(script) << "import sys, time\n"
                                 "from PIL import Image\n"
                                 "w, h = int(sys.argv[2]), int(sys.argv[3])\n"
                                 "image = Image.frombytes('RGB', (w, h), open(sys.argv[1], 'rb').read())\n"
                                 "start = time.perf_counter()\n"
                                 "image.save(sys.argv[4])\n"
                                 "print(time.perf_counter() - start)\n";
    }
    const std::string command = SystemPython() + " " + script + " " + raw + " " + std::to_string(s.width) + " " +
                                std::to_string(s.height) + " " + out;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = -1;
        // The script prints its time only after save() has returned, so output without a number
        // means that it failed earlier.
        if (pipe == nullptr || std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
        // Whenever popen succeeded the pipe must be closed, which also waits for the process. A
        // failing exit status voids even a time that was read.
        if (pipe != nullptr && ::pclose(pipe) != 0) seconds = -1;
        if (seconds < 0) {
            state.SkipWithError("Pillow did not save the picture (is python3-pil installed?)");
            // Leaves only the loop, so that the files are still removed below.
            break;
        }
        // Counts only the script's own figure: starting Python, importing PIL and loading the
        // pixels stay out of it. It takes effect through UseManualTime at the registration.
        state.SetIterationTime(seconds);
    }
    state.counters["file_MB"] = double(FileSize(out)) / 1e6;
    state.SetLabel(std::string(s.name) + " Pillow default");
    for (const std::string& path : {raw, out, script}) ::unlink(path.c_str());
}

void Subjects(benchmark::internal::Benchmark* b) {
    for (std::int64_t subject = 0; subject < std::int64_t(std::size(kSubjects)); ++subject) b->Args({subject});
}

// Four pictures by three levels by three thread counts make 36 cases; a thread count of 0 stands
// for the whole budget.
void Writes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"picture", "level", "threads"});
    for (std::int64_t subject = 0; subject < std::int64_t(std::size(kSubjects)); ++subject)
        for (std::int64_t level = 0; level < 3; ++level)
            for (std::int64_t threads : {1, 2, 0}) b->Args({subject, level, threads});
}

}  // namespace

BENCHMARK(BM_PillowSave)
    ->Apply(Subjects)
    ->ArgNames({"picture"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// Wall time is needed here, since the CPU time of the main thread would leave out work done on
// other threads.
BENCHMARK(BM_WritePng)->Apply(Writes)->MinTime(0.5)->UseRealTime()->Unit(benchmark::kMillisecond);

TALO_BENCHMARK_MAIN();
