// The view at every zoom and device pixel ratio: what it paints against the picture,
// the extent it scrolls over, and what the status bar says about the pixel under the
// pointer, the picture and the zoom.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <cmath>

#include "app/ViewLayout.h"
#include "image/ColorFormulas.h"
#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

// 8 x 8 blocks of one colour each, every pixel inside a block a step off its mean,
// so that a block averaged whole gives exactly its mean and a nearest pick does not.
Rgb BlockMean(int bx, int by) { return {20 + 25 * bx, 30 + 20 * by, 200 - 10 * bx - 5 * by}; }

Rgb Pixel(int x, int y) {
    const Rgb mean = BlockMean(x / 8, y / 8);
    const int off = ((x % 2) == (y % 2)) ? 10 : -10;  // a checker: +10 and -10 in equal numbers
    return {mean.red + off, mean.green + off, mean.blue - off};
}

// What the view shows painted onto an image of the window at a device pixel ratio.
QImage PaintView(CTALOView& view, double ratio) {
    const QSize size = static_cast<QAbstractScrollArea*>(view.GetWidget())->viewport()->size();
    QImage image((size * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRect(QRect(QPoint(0, 0), size));
    view.PaintOn(painter);
    painter.end();
    return image;
}

}  // namespace

TEST(ViewLayout, PictureChartsAndExtentFollowTheZoom) {
    struct Case {
        const char* name;
        int width, height;
        bool charts;
        double zoom;
        ViewRect picture, firstChart, extent;
    };
    const Case cases[] = {
        {"nothing", 0, 0, false, 1.0, {0, 0, 0, 0}, {}, {}},
        {"small picture, no charts", 97, 61, false, 1.0, {0, 0, 97, 61}, {}, {0, 0, 97, 61}},
        {"tall picture with charts", 300, 3000, true, 1.0, {0, 0, 300, 3000}, {0, 3000, 256, 256}, {0, 0, 768, 3256}},
        {"charts stay 256 at 25 %", 1000, 800, true, 0.25, {0, 0, 250, 200}, {0, 200, 256, 256}, {0, 0, 768, 456}},
        {"300 %", 20, 10, false, 3.0, {0, 0, 60, 30}, {}, {0, 0, 60, 30}},
        {"charts without a picture", 0, 0, true, 1.0, {0, 0, 0, 0}, {0, 0, 256, 256}, {0, 0, 768, 256}},
        {"20000 square fitted", 20000, 20000, false, 0.05, {0, 0, 1000, 1000}, {}, {0, 0, 1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CViewLayout layout(c.width, c.height, c.charts, c.zoom);
        EXPECT_EQ(layout.Picture(), c.picture);
        EXPECT_EQ(layout.Chart(0), c.firstChart);
        EXPECT_EQ(layout.Extent(), c.extent);
    }
}

// The band of the charts' ticks and statistics lies under the charts, as wide as the
// three, and the extent holds it; without charts there is none.
TEST(ViewLayout, TheChartLabelsBandFollowsTheCharts) {
    struct Case {
        const char* name;
        int width, height;
        bool charts;
        double zoom;
        int labels;
        ViewRect band, extent;
    };
    const Case cases[] = {
        {"under a small picture", 97, 61, true, 1.0, 80, {0, 61 + 256, 768, 80}, {0, 0, 768, 61 + 256 + 80}},
        {"under a wide picture at 50 %",
         3000,
         400,
         true,
         0.5,
         80,
         {0, 200 + 256, 768, 80},
         {0, 0, 1500, 200 + 256 + 80}},
        {"no charts, no band", 97, 61, false, 1.0, 80, {}, {0, 0, 97, 61}},
        {"no band asked for", 97, 61, true, 1.0, 0, {0, 61 + 256, 768, 0}, {0, 0, 768, 61 + 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CViewLayout layout(c.width, c.height, c.charts, c.zoom, c.labels);
        EXPECT_EQ(layout.ChartLabels(), c.band);
        EXPECT_EQ(layout.Extent(), c.extent);
    }
}

TEST(ViewLayout, ZoomStepsDoubleInThreeAndReachOneFromAFittedZoom) {
    EXPECT_EQ(CViewLayout::ZoomIn(CViewLayout::ZoomIn(CViewLayout::ZoomIn(1.0))), 2.0);
    EXPECT_EQ(CViewLayout::ZoomOut(CViewLayout::ZoomOut(CViewLayout::ZoomOut(1.0))), 0.5);
    EXPECT_EQ(CViewLayout::ZoomOut(CViewLayout::ZoomIn(1.0)), 1.0);
    EXPECT_GT(CViewLayout::ZoomIn(0.9), 0.9);  // a fitted zoom steps to the next step above
    EXPECT_LT(CViewLayout::ZoomIn(0.9), 1.0 + 1e-9);
    EXPECT_EQ(CViewLayout::ZoomIn(CViewLayout::kMaxZoom), CViewLayout::kMaxZoom);
    EXPECT_EQ(CViewLayout::ZoomOut(CViewLayout::kMinZoom), CViewLayout::kMinZoom);
    EXPECT_EQ(CViewLayout::FitZoom(2000, 1000, 500, 500), 0.25);
    EXPECT_EQ(CViewLayout::FitZoom(100, 100, 500, 500), 1.0);  // never enlarged
}

// The whole window painted at ratios 1 and 2 and zooms 25 %, 100 % and 300 %: every
// device pixel the picture covers shows its source (nearest at 100 % and above, the
// block mean at 25 %), the charts stay at their size right under the picture.
TEST_F(TaloAppTest, EveryDevicePixelOfTheViewShowsThePictureAndChartsAtTheZoom) {
    constexpr int kSide = 64;  // 8 x 8 blocks of 8 x 8
    ASSERT_TRUE(Start());
    Frame()->GetWidget()->resize(900, 700);
    AnswerDialog(WriteFile("blocks.bmp", Bmp24(kSide, kSide, Pixel)));
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    QApplication::processEvents();

    struct Case {
        const char* name;
        unsigned command;  // after 실제 크기
        int zoomOuts, zoomIns;
        double ratio;
        double zoom;
    };
    const Case cases[] = {
        {"100 %, ratio 1", 0, 0, 0, 1.0, 1.0},   {"100 %, ratio 2", 0, 0, 0, 2.0, 1.0},
        {"25 %, ratio 1", 0, 6, 0, 1.0, 0.25},   {"25 %, ratio 2", 0, 6, 0, 2.0, 0.25},
        {"300 %, ratio 1", 0, 0, 5, 1.0, 3.175}, {"300 %, ratio 2", 0, 0, 5, 2.0, 3.175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(ID_VIEW_ZOOM_ACTUAL);
        for (int i = 0; i < c.zoomOuts; ++i) Command(ID_VIEW_ZOOM_OUT);
        for (int i = 0; i < c.zoomIns; ++i) Command(ID_VIEW_ZOOM_IN);
        ASSERT_NEAR(View()->GetZoom(), c.zoom, 1e-9);
        View()->ScrollToPosition({0, 0});
        const QImage shown = PaintView(*View(), c.ratio);
        const int pictureSide = static_cast<int>(std::lround(kSide * c.zoom));
        // The picture's side is rounded to whole view pixels; its pixels spread over it.
        const double devicePerPixel = pictureSide * c.ratio / kSide;
        const int deviceSide = static_cast<int>(std::lround(pictureSide * c.ratio));
        for (int y = 0; y < deviceSide; ++y) {
            for (int x = 0; x < deviceSide; ++x) {
                Rgb want;
                if (devicePerPixel >= 1.0) {
                    want = Pixel(static_cast<int>((x + 0.5) / devicePerPixel),
                                 static_cast<int>((y + 0.5) / devicePerPixel));
                } else {
                    // At 25 % a device pixel covers 4 x 4 (ratio 1) or 2 x 2 (ratio 2) pixels
                    // of one block, an even square of the checker: the block's mean.
                    want =
                        BlockMean(static_cast<int>(x / devicePerPixel) / 8, static_cast<int>(y / devicePerPixel) / 8);
                }
                ASSERT_EQ(At(shown, x, y), want) << "device pixel " << x << ", " << y;
            }
        }
        EXPECT_EQ(At(shown, deviceSide, 0), (Rgb{255, 255, 255}));
        // The charts' black background starts right under the picture, 256 view pixels wide each.
        const auto device = [&](double v) { return static_cast<int>(std::floor(v * c.ratio)); };
        // (no value of the picture is 1, 255 - 1 or 1 in its channel: those columns have no bar)
        EXPECT_EQ(At(shown, device(1), deviceSide + device(1)), (Rgb{0, 0, 0}));
        EXPECT_EQ(At(shown, device(512 + 1), deviceSide + device(1)), (Rgb{0, 0, 0}));
        EXPECT_EQ(At(shown, device(768) + 1, deviceSide + device(1)), (Rgb{255, 255, 255}));
        EXPECT_EQ(View()->GetTotalSize(),
                  (CSize{std::max(768, pictureSide), pictureSide + 256 + CHistogramPane::LabelsHeight()}));
    }
}

TEST_F(TaloAppTest, FitShowsTheWholePictureAndTheLastPixelCanBeScrolledTo) {
    ASSERT_TRUE(Start());
    Frame()->GetWidget()->resize(600, 500);
    AnswerDialog(WriteFile("wide.bmp", Bmp24(1600, 300, [](int x, int y) { return Rgb{x % 251, y % 241, 7}; })));
    Command(ID_FILE_OPEN);
    QApplication::processEvents();
    const auto* area = static_cast<QAbstractScrollArea*>(View()->GetWidget());

    Command(ID_VIEW_ZOOM_FIT);
    QApplication::processEvents();
    const CSize fitted = View()->GetTotalSize();
    EXPECT_LE(fitted.cx, area->viewport()->width());
    EXPECT_LE(fitted.cy, area->viewport()->height());
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);

    Command(ID_VIEW_ZOOM_ACTUAL);
    QApplication::processEvents();
    QTest::keyClick(View()->GetWidget(), Qt::Key_End);
    const QImage shown = Grab();
    const int right = area->viewport()->width() - 1;
    const int bottom = 300 - 1 - View()->GetScrollPosition().y;
    EXPECT_EQ(View()->GetScrollPosition().x + right, 1599);
    EXPECT_EQ(At(shown, right, bottom), (Rgb{1599 % 251, 299 % 241, 7}));
}

TEST_F(TaloAppTest, CtrlWheelZoomsAboutThePointer) {
    ASSERT_TRUE(Start());
    Frame()->GetWidget()->resize(600, 500);
    AnswerDialog(WriteFile("photo.bmp", Bmp24(2000, 2000, [](int x, int y) { return Rgb{x % 256, y % 256, 0}; })));
    Command(ID_FILE_OPEN);
    QApplication::processEvents();
    View()->ScrollToPosition({300, 200});
    const QPoint at(100, 80);  // over picture pixel (400, 280)
    QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, 3 * 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Viewport(), &wheel);
    EXPECT_EQ(View()->GetZoom(), 2.0);
    const CPoint scroll = View()->GetScrollPosition();
    EXPECT_EQ(scroll.x + at.x(), 800);  // the same picture pixel under the pointer
    EXPECT_EQ(scroll.y + at.y(), 560);
}

TEST_F(TaloAppTest, StatusBarShowsThePixelUnderThePointerThePictureAndTheZoom) {
    ASSERT_TRUE(Start());
    AnswerDialog(WriteFile("blocks.bmp", Bmp24(64, 64, Pixel)));
    Command(ID_FILE_OPEN);
    const CStatusBar& bar = Frame()->GetStatusBar();
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_EQ(bar.GetPaneText(2), "64 × 64   BMP 24비트");
    EXPECT_EQ(bar.GetPaneText(3), "배율 100 %");
    EXPECT_EQ(bar.GetPaneText(1), "");  // the pointer is elsewhere

    Command(ID_VIEW_ZOOM_IN);
    Command(ID_VIEW_ZOOM_IN);
    Command(ID_VIEW_ZOOM_IN);
    View()->ScrollToPosition({0, 0});
    QTest::mouseMove(Viewport(), QPoint(21, 9));  // at 200 %: pixel (10, 4)
    Frame()->OnIdleUpdateCmdUI();
    const Rgb p = Pixel(10, 4);
    const talo::Rgb ycc = talo::RgbToYCbCrPixel(
        {static_cast<std::uint8_t>(p.red), static_cast<std::uint8_t>(p.green), static_cast<std::uint8_t>(p.blue)});
    const std::string want = "위치 10, 4   RGB " + std::to_string(p.red) + " " + std::to_string(p.green) + " " +
                             std::to_string(p.blue) + "   YCbCr " + std::to_string(ycc.red) + " " +
                             std::to_string(ycc.blue) + " " + std::to_string(ycc.green);
    EXPECT_EQ(bar.GetPaneText(1), want);
    EXPECT_EQ(bar.GetPaneText(3), "배율 200 %");

    // In a window too narrow for every pane the long ones give way; the zoom keeps its
    // text whole.
    Frame()->GetWidget()->resize(560, 600);
    QApplication::processEvents();
    bool seen = false;
    for (const QLabel* label : Frame()->GetMainWindow()->statusBar()->findChildren<QLabel*>()) {
        if (label->text() != QString::fromUtf8("배율 200 %")) continue;
        seen = true;
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    EXPECT_TRUE(seen);
}

// The window itself, grabbed at the screen's pixel ratio (1 here, 2 where the suite
// runs again under QT_SCALE_FACTOR=2): every device pixel of the picture and the
// charts' row is painted, none is left white.
TEST_F(TaloAppTest, TheWholeWindowIsPaintedAtTheScreensPixelRatio) {
    constexpr int kSide = 300;
    ASSERT_TRUE(Start());
    Frame()->GetWidget()->resize(900, 800);
    AnswerDialog(WriteFile("wide.bmp", Bmp24(kSide, kSide, [](int x, int y) { return Pixel(x % 64, y % 64); })));
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    QApplication::processEvents();

    const QImage shown = Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = shown.devicePixelRatio();
    SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
    const int deviceSide = static_cast<int>(std::lround(kSide * ratio));
    ASSERT_GE(shown.width(), deviceSide);
    for (int y = 0; y < deviceSide; ++y) {
        for (int x = 0; x < deviceSide; ++x) {
            const int px = static_cast<int>((x + 0.5) / ratio), py = static_cast<int>((y + 0.5) / ratio);
            ASSERT_EQ(At(shown, x, y), Pixel(px % 64, py % 64)) << "device pixel " << x << ", " << y;
        }
    }
    // The charts' row: black backgrounds across all three, 768 view pixels wide.
    const int chartY = deviceSide + static_cast<int>(ratio);
    for (int x = 0; x < static_cast<int>(768 * ratio); x += static_cast<int>(ratio)) {
        const Rgb c = At(shown, x, chartY);
        ASSERT_FALSE(c == (Rgb{255, 255, 255})) << "device pixel " << x << " of the chart row is unpainted";
    }
}
