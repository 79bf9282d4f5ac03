// One full repaint of a 1024 x 1024 view showing a 20,000 x 20,000 picture and the three
// charts, onto an offscreen Qt surface, at the top-left and scrolled into the middle.
// The cost must follow the window, not the picture: well under 8 ms a paint.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>

#include "bench/MachineContext.h"
#include "framework/QtSurface.h"
#include "image/RgbImage.h"

namespace {

constexpr int kPicture = 20000;
constexpr int kWindow = 1024;
constexpr int kChart = 256;

struct Scene {
    CRgbImage picture{kPicture, kPicture};
    CRgbImage red{kChart, kChart}, green{kChart, kChart}, blue{kChart, kChart};

    Scene() {
        // Only the rows a paint reads get bytes; the rest of the buffer is never touched.
        FillRows(0, kWindow + kChart);
        FillRows(kPicture / 2 - kWindow, kPicture / 2 + kWindow);
        for (CRgbImage* chart : {&red, &green, &blue}) chart->Clear();
    }

    void FillRows(int topDown0, int topDown1) {
        for (int y = topDown0; y < topDown1 && y < kPicture; ++y) {
            std::uint8_t* row = picture.GetPixels() + std::size_t(picture.GetStride()) * std::size_t(kPicture - 1 - y);
            for (int x = 0; x < kPicture * 3; ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y);
        }
    }

    // As the image view paints: the picture at its size, the charts in a row under it.
    void Paint(CDrawingSurface& surface) const {
        picture.Draw(&surface, 0, 0, kPicture, kPicture);
        red.Draw(&surface, 0, kPicture, kChart, kChart);
        green.Draw(&surface, kChart, kPicture, kChart, kChart);
        blue.Draw(&surface, 2 * kChart, kPicture, kChart, kChart);
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_RepaintView(benchmark::State& state) {
    const Scene& scene = TheScene();
    const int scroll = static_cast<int>(state.range(0));
    QImage window(kWindow, kWindow, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.setClipRect(0, 0, kWindow, kWindow);
        painter.translate(-scroll, -scroll);
        CQtSurface surface(painter);
        scene.Paint(surface);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    state.counters["px/s"] =
        benchmark::Counter(double(kWindow) * kWindow, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_RepaintView)->Arg(0)->Arg(kPicture / 2 - kWindow / 2)->Unit(benchmark::kMillisecond);

TALO_BENCHMARK_MAIN()
