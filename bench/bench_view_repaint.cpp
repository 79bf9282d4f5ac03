// One full repaint of a full-HD view (1920 x 1080 device pixels) over a 20,000 x
// 20,000 picture, as the image view paints it: the picture at the zoom (averaged
// from the pyramid level just larger when shrunk, nearest pixels when enlarged), at
// device pixel ratios 1 and 2, scrolled into the middle. Target: under 16 ms a paint
// at every zoom, fitted (about 5 %) to 300 %.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>

#include "app/PicturePyramid.h"
#include "app/ViewLayout.h"
#include "bench/MachineContext.h"
#include "framework/QtSurface.h"
#include "image/RgbImage.h"

namespace {

constexpr int kPicture = 20000;
constexpr int kDeviceW = 1920;
constexpr int kDeviceH = 1080;

struct Scene {
    CRgbImage picture{kPicture, kPicture};
    CPicturePyramid pyramid;

    Scene() {
        for (int y = 0; y < kPicture; ++y) {
            std::uint8_t* row = picture.GetPixels() + std::size_t(picture.GetStride()) * std::size_t(y);
            for (int x = 0; x < kPicture * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
        }
        pyramid.Build(picture);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Arguments: zoom in per mille, device pixel ratio.
void BM_RepaintFullHdView(benchmark::State& state) {
    const Scene& scene = TheScene();
    const double zoom = static_cast<double>(state.range(0)) / 1000.0;
    const double ratio = static_cast<double>(state.range(1));
    const CViewLayout layout(kPicture, kPicture, false, zoom);
    const ViewRect shown = layout.Picture();
    const int logicalW = static_cast<int>(kDeviceW / ratio);
    const int logicalH = static_cast<int>(kDeviceH / ratio);
    // The middle of the picture, or its corner when it is smaller than the window.
    const int scrollX = static_cast<int>(std::max<std::int64_t>(0, shown.width / 2 - logicalW / 2));
    const int scrollY = static_cast<int>(std::max<std::int64_t>(0, shown.height / 2 - logicalH / 2));
    QImage window(kDeviceW, kDeviceH, QImage::Format_RGB32);
    window.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setClipRect(0, 0, logicalW, logicalH);
        painter.translate(-scrollX, -scrollY);
        CQtSurface surface(painter);
        surface.SetShrinkByAverage(true);
        const CRgbImage* source = scene.pyramid.LevelFor(zoom * ratio);
        if (source == nullptr) source = &scene.picture;
        source->Draw(&surface, 0, 0, static_cast<int>(shown.width), static_cast<int>(shown.height));
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["device_px"] = double(kDeviceW) * kDeviceH;
}

void Zooms(benchmark::internal::Benchmark* b) {
    const int fitted = static_cast<int>(1000.0 * kDeviceH / kPicture);  // 20000 rows into 1080
    for (const int ratio : {1, 2}) {
        for (const int zoom : {fitted, 250, 500, 794, 1000, 3000}) b->Args({zoom, ratio});
    }
}

}  // namespace

BENCHMARK(BM_RepaintFullHdView)->Apply(Zooms)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts and painters want one; no window is shown
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!talo_bench::ChooseVectorTarget()) return 1;
    talo_bench::AddMachineContext();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
