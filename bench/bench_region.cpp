// Counting a region of a 20,000 x 20,000 picture beside counting the whole picture,
// both on every core the run may use: a region's counts read only its own rows and
// columns, so they cost no more than the whole picture's. The Y/Cb/Cr counts of the
// same region, which convert every pixel first, are shown beside them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "analysis/Histogram.h"
#include "analysis/YCbCrCounts.h"
#include "bench/MachineContext.h"
#include "image/RgbImage.h"

namespace {

constexpr std::int32_t kSide = 20000;

// Noise, a row at a time (1.2 GB, made once).
const CRgbImage& Picture() {
    static const CRgbImage picture = [] {
        CRgbImage image(kSide, kSide);
        std::uint32_t state = 2463534242u;
        for (std::int32_t row = 0; row < kSide; ++row) {
            std::uint8_t* p = image.GetPixels() + std::size_t(row) * std::size_t(image.GetStride());
            for (std::int32_t i = 0; i < kSide * 3; i += 4) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                std::memcpy(p + i, &state, std::min<std::size_t>(4, std::size_t(kSide * 3 - i)));
            }
        }
        return image;
    }();
    return picture;
}

PixelRegion RegionOf(const benchmark::State& state) {
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    return {(kSide - width) / 2, (kSide - height) / 2, width, height};
}

void BM_CountWhole(benchmark::State& state) {
    const CRgbImage& picture = Picture();
    for (auto _ : state) benchmark::DoNotOptimize(CountChannels(picture));
    state.SetBytesProcessed(state.iterations() * std::int64_t{kSide} * kSide * 3);
}
BENCHMARK(BM_CountWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CountRegion(benchmark::State& state) {
    const CRgbImage& picture = Picture();
    const PixelRegion region = RegionOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(CountChannels(picture, region));
    state.SetBytesProcessed(state.iterations() * std::int64_t{region.width} * region.height * 3);
}
// The middle quarter, a band of full rows, a band of full columns, nearly all of it.
BENCHMARK(BM_CountRegion)
    ->Args({10000, 10000})
    ->Args({20000, 500})
    ->Args({500, 20000})
    ->Args({19999, 19999})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CountYCbCrRegion(benchmark::State& state) {
    const CRgbImage& picture = Picture();
    const PixelRegion region = RegionOf(state);
    for (auto _ : state) benchmark::DoNotOptimize(CountYCbCr(picture, region));
    state.SetBytesProcessed(state.iterations() * std::int64_t{region.width} * region.height * 3);
}
BENCHMARK(BM_CountYCbCrRegion)->Args({10000, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

TALO_BENCHMARK_MAIN()
