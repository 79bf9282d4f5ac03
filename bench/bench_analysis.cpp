// Speed of the histogram and the colour conversion on an 8000 x 6000 picture, with
// OpenCV's calcHist and cvtColor beside them as references where OpenCV is built in
// (cvtColor's YCrCb uses other coefficients and rounding: a speed reference only).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "analysis/Histogram.h"
#include "bench/MachineContext.h"
#include "image/ColorFormulas.h"
#include "image/RgbImage.h"

#if TALO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr std::int32_t kWidth = 8000;
constexpr std::int32_t kHeight = 6000;
constexpr std::int64_t kPixelBytes = std::int64_t{kWidth} * kHeight * 3;

// ConvertedNoise is the noise after RgbToYCbCr: what the inverse normally receives.
enum class Content { Noise, Gradient, SingleColour, ConvertedNoise };

CRgbImage MakeImage(Content content) {
    CRgbImage image(kWidth, kHeight);
    std::uint32_t state = 2463534242u;  // xorshift32: fixed, so every run sees the same noise
    for (std::int32_t y = 0; y < kHeight; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            switch (content) {
                case Content::Noise:
                case Content::ConvertedNoise:
                    state ^= state << 13;
                    state ^= state >> 17;
                    state ^= state << 5;
                    image.SetPixel(x, y, std::uint8_t(state), std::uint8_t(state >> 8), std::uint8_t(state >> 16));
                    break;
                case Content::Gradient:
                    image.SetPixel(x, y, std::uint8_t(x * 256 / kWidth), std::uint8_t(y * 256 / kHeight),
                                   std::uint8_t((x + y) * 128 / (kWidth + kHeight) * 2));
                    break;
                case Content::SingleColour: image.SetPixel(x, y, 128, 64, 255); break;
            }
        }
    }
    if (content == Content::ConvertedNoise) image.RgbToYCbCr();
    return image;
}

// Each picture is made on first use only (144 MB apiece).
const CRgbImage& Source(Content content) {
    switch (content) {
        case Content::Gradient: {
            static const CRgbImage gradient = MakeImage(Content::Gradient);
            return gradient;
        }
        case Content::SingleColour: {
            static const CRgbImage single = MakeImage(Content::SingleColour);
            return single;
        }
        case Content::ConvertedNoise: {
            static const CRgbImage converted = MakeImage(Content::ConvertedNoise);
            return converted;
        }
        case Content::Noise: break;
    }
    static const CRgbImage noise = MakeImage(Content::Noise);
    return noise;
}

void BM_BuildHistogramCharts(benchmark::State& state, Content content) {
    const CRgbImage& source = Source(content);
    CRgbImage red, green, blue;
    for (auto _ : state) {
        BuildHistogramCharts(source, red, green, blue);
        benchmark::DoNotOptimize(red.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK_CAPTURE(BM_BuildHistogramCharts, noise, Content::Noise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BuildHistogramCharts, gradient, Content::Gradient)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BuildHistogramCharts, single_colour, Content::SingleColour)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The histogram's plain reference: every pixel counted by a byte load and an increment
// a channel, four pixels at a time into four sets of tables so that repeated values do
// not chain one increment on the one before, the sets added at the end.
ChannelCounts FourTableCount(const CRgbImage& image) {
    std::array<std::array<std::uint32_t, 256>, 12> t{};  // [pixel % 4 * 3 + channel]
    const std::size_t width = std::size_t(image.GetWidth());
    for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
        const std::uint8_t* p = image.GetPixels() + std::size_t(row) * std::size_t(image.GetStride());
        std::size_t x = 0;
        for (; x + 4 <= width; x += 4, p += 12) {
            ++t[0][p[0]];
            ++t[1][p[1]];
            ++t[2][p[2]];
            ++t[3][p[3]];
            ++t[4][p[4]];
            ++t[5][p[5]];
            ++t[6][p[6]];
            ++t[7][p[7]];
            ++t[8][p[8]];
            ++t[9][p[9]];
            ++t[10][p[10]];
            ++t[11][p[11]];
        }
        for (; x < width; ++x, p += 3) {
            for (std::size_t k = 0; k < 3; ++k) ++t[k][p[k]];
        }
    }
    ChannelCounts counts;
    for (std::size_t v = 0; v < 256; ++v) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            counts.blue[v] += std::int32_t(t[lane * 3][v]);
            counts.green[v] += std::int32_t(t[lane * 3 + 1][v]);
            counts.red[v] += std::int32_t(t[lane * 3 + 2][v]);
        }
    }
    return counts;
}

void BM_FourTableLoop(benchmark::State& state, Content content) {
    const CRgbImage& source = Source(content);
    for (auto _ : state) {
        ChannelCounts counts = FourTableCount(source);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK_CAPTURE(BM_FourTableLoop, noise, Content::Noise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FourTableLoop, gradient, Content::Gradient)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a count that writes one table entry a sample can reach at best: the same
// 144 million samples of the noise, each only stored (nothing loaded back) into one of
// eight tables of 256 words by its value. Random stores into the first-level cache run
// at one a cycle on many processors, and every exact count here, calcHist's included,
// makes one store a sample; a count faster than this would have to store less.
void BM_StoreFloor(benchmark::State& state) {
    const CRgbImage& source = Source(Content::Noise);
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    const std::size_t rowBytes = std::size_t(source.GetWidth()) * 3;
    for (auto _ : state) {
        std::uint32_t mark = 0;
        for (std::int32_t row = 0; row < source.GetHeight(); ++row) {
            const std::uint8_t* p = source.GetPixels() + std::size_t(row) * std::size_t(source.GetStride());
            std::size_t x = 0;
            for (; x + 8 <= rowBytes; x += 8, ++mark) {
                std::uint64_t word;
                std::memcpy(&word, p + x, sizeof word);
#pragma GCC unroll 8
                for (std::size_t k = 0; k < 8; ++k) t[k][(word >> (8 * k)) & 0xFFu] = mark;
            }
            for (; x < rowBytes; ++x) t[0][p[x]] = mark;
        }
        benchmark::DoNotOptimize(t);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_StoreFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// The histogram and the four-table loop taking turns within one loop on the same noise,
// so that both see the same load of a shared machine; the counters hold the mean time
// of each and the ratio of their speeds (above 1 when the histogram is the faster).
void BM_HistogramBesideFourTable(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const CRgbImage& source = Source(Content::Noise);
    CRgbImage red, green, blue;
    double histogramSeconds = 0, fourTableSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        BuildHistogramCharts(source, red, green, blue);
        benchmark::DoNotOptimize(red.GetPixels());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        ChannelCounts counts = FourTableCount(source);
        benchmark::DoNotOptimize(counts);
        const auto t2 = Clock::now();
        histogramSeconds += std::chrono::duration<double>(t1 - t0).count();
        fourTableSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["histogram_ms"] = histogramSeconds / n * 1e3;
    state.counters["four_table_ms"] = fourTableSeconds / n * 1e3;
    state.counters["speed_ratio"] = histogramSeconds > 0 ? fourTableSeconds / histogramSeconds : 0;
}
BENCHMARK(BM_HistogramBesideFourTable)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_CountChannels(benchmark::State& state) {
    const CRgbImage& source = Source(Content::Noise);
    for (auto _ : state) {
        ChannelCounts counts = CountChannels(source);
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_CountChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The conversions' reference: the byte rule applied one pixel at a time by a plain
// scalar loop over the stored rows, kept scalar whatever the optimiser would make of it.
#if defined(__GNUC__) && !defined(__clang__)
#define TALO_SCALAR_LOOP __attribute__((noinline, optimize("no-tree-vectorize")))
#else
#define TALO_SCALAR_LOOP __attribute__((noinline))
#endif
template <talo::Rgb (*Formula)(talo::Rgb)>
TALO_SCALAR_LOOP void ScalarRows(CRgbImage& image) {
    const std::size_t width = static_cast<std::size_t>(image.GetWidth());
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
        std::uint8_t* p = image.GetPixels() + std::size_t(row) * stride;
        for (std::size_t x = 0; x < width; ++x, p += 3) {
            const talo::Rgb out = Formula(talo::Rgb{p[2], p[1], p[0]});
            p[0] = out.blue;
            p[1] = out.green;
            p[2] = out.red;
        }
    }
}
void ScalarRowsForward(CRgbImage& image) { ScalarRows<talo::RgbToYCbCrPixel>(image); }
void ScalarRowsInverse(CRgbImage& image) { ScalarRows<talo::YCbCrToRgbPixel>(image); }
void ForwardConversion(CRgbImage& image) { image.RgbToYCbCr(); }
void InverseConversion(CRgbImage& image) { image.YCbCrToRgb(); }

// Each conversion starts from the same pixels; the copy is not timed.
template <void (*Convert)(CRgbImage&), Content kContent>
void BM_ConvertWith(benchmark::State& state) {
    const CRgbImage& source = Source(kContent);
    CRgbImage image = source;
    for (auto _ : state) {
        state.PauseTiming();
        image = source;
        state.ResumeTiming();
        Convert(image);
        benchmark::DoNotOptimize(image.GetPixels());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}

// Each conversion beside its scalar reference on the same pixels.
BENCHMARK_TEMPLATE(BM_ConvertWith, ForwardConversion, Content::Noise)
    ->Name("BM_RgbToYCbCr/noise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ConvertWith, ScalarRowsForward, Content::Noise)
    ->Name("BM_RgbToYCbCr_ScalarRows/noise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ConvertWith, InverseConversion, Content::ConvertedNoise)
    ->Name("BM_YCbCrToRgb/converted_noise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ConvertWith, ScalarRowsInverse, Content::ConvertedNoise)
    ->Name("BM_YCbCrToRgb_ScalarRows/converted_noise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Raw noise read as YCbCr leaves the range often, so the clamp acts on most pixels.
BENCHMARK_TEMPLATE(BM_ConvertWith, InverseConversion, Content::Noise)
    ->Name("BM_YCbCrToRgb/noise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_ConvertWith, ScalarRowsInverse, Content::Noise)
    ->Name("BM_YCbCrToRgb_ScalarRows/noise")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#if TALO_HAVE_OPENCV

// The image's own buffer seen as an OpenCV matrix (bottom-up rows do not matter here).
cv::Mat AsMat(const CRgbImage& image) {
    return cv::Mat(image.GetHeight(), image.GetWidth(), CV_8UC3, const_cast<std::uint8_t*>(image.GetPixels()),
                   static_cast<std::size_t>(image.GetStride()));
}

void BM_OpenCvCalcHist(benchmark::State& state, Content content) {
    const cv::Mat source = AsMat(Source(content));
    const int histSize = 256;
    const float range[] = {0.0f, 256.0f};
    const float* ranges[] = {range};
    cv::Mat hist[3];
    for (auto _ : state) {
        for (int channel = 0; channel < 3; ++channel)
            cv::calcHist(&source, 1, &channel, cv::Mat(), hist[channel], 1, &histSize, ranges);
        benchmark::DoNotOptimize(hist[2].data);
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK_CAPTURE(BM_OpenCvCalcHist, noise, Content::Noise)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCvCalcHist, gradient, Content::Gradient)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCvCalcHist, single_colour, Content::SingleColour)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_OpenCvCvtColor(benchmark::State& state, int code) {
    const cv::Mat source = AsMat(Source(code == cv::COLOR_YCrCb2BGR ? Content::ConvertedNoise : Content::Noise));
    cv::Mat out(source.size(), CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(source, out, code);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
// Each conversion and cvtColor taking turns within one loop on the same pixels, so that
// both see the same load of a shared machine (the copy back to the source pixels is
// not timed); the counters hold the mean time of each and the ratio of their speeds
// (above 1 when the conversion is the faster).
void BM_ConversionBesideCvtColor(benchmark::State& state, bool forward) {
    using Clock = std::chrono::steady_clock;
    const CRgbImage& source = Source(forward ? Content::Noise : Content::ConvertedNoise);
    const cv::Mat input = AsMat(source);
    cv::Mat out(input.size(), CV_8UC3);
    CRgbImage image = source;
    double oursSeconds = 0, cvSeconds = 0;
    for (auto _ : state) {
        image = source;
        const auto t0 = Clock::now();
        if (forward) {
            image.RgbToYCbCr();
        } else {
            image.YCbCrToRgb();
        }
        benchmark::DoNotOptimize(image.GetPixels());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        cv::cvtColor(input, out, forward ? cv::COLOR_BGR2YCrCb : cv::COLOR_YCrCb2BGR);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        cvSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["cvtcolor_ms"] = cvSeconds / n * 1e3;
    state.counters["speed_ratio"] = oursSeconds > 0 ? cvSeconds / oursSeconds : 0;
}
BENCHMARK_CAPTURE(BM_ConversionBesideCvtColor, forward, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_ConversionBesideCvtColor, inverse, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

BENCHMARK_CAPTURE(BM_OpenCvCvtColor, bgr_to_ycrcb, int{cv::COLOR_BGR2YCrCb})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCvCvtColor, ycrcb_to_bgr, int{cv::COLOR_YCrCb2BGR})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#endif

}  // namespace

TALO_BENCHMARK_MAIN()
