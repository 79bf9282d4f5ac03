// The histogram workbench as the user meets it: statistics and ticks under the charts,
// the scale and its check marks, the readout, Y/Cb/Cr charts and planes, a dragged
// region, export, copy and recounting after an open.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <array>
#include <cstdint>
#include <string>

#include "analysis/Histogram.h"
#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRedBar{255, 0, 0};
constexpr Rgb kGreenBar{0, 255, 0};
constexpr Rgb kBlueBar{0, 0, 255};
constexpr Rgb kGreyBar{192, 192, 192};

// Six pixels, 3 x 2: red 10 three times, 200, 0 and 255 once each; green 20 three
// times, 0, 7 and 255; blue 30 three times, 40, 0 and 255.
Rgb SixColour(int x, int y) {
    const Rgb pixels[] = {{10, 20, 30}, {10, 20, 40}, {200, 20, 30}, {0, 0, 0}, {10, 7, 30}, {255, 255, 255}};
    return pixels[y * 3 + x];
}

// A grey ramp of two rows: two pixels of every value, all counts equal.
Rgb Ramp(int x, int) { return {x, x, x}; }

// Pure colours whose Y, Cb and Cr bytes are worked by hand in the analysis tests:
// black 16/128/128, red 81/90/239, green 144/53/34, blue 40/239/109.
Rgb Primaries(int x, int y) {
    const Rgb pixels[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {0, 0, 255}};
    return pixels[y * 3 + x];
}

// The top of a bar in a grabbed chart whose bottom row is at `bottom`: the number of
// rows of bar colour from the bottom up.
int BarHeightAt(const QImage& shown, int x, int bottom, Rgb bar) {
    int height = 0;
    while (height < 256 && At(shown, x, bottom - height) == bar) ++height;
    return height;
}

bool SameBytes(const CRgbImage& a, const CRgbImage& b) {
    return a.GetBufferSize() == b.GetBufferSize() &&
           std::equal(a.GetPixels(), a.GetPixels() + a.GetBufferSize(), b.GetPixels());
}

class HistogramWorkbench : public TaloAppTest {
protected:
    void Open(const std::string& name, const std::vector<std::uint8_t>& bmp) {
        AnswerDialog(WriteFile(name, bmp));
        Command(ID_FILE_OPEN);
    }
    std::string StatusText() const { return Frame()->GetStatusBar().GetPaneText(0); }
    CHistogramWorkbench& Workbench() const { return View()->GetWorkbench(); }
    bool Checked(unsigned id) const {
        Frame()->OnIdleUpdateCmdUI();
        QAction* action = Frame()->FindMenuAction(id);
        return action != nullptr && action->isChecked();
    }
    bool Enabled(unsigned id) const {
        Frame()->OnIdleUpdateCmdUI();
        QAction* action = Frame()->FindMenuAction(id);
        return action != nullptr && action->isEnabled();
    }
    // Drags on the viewport from one point to another with the left button.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Viewport(), (from + to) / 2);
        QTest::mouseMove(Viewport(), to);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, to);
        CBackgroundWork::WaitForIdle();  // the charts of the region are counted off the UI thread
    }
    void Select(const std::optional<PixelRegion>& region) {
        Workbench().Select(region);
        CBackgroundWork::WaitForIdle();
    }
};

TEST_F(HistogramWorkbench, StatisticsOfEachChannelAreThoseOfItsCounts) {
    ASSERT_TRUE(Start());
    Open("six.bmp", Bmp24(3, 2, SixColour));
    Command(ID_HISTOGRAM);
    struct Case {
        const char* name;
        double mean;
        int median, minimum, maximum, mode;
    };
    // Red 0, 10, 10, 10, 200, 255: mean 485 / 6; the lower median is the 3rd value.
    const Case cases[] = {
        {"빨강", 485.0 / 6, 10, 0, 255, 10},
        {"초록", 322.0 / 6, 20, 0, 255, 20},
        {"파랑", 385.0 / 6, 30, 0, 255, 30},
    };
    const CHistogramPane& pane = Workbench().Pane();
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pane.ChannelName(i), c.name);
        const auto& stats = pane.Statistics(i);
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(stats->pixelCount, 6u);
        EXPECT_NEAR(stats->mean, c.mean, 1e-12);
        EXPECT_EQ(stats->median, c.median);
        EXPECT_EQ(stats->minimum, c.minimum);
        EXPECT_EQ(stats->maximum, c.maximum);
        EXPECT_EQ(stats->mode, c.mode);
    }
    EXPECT_EQ(StatusText(), "전체 영상 3 × 2");
}

// The sample photo's statistics under its charts are the ones talo-image --stats prints
// for it, to the three decimals it prints.
TEST_F(HistogramWorkbench, TheSunsetsStatisticsAreTheToolsOnes) {
    const std::string sunset = std::string(TALO_TEST_SOURCE_DIR) + "/../samples/sunset_1024x683_24bit.bmp";
    QProcess tool;
    tool.start(TALO_IMAGE_EXE, {"histogram", QString::fromStdString(sunset), "--stats"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);  // the header, then red, green and blue

    ASSERT_TRUE(Start());
    AnswerDialog(sunset);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QStringList words = lines[i + 1].split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size(), 8);
        const auto& stats = Workbench().Pane().Statistics(i);
        ASSERT_TRUE(stats.has_value());
        EXPECT_EQ(QString::number(stats->pixelCount), words[1]);
        EXPECT_EQ(QString::asprintf("%.3f", stats->mean), words[2]);
        EXPECT_EQ(QString::asprintf("%.3f", stats->standardDeviation), words[3]);
        EXPECT_EQ(QString::number(stats->median), words[4]);
        EXPECT_EQ(QString::number(stats->minimum), words[5]);
        EXPECT_EQ(QString::number(stats->maximum), words[6]);
        EXPECT_EQ(QString::number(stats->mode), words[7]);
    }
}

// Under each chart: the ticks at 0, 64, 128, 192 and 255, then the lines of its
// statistics, which an open takes away with the counts while the ticks stay.
TEST_F(HistogramWorkbench, TicksAndStatisticsAreDrawnUnderTheCharts) {
    ASSERT_TRUE(Start());
    Open("six.bmp", Bmp24(3, 2, SixColour));
    Command(ID_HISTOGRAM);
    const int top = 2 + 256;  // the picture's height, then the charts
    const QImage shown = Grab();
    EXPECT_EQ(At(shown, 0, top), Background());  // a row of background between chart and ticks
    for (int chart = 0; chart < 3; ++chart) {
        SCOPED_TRACE(chart);
        for (const int value : {0, 64, 128, 192, 255}) {
            EXPECT_NE(At(shown, chart * 256 + value, top + 2), Background()) << value;
        }
        for (const int value : {32, 100, 220})
            EXPECT_EQ(At(shown, chart * 256 + value, top + 2), Background()) << value;
    }
    auto inked = [this](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) count += !(At(image, x, y) == Background());
        }
        return count;
    };
    const QRect statistics(0, 2 + CHistogramPane::Height() - 30, 768, 30);  // the last lines
    EXPECT_GT(inked(shown, statistics), 100);

    Open("uniform.bmp", Bmp24(2, 2, [](int, int) { return Rgb{1, 2, 3}; }));
    const QImage blanked = Grab();
    EXPECT_TRUE(Workbench().Pane().Shown());
    EXPECT_FALSE(Workbench().Pane().Built());
    EXPECT_EQ(inked(blanked, statistics), 0);
    EXPECT_NE(At(blanked, 64, top + 2), Background());
}

TEST_F(HistogramWorkbench, ScalesDrawTheRampFullOrEmptyAndTheChoiceIsKept) {
    ASSERT_TRUE(Start());
    Open("ramp.bmp", Bmp24(256, 2, Ramp));
    EXPECT_TRUE(Checked(ID_HISTOGRAM_SCALE_RANGE));
    Command(ID_HISTOGRAM);
    struct Case {
        const char* name;
        unsigned command;  // 0: the default
        int height;        // of every column of every chart
    };
    const Case cases[] = {
        {"range by default", 0, 0},
        {"max", ID_HISTOGRAM_SCALE_MAX, 255},
        {"log", ID_HISTOGRAM_SCALE_LOG, 255},
        {"range again", ID_HISTOGRAM_SCALE_RANGE, 0},
    };
    const Rgb bars[] = {kRedBar, kGreenBar, kBlueBar};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command != 0) {
            Command(c.command);
            EXPECT_TRUE(Checked(c.command));
        }
        const QImage shown = Grab();
        for (int chart = 0; chart < 3; ++chart) {
            for (const int column : {0, 1, 127, 254, 255}) {
                const int x = chart * 256 + column;
                EXPECT_EQ(BarHeightAt(shown, x, 2 + 255, bars[chart]), c.height) << chart << " " << column;
                EXPECT_EQ(At(shown, x, 2), kBlack);  // the top row stays black
            }
        }
    }
    Command(ID_HISTOGRAM_SCALE_LOG);
    ASSERT_TRUE(Restart());
    EXPECT_TRUE(Checked(ID_HISTOGRAM_SCALE_LOG));
    EXPECT_FALSE(Checked(ID_HISTOGRAM_SCALE_RANGE));
    EXPECT_EQ(Workbench().Scale(), ChartScale::Log);
}

// talo-image histogram --charts --scale WORD writes the charts the window shows at
// that scale, byte for byte.
TEST_F(HistogramWorkbench, TheToolsChartsAtEachScaleAreTheWindowsCharts) {
    const std::string path = WriteFile("six.bmp", Bmp24(3, 2, SixColour));
    ASSERT_TRUE(Start());
    AnswerDialog(path);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    const std::pair<const char*, unsigned> scales[] = {
        {"range", ID_HISTOGRAM_SCALE_RANGE}, {"max", ID_HISTOGRAM_SCALE_MAX}, {"log", ID_HISTOGRAM_SCALE_LOG}};
    for (const auto& [word, command] : scales) {
        SCOPED_TRACE(word);
        Command(command);
        const std::string prefix = PathIn(std::string("charts-") + word);
        QProcess tool;
        tool.start(TALO_IMAGE_EXE, {"histogram", QString::fromStdString(path), "--charts",
                                    QString::fromStdString(prefix), "--scale", word});
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const std::pair<const char*, const CRgbImage*> charts[] = {{"-red.bmp", &View()->GetRedChart()},
                                                                   {"-green.bmp", &View()->GetGreenChart()},
                                                                   {"-blue.bmp", &View()->GetBlueChart()}};
        for (const auto& [ending, shown] : charts) {
            CRgbImage written;
            ASSERT_TRUE(written.LoadBmp((prefix + ending).c_str())) << ending;
            EXPECT_TRUE(SameBytes(written, *shown)) << ending;
        }
    }
}

TEST_F(HistogramWorkbench, PointingAtAChartReadsItsValueCountAndShare) {
    ASSERT_TRUE(Start());
    Open("six.bmp", Bmp24(3, 2, SixColour));
    QTest::mouseMove(Viewport(), QPoint(12, 100));
    EXPECT_EQ(StatusText(), "준비");  // nothing counted yet: nothing to read
    Command(ID_HISTOGRAM);
    struct Case {
        QPoint at;
        const char* text;  // empty: the status bar keeps what it said
    };
    const Case cases[] = {
        {{10, 100}, "빨강 10: 3 화소 (50.00%) — 전체 영상 3 × 2"},
        {{256 + 7, 2 + 255}, "초록 7: 1 화소 (16.67%) — 전체 영상 3 × 2"},
        {{512 + 255, 2}, "파랑 255: 1 화소 (16.67%) — 전체 영상 3 × 2"},
        {{512 + 1, 2 + 258}, "파랑 1: 0 화소 (0.00%) — 전체 영상 3 × 2"},  // on the ticks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTest::mouseMove(Viewport(), c.at);
        EXPECT_EQ(StatusText(), c.text);
    }
    // Off the charts the message pane says again what the charts count.
    QTest::mouseMove(Viewport(), QPoint(800, 100));
    EXPECT_EQ(StatusText(), "전체 영상 3 × 2");
    EXPECT_EQ(Workbench().ReadoutAt(768, 100), "");
    EXPECT_EQ(Workbench().ReadoutAt(10, 1), "");  // on the picture
}

TEST_F(HistogramWorkbench, LuminanceChartsCountTheConvertedBytes) {
    ASSERT_TRUE(Start());
    Open("primaries.bmp", Bmp24(3, 2, Primaries));
    Command(ID_HISTOGRAM_YCBCR);
    const CHistogramPane& pane = Workbench().Pane();
    EXPECT_EQ(pane.ChannelName(0), "Y");
    EXPECT_EQ(pane.ChannelName(1), "Cb");
    EXPECT_EQ(pane.ChannelName(2), "Cr");
    struct Bar {
        int chart, value, count;
        Rgb colour;
    };
    // Y: 16 once, 81 twice, 144 once, 40 twice; Cb: 128, 90 x2, 53, 239 x2; Cr: 128, 239 x2, 34, 109 x2.
    const Bar bars[] = {
        {0, 16, 1, kGreyBar},  {0, 81, 2, kGreyBar}, {0, 144, 1, kGreyBar}, {0, 40, 2, kGreyBar},
        {1, 128, 1, kBlueBar}, {1, 90, 2, kBlueBar}, {1, 53, 1, kBlueBar},  {1, 239, 2, kBlueBar},
        {2, 128, 1, kRedBar},  {2, 239, 2, kRedBar}, {2, 34, 1, kRedBar},   {2, 109, 2, kRedBar},
    };
    const QImage shown = Grab();
    for (const Bar& b : bars) {
        SCOPED_TRACE(testing::Message() << b.chart << " " << b.value);
        EXPECT_EQ(pane.Counts(b.chart)[std::size_t(b.value)], b.count);
        // Range scale: the count 2 is the range, a full bar; 1 is half of it.
        EXPECT_EQ(BarHeightAt(shown, b.chart * 256 + b.value, 2 + 255, b.colour), b.count == 2 ? 255 : 128);
    }
    int total = 0;
    for (const std::int32_t count : pane.Counts(0)) total += count;
    EXPECT_EQ(total, 6);
}

// The Y/Cb/Cr counts of the window are the counts of the bytes talo-image ycbcr writes.
TEST_F(HistogramWorkbench, LuminanceCountsAreTheCountsOfTheToolsConversion) {
    const std::string path = WriteFile("plasma.bmp", Bmp24(40, 30, [](int x, int y) {
                                           return Rgb{(x * 37 + y * 11) % 256, (x * y * 3) % 256, (y * 53 + x) % 256};
                                       }));
    const std::string converted = PathIn("plasma-ycc.bmp");
    QProcess tool;
    tool.start(TALO_IMAGE_EXE, {"ycbcr", QString::fromStdString(path), QString::fromStdString(converted)});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    CRgbImage bytes;
    ASSERT_TRUE(bytes.LoadBmp(converted.c_str()));
    const ChannelCounts stored = CountChannels(bytes);  // Y, Cr, Cb in the red, green, blue bytes

    ASSERT_TRUE(Start());
    AnswerDialog(path);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM_YCBCR);
    const CHistogramPane& pane = Workbench().Pane();
    EXPECT_EQ(pane.Counts(0), stored.red);
    EXPECT_EQ(pane.Counts(1), stored.blue);
    EXPECT_EQ(pane.Counts(2), stored.green);

    // The Y plane shows the same bytes, pixel for pixel.
    Command(ID_VIEW_CHANNEL_Y);
    const QImage shown = Grab();
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            std::uint8_t luma, cr, cb;
            bytes.GetPixel(x, y, luma, cr, cb);
            if (!(At(shown, x, y) == (Rgb{luma, luma, luma}))) {
                ADD_FAILURE() << "pixel " << x << ", " << y;
                return;
            }
        }
    }
}

TEST_F(HistogramWorkbench, ChannelsShowTheirPlaneAsGreyAndWholeAgain) {
    ASSERT_TRUE(Start());
    Open("primaries.bmp", Bmp24(3, 2, Primaries));
    EXPECT_TRUE(Checked(ID_VIEW_CHANNEL_ALL));
    struct Case {
        unsigned command;
        const char* name;
        std::array<int, 6> values;  // of the six pixels, in reading order
    };
    const Case cases[] = {
        {ID_VIEW_CHANNEL_RED, "R", {0, 255, 0, 0, 255, 0}},
        {ID_VIEW_CHANNEL_GREEN, "G", {0, 0, 255, 0, 0, 0}},
        {ID_VIEW_CHANNEL_BLUE, "B", {0, 0, 0, 255, 0, 255}},
        {ID_VIEW_CHANNEL_Y, "Y", {16, 81, 144, 40, 81, 40}},
        {ID_VIEW_CHANNEL_CB, "Cb", {128, 90, 53, 239, 90, 239}},
        {ID_VIEW_CHANNEL_CR, "Cr", {128, 239, 34, 109, 239, 109}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(c.command);
        EXPECT_TRUE(Checked(c.command));
        EXPECT_FALSE(Checked(ID_VIEW_CHANNEL_ALL));
        const QImage shown = Grab();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(At(shown, i % 3, i / 3), (Rgb{c.values[i], c.values[i], c.values[i]})) << i;
    }
    // A plane follows the picture that an open brings.
    Command(ID_VIEW_CHANNEL_RED);
    Open("six.bmp", Bmp24(3, 2, SixColour));
    EXPECT_EQ(At(Grab(), 2, 0), (Rgb{200, 200, 200}));
    Command(ID_VIEW_CHANNEL_ALL);
    EXPECT_TRUE(Checked(ID_VIEW_CHANNEL_ALL));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(At(Grab(), i % 3, i / 3), SixColour(i % 3, i / 3));
}

// A noisy picture whose regions all differ.
Rgb Noise(int x, int y) {
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    return {int(h % 256), int((h >> 8) % 256), int((h >> 16) % 256)};
}

// The region's pixels as a picture of their own, made pixel by pixel.
CRgbImage Crop(int left, int top, int width, int height) {
    CRgbImage crop(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = Noise(left + x, top + y);
            crop.SetPixel(x, y, std::uint8_t(c.red), std::uint8_t(c.green), std::uint8_t(c.blue));
        }
    }
    return crop;
}

TEST_F(HistogramWorkbench, ADraggedRegionsChartsAreThoseOfTheCroppedPicture) {
    ASSERT_TRUE(Start());
    Open("noise.bmp", Bmp24(60, 40, Noise));
    Command(ID_HISTOGRAM);
    Drag({5, 7}, {24, 30});  // pixels 5..24 across, 7..30 down
    ASSERT_EQ(Workbench().Selection(), (PixelRegion{5, 7, 20, 24}));
    EXPECT_EQ(StatusText(), "영역 (5, 7) 20 × 24");
    CRgbImage red, green, blue;
    BuildHistogramCharts(Crop(5, 7, 20, 24), red, green, blue);
    EXPECT_TRUE(SameBytes(View()->GetRedChart(), red));
    EXPECT_TRUE(SameBytes(View()->GetGreenChart(), green));
    EXPECT_TRUE(SameBytes(View()->GetBlueChart(), blue));
    // The selection is drawn: its corner is outlined, the picture inside it is not.
    const QImage shown = Grab();
    EXPECT_NE(At(shown, 5, 7), Noise(5, 7));
    EXPECT_EQ(At(shown, 12, 15), Noise(12, 15));

    // Its right edge dragged further, then a drag past the picture's corner: held to it.
    Drag({24, 18}, {40, 18});
    EXPECT_EQ(Workbench().Selection(), (PixelRegion{5, 7, 36, 24}));
    Drag({40, 30}, {500, 500});
    EXPECT_EQ(Workbench().Selection(), (PixelRegion{5, 7, 55, 33}));
    BuildHistogramCharts(Crop(5, 7, 55, 33), red, green, blue);
    EXPECT_TRUE(SameBytes(View()->GetGreenChart(), green));
    // Moved whole, from inside.
    Drag({20, 20}, {10, 15});
    EXPECT_EQ(Workbench().Selection(), (PixelRegion{0, 2, 55, 33}));

    // Esc clears it: the charts are the whole picture's again.
    QTest::keyClick(View()->GetWidget(), Qt::Key_Escape);
    CBackgroundWork::WaitForIdle();
    EXPECT_FALSE(Workbench().Selection().has_value());
    EXPECT_EQ(StatusText(), "전체 영상 60 × 40");
    BuildHistogramCharts(Crop(0, 0, 60, 40), red, green, blue);
    EXPECT_TRUE(SameBytes(View()->GetRedChart(), red));

    // A click selects nothing; a press outside the picture starts no selection.
    Drag({30, 20}, {30, 20});
    EXPECT_FALSE(Workbench().Selection().has_value());
    Drag({100, 300}, {200, 350});
    EXPECT_FALSE(Workbench().Selection().has_value());
}

TEST_F(HistogramWorkbench, TheSelectionStaysWhileWorkRunsSoTheChartsCountWhatItShows) {
    // A drag during a save cannot be counted then (one job at a time): had it moved the
    // selection, the charts and the status bar would name another region than the one drawn.
    ASSERT_TRUE(Start());
    Open("big.bmp", Bmp24(3000, 2000, Noise));
    Command(ID_HISTOGRAM);
    ASSERT_EQ(StatusText(), "전체 영상 3000 × 2000");
    AnswerDialog(PathIn("copy.bmp"));
    Frame()->OnCommand(ID_FILE_SAVE);
    ASSERT_TRUE(CBackgroundWork::IsRunning());
    Drag({5, 7}, {24, 30});
    EXPECT_FALSE(Workbench().Selection().has_value());
    EXPECT_EQ(StatusText(), "전체 영상 3000 × 2000");
    // Once the work has ended, the same drag selects and counts.
    Drag({5, 7}, {24, 30});
    EXPECT_EQ(Workbench().Selection(), (PixelRegion{5, 7, 20, 24}));
    EXPECT_EQ(StatusText(), "영역 (5, 7) 20 × 24");
}

TEST_F(HistogramWorkbench, YCbCrChartsOfARegionAreThoseOfTheCroppedPicture) {
    ASSERT_TRUE(Start());
    const std::string crop = WriteFile("crop.bmp", Bmp24(9, 6, [](int x, int y) { return Noise(x + 11, y + 3); }));
    AnswerDialog(crop);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM_YCBCR);
    std::array<std::array<std::int32_t, 256>, 3> whole;
    for (int i = 0; i < 3; ++i) whole[std::size_t(i)] = Workbench().Pane().Counts(i);

    Open("noise.bmp", Bmp24(30, 20, Noise));
    Command(ID_HISTOGRAM_YCBCR);
    Select(PixelRegion{11, 3, 9, 6});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Workbench().Pane().Counts(i), whole[std::size_t(i)]) << i;
}

TEST_F(HistogramWorkbench, ExportWritesTheToolsCsvOrTheChartsAsPng) {
    const std::string path = WriteFile("six.bmp", Bmp24(3, 2, SixColour));
    QProcess tool;
    tool.start(TALO_IMAGE_EXE, {"histogram", QString::fromStdString(path), "--csv"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QByteArray toolCsv = tool.readAllStandardOutput();
    ASSERT_EQ(tool.exitCode(), 0);

    ASSERT_TRUE(Start());
    EXPECT_FALSE(Enabled(ID_HISTOGRAM_EXPORT));  // nothing counted
    AnswerDialog(path);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    ASSERT_TRUE(Enabled(ID_HISTOGRAM_EXPORT));

    const std::string csv = PathIn("six.csv");
    AnswerDialog(csv);
    Command(ID_HISTOGRAM_EXPORT);
    ASSERT_FALSE(m_dialogs.empty());
    EXPECT_FALSE(m_dialogs.back().open);
    EXPECT_EQ(m_dialogs.back().filterCount, 2u);
    QFile written(QString::fromStdString(csv));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), toolCsv);

    Command(ID_HISTOGRAM_SCALE_MAX);
    const std::string png = PathIn("six-charts.PNG");
    AnswerDialog(png);
    Command(ID_HISTOGRAM_EXPORT);
    QImage charts(QString::fromStdString(png), "PNG");
    ASSERT_EQ(charts.size(), QSize(768, 256));
    const Rgb bars[] = {kRedBar, kGreenBar, kBlueBar};
    for (int chart = 0; chart < 3; ++chart) {
        for (int x = 0; x < 256; ++x) {
            for (int y = 0; y < 256; ++y) {
                std::uint8_t r, g, b;
                View()->GetWorkbench().Pane().Chart(chart).GetPixel(x, y, r, g, b);
                if (!(At(charts, chart * 256 + x, y) == (Rgb{r, g, b}))) {
                    ADD_FAILURE() << "chart " << chart << " pixel " << x << ", " << y;
                    return;
                }
            }
        }
        // Max scale: the value counted three times reaches a full bar.
        EXPECT_EQ(BarHeightAt(charts, chart * 256 + (chart == 0 ? 10 : chart == 1 ? 20 : 30), 255, bars[chart]), 255);
    }
    EXPECT_TRUE(m_messages.empty());

    // A target that cannot be written is told, naming it, and nothing is left behind.
    const std::string blocked = PathIn("missing-folder/six.csv");
    AnswerDialog(blocked);
    Command(ID_HISTOGRAM_EXPORT);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].text.find(blocked), std::string::npos);
    EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
}

TEST_F(HistogramWorkbench, CopyPutsThePictureOrTheRegionOnTheClipboard) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    Open("noise.bmp", Bmp24(30, 20, Noise));
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    struct Case {
        const char* name;
        std::optional<PixelRegion> region;
        PixelRegion copied;
    };
    const Case cases[] = {
        {"whole picture", std::nullopt, {0, 0, 30, 20}},
        {"region", PixelRegion{4, 5, 7, 3}, {4, 5, 7, 3}},
        {"one pixel", PixelRegion{29, 19, 1, 1}, {29, 19, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->clear();
        Select(c.region);
        Command(ID_EDIT_COPY);
        const QImage copied = QApplication::clipboard()->image();
        ASSERT_EQ(copied.size(), QSize(c.copied.width, c.copied.height));
        for (int y = 0; y < c.copied.height; ++y) {
            for (int x = 0; x < c.copied.width; ++x) {
                EXPECT_EQ(At(copied, x, y), Noise(c.copied.x + x, c.copied.y + y)) << x << ", " << y;
            }
        }
    }
}

TEST_F(HistogramWorkbench, AutoRefreshRecountsAfterEveryOpenAndIsKept) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Checked(ID_HISTOGRAM_AUTO_REFRESH));
    Open("six.bmp", Bmp24(3, 2, SixColour));
    Command(ID_HISTOGRAM);
    Open("uniform.bmp", Bmp24(4, 4, [](int, int) { return Rgb{10, 20, 30}; }));
    EXPECT_FALSE(Workbench().Pane().Built());  // off: blanked, as always
    EXPECT_EQ(StatusText(), "준비");
    EXPECT_EQ(BarHeightAt(Grab(), 10, 4 + 255, kRedBar), 0);

    Command(ID_HISTOGRAM_AUTO_REFRESH);
    EXPECT_TRUE(Checked(ID_HISTOGRAM_AUTO_REFRESH));
    ASSERT_TRUE(Restart());
    EXPECT_TRUE(Checked(ID_HISTOGRAM_AUTO_REFRESH));
    Open("uniform.bmp", Bmp24(4, 4, [](int, int) { return Rgb{10, 20, 30}; }));
    EXPECT_TRUE(Workbench().Pane().Built());
    EXPECT_EQ(StatusText(), "전체 영상 4 × 4");
    const QImage shown = Grab();
    EXPECT_EQ(BarHeightAt(shown, 10, 4 + 255, kRedBar), 255);
    EXPECT_EQ(BarHeightAt(shown, 256 + 20, 4 + 255, kGreenBar), 255);
    EXPECT_EQ(BarHeightAt(shown, 512 + 30, 4 + 255, kBlueBar), 255);
}

// The histogram's settings share the one settings file with the recent-file list.
TEST_F(HistogramWorkbench, SettingsGoToTheProgramsSettingsFile) {
    ASSERT_TRUE(Start());
    Command(ID_HISTOGRAM_SCALE_LOG);
    Command(ID_HISTOGRAM_AUTO_REFRESH);
    const QSettings profile(kRegistryKey, kProfileName);
    EXPECT_EQ(profile.value("Histogram/Scale").toString().toStdString(), "log");
    EXPECT_TRUE(profile.value("Histogram/AutoRefresh").toBool());
}

}  // namespace
