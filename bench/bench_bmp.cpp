// Speed of LoadBmp (24-, 8-, 4-, 16- and 32-bit, RLE8) and SaveBmp on 8000 x 6000
// pictures, beside a plain read() and write() of the same bytes and, where installed,
// the BMP readers of stb_image and OpenCV; and of a narrow palette picture of half a
// billion rows backed by a sparse file. The files are written by the benchmark into a
// temporary folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "bench/MachineContext.h"
#include "bench/PeakMemory.h"
#include "image/RgbImage.h"

#if TALO_HAVE_STB
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
#endif

#if TALO_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The processor's model name, printed with every table.
std::string ProcessorModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown";
}
const bool kProcessorNamed = (benchmark::AddCustomContext("processor", ProcessorModel()), true);

std::uint32_t Noise() {
    static std::uint32_t state = 2463534242u;  // xorshift32: the same noise every run
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// File header and info header (40 bytes) for a picture whose data starts at offBits.
std::vector<std::uint8_t> Headers(std::uint16_t bits, std::uint32_t compression, std::uint32_t offBits,
                                  std::uint32_t entries, std::int32_t width = kWidth, std::int32_t height = kHeight) {
    std::vector<std::uint8_t> out;
    PutU16(out, 0x4D42);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, offBits);
    for (const std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)}) PutU32(out, v);
    PutU16(out, 1);
    PutU16(out, bits);
    PutU32(out, compression);
    for (int i = 0; i < 5; ++i) PutU32(out, i == 3 ? entries : 0);
    return out;
}

void PutPalette(std::vector<std::uint8_t>& out, std::uint32_t entries) {
    for (std::uint32_t i = 0; i < entries; ++i) {
        for (const std::uint32_t c : {i * 7u, i * 13u, i * 29u, 0u}) out.push_back(std::uint8_t(c));
    }
}

// 16-bit 5-6-5 (BITFIELDS, the masks behind the header) or 32-bit BGRX noise.
std::vector<std::uint8_t> DirectFile(std::uint16_t bits) {
    const std::size_t rowBytes = (std::size_t(kWidth) * bits + 31) / 32 * 4;
    const bool masks = bits == 16;
    std::vector<std::uint8_t> out = Headers(bits, masks ? 3 : 0, masks ? 66 : 54, 0);
    if (masks) {
        for (const std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) PutU32(out, m);
    }
    out.reserve(out.size() + rowBytes * kHeight);
    for (std::size_t i = 0; i < rowBytes * kHeight; ++i) out.push_back(std::uint8_t(Noise()));
    return out;
}

// RLE8 or RLE4 as a drawing program writes it: runs of 1 to 32 pixels between literal
// stretches of 3 to 18 indices, an end of line after every row. An RLE4 byte holds two
// indices, and a literal stretch is padded to a 16-bit boundary in either.
std::vector<std::uint8_t> RleFile(std::uint16_t bits) {
    const std::uint32_t entries = 1u << bits;
    std::vector<std::uint8_t> out = Headers(bits, bits == 8 ? 1 : 2, 54 + 4 * entries, entries);
    PutPalette(out, entries);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth;) {
            const std::uint32_t r = Noise();
            const std::int32_t left = kWidth - x;
            if (r % 3 != 0 || left < 3) {
                const std::int32_t n = std::min<std::int32_t>(left, 1 + std::int32_t(r >> 8) % 32);
                out.insert(out.end(), {std::uint8_t(n), std::uint8_t(r >> 16)});
                x += n;
                continue;
            }
            const std::int32_t n = std::min<std::int32_t>(left, 3 + std::int32_t(r >> 8) % 16);
            out.insert(out.end(), {0, std::uint8_t(n)});
            const std::int32_t literalBytes = bits == 8 ? n : (n + 1) / 2;
            for (std::int32_t i = 0; i < literalBytes; ++i) out.push_back(std::uint8_t(Noise()));
            if (literalBytes % 2 != 0) out.push_back(0);
            x += n;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

// A palette file of noise indices: headers, palette, rows padded to 4 bytes.
std::vector<std::uint8_t> IndexedFile(std::uint16_t bits) {
    const std::uint32_t entries = 1u << bits;
    const std::size_t rowBytes = (std::size_t(kWidth) * bits + 31) / 32 * 4;
    const std::uint32_t offBits = 54 + 4 * entries;
    std::vector<std::uint8_t> out;
    out.reserve(offBits + rowBytes * kHeight);
    PutU16(out, 0x4D42);
    PutU32(out, std::uint32_t(offBits + rowBytes * kHeight));
    PutU32(out, 0);
    PutU32(out, offBits);
    for (const std::uint32_t v : {40u, std::uint32_t(kWidth), std::uint32_t(kHeight)}) PutU32(out, v);
    PutU16(out, 1);
    PutU16(out, bits);
    for (int i = 0; i < 6; ++i) PutU32(out, i == 4 ? entries : 0);
    for (std::uint32_t i = 0; i < entries; ++i) {
        for (const std::uint32_t c : {i * 7u, i * 13u, i * 29u, 0u}) out.push_back(std::uint8_t(c));
    }
    std::uint32_t state = 2463534242u;  // xorshift32: the same noise every run
    for (std::size_t i = 0; i < rowBytes * kHeight; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out.push_back(std::uint8_t(state));
    }
    return out;
}

struct Files {
    fs::path dir;
    std::string rgb24, pal8, pal4, pal2, pal1, rgb16, rgb32, rle8, rle4, narrow, saved;
    std::vector<std::uint8_t> rgb24Bytes;

    Files() {
        dir = fs::temp_directory_path() / ("talo-bench-bmp-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        rgb24 = (dir / "rgb24.bmp").string();
        pal8 = (dir / "pal8.bmp").string();
        pal4 = (dir / "pal4.bmp").string();
        pal2 = (dir / "pal2.bmp").string();
        pal1 = (dir / "pal1.bmp").string();
        rgb16 = (dir / "rgb16.bmp").string();
        rgb32 = (dir / "rgb32.bmp").string();
        rle8 = (dir / "rle8.bmp").string();
        rle4 = (dir / "rle4.bmp").string();
        narrow = (dir / "narrow.bmp").string();
        saved = (dir / "saved.bmp").string();
        // The 24-bit file is the 8-bit one expanded, written by SaveBmp itself.
        Write(pal8, IndexedFile(8));
        Write(pal4, IndexedFile(4));
        Write(pal2, IndexedFile(2));
        Write(pal1, IndexedFile(1));
        Write(rgb16, DirectFile(16));
        Write(rgb32, DirectFile(32));
        Write(rle8, RleFile(8));
        Write(rle4, RleFile(4));
        WriteNarrowSparse(narrow);
        CRgbImage image;
        if (!image.LoadBmp(pal8.c_str()) || !image.SaveBmp(rgb24.c_str())) std::abort();
        std::ifstream in(rgb24, std::ios::binary);
        rgb24Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~Files() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // 8-bit, 1 x 536,870,911 (rows of 4 bytes, 2 GiB of data): the first 4 KiB of rows
    // written, the rest a hole in the file.
    static void WriteNarrowSparse(const std::string& path) {
        constexpr std::int32_t kRows = 536870911;
        std::vector<std::uint8_t> bytes = Headers(8, 0, 54 + 1024, 256, 1, kRows);
        PutPalette(bytes, 256);
        for (int i = 0; i < 4096; ++i) bytes.push_back(std::uint8_t(i % 4 == 0 ? Noise() : 0));
        Write(path, bytes);
        fs::resize_file(path, 54 + 1024 + std::uintmax_t{4} * kRows);
    }
    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

// By bit count; 0 stands for the RLE8 file and -4 for the RLE4 file.
const std::string& PathFor(std::int64_t bits) {
    const Files& f = TheFiles();
    switch (bits) {
        case 24: return f.rgb24;
        case 8: return f.pal8;
        case 4: return f.pal4;
        case 2: return f.pal2;
        case 1: return f.pal1;
        case 16: return f.rgb16;
        case 32: return f.rgb32;
        case -4: return f.rle4;
        default: return f.rle8;
    }
}

void SetFileBytes(benchmark::State& state, const std::string& path) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fs::file_size(path)));
}

void BM_LoadBmp(benchmark::State& state) {
    const std::string& path = PathFor(state.range(0));
    for (auto _ : state) {
        CRgbImage image;  // a fresh image each time, as the other readers allocate theirs
        if (!image.LoadBmp(path.c_str())) state.SkipWithError("LoadBmp failed");
        benchmark::DoNotOptimize(image.GetPixels());
    }
    SetFileBytes(state, path);
}

// Both writers are timed replacing a file that exists already: the first write of a
// new name costs more than any later one, and is done before the clock starts.
void BM_SaveBmp(benchmark::State& state) {
    CRgbImage image;
    if (!image.LoadBmp(TheFiles().rgb24.c_str())) state.SkipWithError("LoadBmp failed");
    if (!image.SaveBmp(TheFiles().saved.c_str())) state.SkipWithError("SaveBmp failed");
    for (auto _ : state) {
        if (!image.SaveBmp(TheFiles().saved.c_str())) state.SkipWithError("SaveBmp failed");
    }
    SetFileBytes(state, TheFiles().saved);
}

// Fresh memory of a chosen page kind, straight from the kernel: glibc's heap would
// hand a buffer below its mmap threshold (which grows to 32 MiB once a mapping is
// freed) back already faulted, which is not fresh.
enum class Pages { Fresh4KiB, FreshHuge };

class FreshMapping {
public:
    static constexpr std::size_t kHuge = std::size_t{2} << 20;
    FreshMapping(std::size_t bytes, Pages pages) : m_length((bytes + 2 * kHuge - 1) / kHuge * kHuge) {
        m_base = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_base == MAP_FAILED) std::abort();
        const auto start = (reinterpret_cast<std::uintptr_t>(m_base) + kHuge - 1) / kHuge * kHuge;
        m_data = reinterpret_cast<std::uint8_t*>(start);
        ::madvise(m_data, bytes, pages == Pages::FreshHuge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    }
    ~FreshMapping() { ::munmap(m_base, m_length); }
    FreshMapping(const FreshMapping&) = delete;
    FreshMapping& operator=(const FreshMapping&) = delete;
    std::uint8_t* data() const { return m_data; }

private:
    std::size_t m_length;
    void* m_base;
    std::uint8_t* m_data;
};

std::size_t ReadWhole(const std::string& path, std::uint8_t* buffer, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
    return done;
}

// The floors for a load: read() of the whole file into fresh memory of either page
// kind (LoadBmp's buffers of 8 MiB and more get huge pages where the kernel has them),
// and into memory reused from one read to the next (the copy alone).
void BM_PlainRead(benchmark::State& state, Pages pages) {
    const std::string& path = PathFor(state.range(0));
    const std::size_t size = fs::file_size(path);
    for (auto _ : state) {
        const FreshMapping buffer(size, pages);
        benchmark::DoNotOptimize(ReadWhole(path, buffer.data(), size));
    }
    SetFileBytes(state, path);
}

void BM_PlainReadReused(benchmark::State& state) {
    const std::string& path = PathFor(state.range(0));
    const std::size_t size = fs::file_size(path);
    const FreshMapping buffer(size, Pages::FreshHuge);
    ReadWhole(path, buffer.data(), size);
    for (auto _ : state) benchmark::DoNotOptimize(ReadWhole(path, buffer.data(), size));
    SetFileBytes(state, path);
}

// The floor for a save: write() of the 24-bit file's bytes into a new file.
void PlainWrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
    ::close(fd);
}

void BM_PlainWrite(benchmark::State& state) {
    const auto& bytes = TheFiles().rgb24Bytes;
    const std::string path = (TheFiles().dir / "plain.bmp").string();
    PlainWrite(path, bytes);
    for (auto _ : state) PlainWrite(path, bytes);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

// Every kind of file a load benchmark runs on: bits 24, 8, 4, 2, 1, 16, 32, 0 for RLE8
// and -4 for RLE4.
void AllKinds(benchmark::internal::Benchmark* b) {
    b->ArgName("bits");
    for (const int bits : {24, 8, 4, 2, 1, 16, 32, 0, -4}) b->Arg(bits);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Loads first, each beside its references; then saves.
BENCHMARK(BM_LoadBmp)->Apply(AllKinds);
BENCHMARK_CAPTURE(BM_PlainRead, fresh_4KiB_pages, Pages::Fresh4KiB)->Apply(AllKinds);
BENCHMARK_CAPTURE(BM_PlainRead, fresh_huge_pages, Pages::FreshHuge)->Apply(AllKinds);
BENCHMARK(BM_PlainReadReused)->Apply(AllKinds);

// Half a billion 4-byte rows of a sparse file: the cost per row of the palette reader.
void BM_LoadBmpNarrowSparse(benchmark::State& state) {
    for (auto _ : state) {
        CRgbImage image;
        if (!image.LoadBmp(TheFiles().narrow.c_str())) state.SkipWithError("LoadBmp failed");
        benchmark::DoNotOptimize(image.GetPixels());
    }
}
BENCHMARK(BM_LoadBmpNarrowSparse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

#if TALO_HAVE_STB
void BM_StbLoad(benchmark::State& state) {
    const std::string& path = PathFor(state.range(0));
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (pixels == nullptr) state.SkipWithError(stbi_failure_reason());
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    SetFileBytes(state, path);
}
BENCHMARK(BM_StbLoad)
    ->ArgName("bits")
    ->Arg(24)
    ->Arg(8)
    ->Arg(4)
    ->Arg(16)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

#if TALO_HAVE_OPENCV
void BM_OpenCvImread(benchmark::State& state) {
    const std::string& path = PathFor(state.range(0));
    for (auto _ : state) {
        const cv::Mat pixels = cv::imread(path, cv::IMREAD_COLOR);
        if (pixels.empty()) state.SkipWithError("imread failed");
        benchmark::DoNotOptimize(pixels.data);
    }
    SetFileBytes(state, path);
}
BENCHMARK(BM_OpenCvImread)->Apply(AllKinds);
#endif

BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two writers taking turns within one loop, so that both see the same state
// of the page cache and of the disk's write-back; the counters hold the mean time of
// each and the ratio of their speeds (above 1 when SaveBmp is the faster).
void BM_SaveBmpBesideWrite(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CRgbImage image;
    if (!image.LoadBmp(TheFiles().rgb24.c_str())) state.SkipWithError("LoadBmp failed");
    const auto& bytes = TheFiles().rgb24Bytes;
    const std::string plain = (TheFiles().dir / "plain.bmp").string();
    if (!image.SaveBmp(TheFiles().saved.c_str())) state.SkipWithError("SaveBmp failed");
    PlainWrite(plain, bytes);
    double saveSeconds = 0, writeSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!image.SaveBmp(TheFiles().saved.c_str())) state.SkipWithError("SaveBmp failed");
        const auto t1 = Clock::now();
        PlainWrite(plain, bytes);
        const auto t2 = Clock::now();
        saveSeconds += std::chrono::duration<double>(t1 - t0).count();
        writeSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["save_ms"] = saveSeconds / n * 1e3;
    state.counters["write_ms"] = writeSeconds / n * 1e3;
    state.counters["save_speed_ratio"] = saveSeconds > 0 ? writeSeconds / saveSeconds : 0;
}
BENCHMARK(BM_SaveBmpBesideWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Peak resident memory of one load, beyond the image's own buffer (bench/PeakMemory.h).
// Not a timing.
void BM_LoadBmpPeakMemory(benchmark::State& state) {
    const std::string& path = PathFor(state.range(0));
    double riseMiB = 0;
    double bufferMiB = 0;
    for (auto _ : state) {
        if (!talo_bench::ResetPeakMemory()) state.SkipWithError("cannot reset the peak mark (/proc/self/clear_refs)");
        riseMiB = talo_bench::PeakRiseMiB([&] {
            CRgbImage image;
            if (!image.LoadBmp(path.c_str())) state.SkipWithError("LoadBmp failed");
            bufferMiB = double(image.GetBufferSize()) / (1 << 20);
        });
        if (riseMiB < 0) state.SkipWithError("no /proc/self/status");
    }
    state.counters["buffer_MiB"] = bufferMiB;
    state.counters["peak_rise_MiB"] = riseMiB;
    // The allowance is 8 MiB over the buffer.
    state.counters["over_buffer_MiB"] = riseMiB - bufferMiB;
}
BENCHMARK(BM_LoadBmpPeakMemory)
    ->ArgName("bits")
    ->Arg(24)
    ->Arg(8)
    ->Arg(4)
    ->Arg(16)
    ->Arg(32)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

TALO_BENCHMARK_MAIN()
