// What a crash-safe save costs: SaveBmp replacing an existing file (the unnamed file
// flushed before it is linked in and renamed, the folder after) beside write() + fsync() of the same
// bytes into a new file, and each without its flushes: SaveBmp creating a new file
// and a plain write(). The files live in a temporary folder on the file system of
// $TMPDIR (or /tmp), whose kind the context names, since flushes cost what the disk
// under it costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "bench/MachineContext.h"
#include "image/RgbImage.h"

namespace {

namespace fs = std::filesystem;

struct Size {
    std::int32_t width, height;
};
// The benchmark argument is an index into this table: Sizes asks for 0, 1 and 2, and the "sizes"
// text in main lists the same order, so the three must agree. At three bytes a pixel, 1024 x 683
// gives 2,098,176 bytes, the 2.1 MB named there.
constexpr Size kSizes[] = {{1024, 683}, {4000, 3000}, {64, 48}};  // a photo; a 36 MB picture; an icon's size

class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "talo-bench-replace-XXXXXX").string();
        // mkdtemp fills in the X's in place, so the pattern has to be a writable string; its
        // changed text is then the folder's path.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        // The error_code overload returns a failed removal instead of throwing it, and an
        // exception leaving a destructor would end the program.
        fs::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Made on the first call and shared by the benchmarks; the static's destructor removes it with its
// files when the program exits normally.
const Folder& TheFolder() {
    static const Folder folder;
    return folder;
}

CRgbImage Picture(const Size& size) {
    CRgbImage image(size.width, size.height);
    std::uint8_t* pixels = image.GetPixels();
    // The fixed seed gives the same pixels at each call for a size, so the benchmarks compared
    // write the same content.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < image.GetBufferSize(); ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, since the low bits of a generator that wraps at 2^32 repeat after
        // short periods.
        pixels[i] = std::uint8_t(state >> 24);
    }
    return image;
}

// The bytes SaveBmp writes for the image, for the plain writers to write as well.
std::vector<std::uint8_t> FileBytes(CRgbImage& image) {
    const std::string path = TheFolder().File("bytes.bmp");
    if (!image.SaveBmp(path.c_str())) std::abort();
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

void PlainWrite(const std::string& path, const std::vector<std::uint8_t>& bytes, bool flush) {
    // O_EXCL makes the open fail when the file exists, and that aborts the run, so callers unlink
    // the path before each call.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < bytes.size();) {
        // write() may take fewer bytes than asked, so the loop goes on from done until all are
        // out.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += std::size_t(n);
    }
    if (flush && ::fsync(fd) != 0) std::abort();
    ::close(fd);
}

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_SaveBmpReplacing(benchmark::State& state) {
    CRgbImage image = Picture(kSizes[state.range(0)]);
    const std::string path = TheFolder().File("replaced.bmp");
    // This untimed save puts the file in place, so that the first timed save replaces one just as
    // the later ones do.
    if (!image.SaveBmp(path.c_str())) state.SkipWithError("SaveBmp failed");
    for (auto _ : state) {
        if (!image.SaveBmp(path.c_str())) state.SkipWithError("SaveBmp failed");
    }
    SetBytes(state, 54 + image.GetBufferSize());
}

void BM_WriteFsyncNew(benchmark::State& state) {
    CRgbImage image = Picture(kSizes[state.range(0)]);
    const std::vector<std::uint8_t> bytes = FileBytes(image);
    const std::string path = TheFolder().File("plain.bmp");
    for (auto _ : state) {
        // The previous iteration's file is removed off the clock. On the first iteration there may
        // be none, and unlink's result is ignored.
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        PlainWrite(path, bytes, true);
    }
    SetBytes(state, bytes.size());
}

void BM_SaveBmpNew(benchmark::State& state) {
    CRgbImage image = Picture(kSizes[state.range(0)]);
    const std::string path = TheFolder().File("new.bmp");
    for (auto _ : state) {
        // Without this removal each save after the first would replace a file rather than create
        // one.
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        if (!image.SaveBmp(path.c_str())) state.SkipWithError("SaveBmp failed");
    }
    SetBytes(state, 54 + image.GetBufferSize());
}

void BM_WriteNew(benchmark::State& state) {
    CRgbImage image = Picture(kSizes[state.range(0)]);
    const std::vector<std::uint8_t> bytes = FileBytes(image);
    const std::string path = TheFolder().File("plain-unflushed.bmp");
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        PlainWrite(path, bytes, false);
    }
    SetBytes(state, bytes.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Real time is measured because a thread waiting for the disk uses hardly any CPU time.
    b->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}
BENCHMARK(BM_SaveBmpReplacing)->Apply(Sizes);
BENCHMARK(BM_WriteFsyncNew)->Apply(Sizes);
BENCHMARK(BM_SaveBmpNew)->Apply(Sizes);
BENCHMARK(BM_WriteNew)->Apply(Sizes);

std::string FileSystemKind(const fs::path& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return "unknown";
    switch (info.f_type) {
        case 0xEF53: return "ext4";
        case 0x01021994: return "tmpfs";
        case 0x58465342: return "xfs";
        case 0x9123683E: return "btrfs";
        case 0x794C7630: return "overlayfs";
        default: return "type 0x" + std::to_string(info.f_type);
    }
}

}  // namespace

int main(int argc, char** argv) {
    talo_bench::AddMachineContext();
    benchmark::AddCustomContext("file system", FileSystemKind(TheFolder().Path()));
    benchmark::AddCustomContext("sizes", "size:0 1024x683 (2.1 MB), size:1 4000x3000 (36 MB), size:2 64x48 (9 KB)");
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the flags it knows out of argv, so whatever is left is a mistake and
    // stops the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
