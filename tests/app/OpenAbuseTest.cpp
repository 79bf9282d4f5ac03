// The open command under abuse: a few hundred damaged BMP files opened one after the
// other through the view's own path. Each one must end in its picture or in the
// message, never in a crash, and the heap must end where it stood, but for the
// picture shown; in the sanitizer build LeakSanitizer checks that nothing leaked.

#include <QImage>

#include <algorithm>
#include <array>
#include <cstddef>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#include "formats/BmpHeaderCheck.h"
#include "framework/StandardIds.h"
#include "image/ImageLimits.h"
#include "tests/app/AppHarness.h"
#include "tests/support/BmpBytes.h"

namespace {

using Bytes = talo_test::Bytes;

constexpr const char* kCannotOpen = "영상을 열 수 없습니다.";
// Damage that still declares a legal picture may make it large; keep such files to a
// size that the window test can paint quickly.
constexpr std::int64_t kMaxAcceptedBufferBytes = 1 << 20;
constexpr int kMinFiles = 250;
// Opens before the heap is first measured, so that the toolkit's one-time set-up is
// done: the first pictures shown, painted, and the progress pane's first showing.
constexpr std::size_t kWarmUpFiles = 60;
// What the heap may drift by over all the other opens: a few bytes of an open each
// would pass it, the smallest image buffer of each would not.
constexpr std::int64_t kHeapDriftBytes = 8 * 1024;

std::vector<std::array<std::uint8_t, 3>> Palette(int entries) {
    std::vector<std::array<std::uint8_t, 3>> palette;
    for (int i = 0; i < entries; ++i) {
        palette.push_back({static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i * 5),
                           static_cast<std::uint8_t>(i * 3 + 40)});
    }
    return palette;
}

Bytes Pattern(std::size_t n, int seed) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 29 + seed);
    return bytes;
}

// Sound files of each depth and row order, the material that gets damaged.
std::vector<Bytes> Originals() {
    talo_test::Bmp rgb;
    rgb.width = 7;
    rgb.height = 5;
    rgb.pixels = Pattern(24 * 5, 1);
    talo_test::Bmp pal8;
    pal8.width = 6;
    pal8.height = 4;
    pal8.bitCount = 8;
    pal8.palette = Palette(256);
    pal8.pixels = Pattern(8 * 4, 2);
    talo_test::Bmp pal4;
    pal4.width = 5;
    pal4.height = -3;
    pal4.bitCount = 4;
    pal4.palette = Palette(16);
    pal4.pixels = Pattern(4 * 3, 3);
    return {talo_test::BuildBmp(rgb), talo_test::BuildBmp(pal8), talo_test::BuildBmp(pal4)};
}

// Truncations at the records' edges, every header byte overwritten, and random
// overwrites and cuts from a fixed seed, so every run opens the same files.
std::vector<Bytes> DamagedFiles() {
    std::vector<Bytes> files;
    const std::vector<Bytes> originals = Originals();
    for (const Bytes& original : originals) {
        for (const std::size_t length : {0, 1, 2, 13, 14, 20, 53, 54, 55, 60, 100}) {
            files.emplace_back(original.begin(), original.begin() + std::min(length, original.size()));
        }
        files.emplace_back(original.begin(), original.end() - 1);
        for (std::size_t at = 0; at < 54; ++at) {
            Bytes damaged = original;
            damaged[at] = at % 3 == 0 ? 0x00 : at % 3 == 1 ? 0xFF : 0x80;
            files.push_back(damaged);
        }
    }
    std::mt19937 random(20261218);
    for (int i = 0; i < 120; ++i) {
        Bytes damaged = originals[random() % originals.size()];
        const int writes = 1 + static_cast<int>(random() % 4);
        for (int w = 0; w < writes; ++w) damaged[random() % 70] = static_cast<std::uint8_t>(random());
        if (random() % 3 == 0) damaged.resize(random() % damaged.size());
        files.push_back(damaged);
    }
    return files;
}

// Bytes in use on the C library's heap, less the view's picture. The sanitizers keep
// a heap of their own, which this does not see (it then reads 0); there LeakSanitizer
// does the job.
std::int64_t HeapInUseBesides(const CRgbImage& picture) {
    return static_cast<std::int64_t>(mallinfo2().uordblks) - static_cast<std::int64_t>(picture.GetBufferSize());
}

}  // namespace

TEST_F(TaloAppTest, HundredsOfDamagedFilesEachShowTheirPictureOrTheMessage) {
    ASSERT_TRUE(Start());
    int opened = 0;
    int shown = 0;
    const std::vector<Bytes> files = DamagedFiles();
    std::int64_t heapAfterWarmUp = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "damaged file " << i);
        if (i == kWarmUpFiles) heapAfterWarmUp = HeapInUseBesides(View()->GetImage());
        const std::string path = WriteFile("damaged-" + std::to_string(i) + ".bmp", files[i]);
        const BmpHeaderInfo header = InspectBmpFile(path.c_str());
        const bool accepted = header.verdict == BmpVerdict::Accepted;
        const std::int32_t rows = header.height < 0 ? -header.height : header.height;
        if (accepted && talo::Buffer24Bytes(header.width, rows).value_or(INT64_MAX) > kMaxAcceptedBufferBytes) {
            continue;
        }

        const std::int32_t earlierWidth = View()->GetImage().GetWidth();
        const std::int32_t earlierHeight = View()->GetImage().GetHeight();
        const std::uint8_t* earlierPixels = View()->GetImage().GetPixels();
        const std::string earlierCaption = Caption();
        m_messages.clear();
        m_dialogs.clear();
        AnswerDialog(path);
        Command(ID_FILE_OPEN);
        ++opened;

        const CRgbImage& image = View()->GetImage();
        if (!accepted) {
            // A refused file leaves the picture shown and the title as they were.
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].text.rfind(std::string(kCannotOpen) + "\n" + path + ": ", 0), 0u)
                << m_messages[0].text;
            EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
            EXPECT_EQ(image.GetWidth(), earlierWidth);
            EXPECT_EQ(image.GetHeight(), earlierHeight);
            EXPECT_EQ(image.GetPixels(), earlierPixels);
            EXPECT_EQ(Caption(), earlierCaption);
            continue;
        }
        EXPECT_EQ(Caption(), QFile::decodeName(path.c_str()).toStdString());
        EXPECT_TRUE(m_messages.empty());
        ASSERT_EQ(image.GetWidth(), header.width);
        ASSERT_EQ(image.GetHeight(), rows);
        ++shown;
        // The window shows the picture the reader made, pixel for pixel.
        const QImage window = Grab();
        for (std::int32_t y = 0; y < std::min(rows, 8); ++y) {
            for (std::int32_t x = 0; x < std::min(header.width, 8); ++x) {
                std::uint8_t red = 0, green = 0, blue = 0;
                image.GetPixel(x, y, red, green, blue);
                ASSERT_EQ(At(window, x, y), (Rgb{red, green, blue})) << "pixel " << x << ", " << y;
            }
        }
    }
    EXPECT_LE(HeapInUseBesides(View()->GetImage()), heapAfterWarmUp + kHeapDriftBytes);
    EXPECT_GE(opened, kMinFiles);
    EXPECT_GE(shown, 10);           // damage that leaves a picture is met too
    EXPECT_GE(opened - shown, 50);  // and damage that leaves none
}
