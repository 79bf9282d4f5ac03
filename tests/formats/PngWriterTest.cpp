// The PNG writer's files read back as the picture through libspng (the decoder) and
// through Pillow, at every level and thread count, whatever the bands' boundaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "formats/PngWriter.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/PythonScript.h"
#include "tests/support/ScratchDir.h"

namespace {

struct Picture {
    std::int32_t width, height;
    std::vector<std::uint8_t> rgb;  // top row first
};

enum class Content { Noise, Zeros, Smooth };

Picture Make(Content content, std::int32_t width, std::int32_t height) {
    Picture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    std::uint32_t state = 2463534242u;
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const std::size_t pixel = i / 3, x = pixel % width, y = pixel / width;
        switch (content) {
            case Content::Noise: picture.rgb[i] = std::uint8_t(state >> 24); break;
            case Content::Zeros: picture.rgb[i] = 0; break;
            // A gradient with a little texture, as a photo has: every filter has rows it suits.
            case Content::Smooth: picture.rgb[i] = std::uint8_t(x * 2 + y * (i % 3 + 1) + (state >> 30)); break;
        }
    }
    return picture;
}

CRgbImage ImageOf(const Picture& picture) {
    CRgbImage image(picture.width, picture.height);
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.rgb.data() + (std::size_t(y) * picture.width + x) * 3;
            image.SetPixel(x, y, p[0], p[1], p[2]);
        }
    }
    return image;
}

std::vector<std::uint8_t> Write(const CRgbImage& image, const PngWriteSettings& settings,
                                const talo_test::ScratchDir& dir, const std::string& name) {
    {
        CFile file;
        EXPECT_TRUE(file.Open(dir.File(name).c_str(), CFile::modeWrite | CFile::modeCreate));
        const FormatResult written = WritePng(image, settings, file);
        EXPECT_TRUE(written.IsOk()) << written.cause;
    }
    return talo_test::ReadAll(dir / name);
}

// Decodes the bytes through the dispatch (libspng) and counts the pixels that differ.
std::int64_t WrongPixelsRead(const std::vector<std::uint8_t>& png, const Picture& picture) {
    DecodeOptions whole;
    whole.wholeData = true;
    CRgbImage back;
    const FormatResult read = talo_test::DecodeBytes(png, back, whole);
    if (!read.IsOk()) {
        ADD_FAILURE() << read.cause;
        return -1;
    }
    return talo_test::CountWrongPixels(back, picture.rgb, picture.width, picture.height);
}

constexpr PngLevel kLevels[] = {PngLevel::Fast, PngLevel::Default, PngLevel::Small};
const char* NameOf(PngLevel level) {
    return level == PngLevel::Fast ? "fast" : level == PngLevel::Default ? "default" : "small";
}

// Each level and thread count, on noise, zeros, a smooth picture, a single row and a
// single column, in bands of a few rows (so that every file has many) and of the
// writer's own size; Pillow reads every file as the same picture.
TEST(PngWriter, EveryLevelAndThreadCountReadsBackAsThePicture) {
    const talo_test::ScratchDir dir;
    struct Case {
        const char* name;
        Content content;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"noise", Content::Noise, 61, 47}, {"zeros", Content::Zeros, 40, 30}, {"smooth", Content::Smooth, 300, 211},
        {"row", Content::Smooth, 997, 1},  {"column", Content::Noise, 1, 53},
    };
    std::ofstream manifest(dir / "manifest.txt");
    for (const Case& c : cases) {
        const Picture picture = Make(c.content, c.width, c.height);
        const CRgbImage image = ImageOf(picture);
        const std::string reference = std::string(c.name) + ".rgb";
        dir.Write(reference, picture.rgb);
        for (const PngLevel level : kLevels) {
            for (const std::size_t bandRows : {std::size_t{3}, std::size_t{0}}) {
                std::vector<std::uint8_t> oneThread;
                for (const std::size_t threads : {1, 2, 5}) {
                    const std::string name = std::string(c.name) + "-" + NameOf(level) + "-" +
                                             std::to_string(bandRows) + "-" + std::to_string(threads) + ".png";
                    SCOPED_TRACE(name);
                    const std::vector<std::uint8_t> png = Write(image, {level, threads, bandRows}, dir, name);
                    EXPECT_EQ(WrongPixelsRead(png, picture), 0);
                    // The bytes do not depend on the threads that wrote them.
                    if (threads == 1) oneThread = png;
                    else EXPECT_EQ(png, oneThread);
                    manifest << name << ' ' << reference << ' ' << c.width << ' ' << c.height << '\n';
                }
            }
        }
    }
    manifest.close();
    const std::string script = dir.File("check.py");
    std::ofstream(script) << R"(import sys
try:
    from PIL import Image
except ImportError:
    sys.exit(77)
folder = sys.argv[1]
bad = 0
for line in open(folder + '/manifest.txt'):
    name, reference, width, height = line.split()
    with Image.open(folder + '/' + name) as image:
        image.load()
        ok = image.mode == 'RGB' and image.size == (int(width), int(height)) and \
            image.tobytes() == open(folder + '/' + reference, 'rb').read()
    if not ok:
        print('differs:', name)
        bad += 1
sys.exit(1 if bad else 0)
)";
    const std::string command = talo_test::SystemPython() + " '" + script + "' '" + dir.Path().string() + "'";
    const int status = std::system(command.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "Pillow is not installed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

// A band may end after any row: every band size from one row to the whole picture, on a
// picture whose rows are shorter than the look-back window (the dictionary spans bands)
// and on one whose single row is longer than it.
TEST(PngWriter, BandsEndingAfterAnyRowJoinIntoOneStream) {
    const talo_test::ScratchDir dir;
    for (const auto& [width, height] : {std::pair{23, 13}, std::pair{11000, 5}}) {
        const Picture picture = Make(Content::Smooth, width, height);
        const CRgbImage image = ImageOf(picture);
        for (const PngLevel level : kLevels) {
            for (std::size_t bandRows = 1; bandRows <= std::size_t(height); ++bandRows) {
                SCOPED_TRACE(std::string(NameOf(level)) + ", width " + std::to_string(width) + ", bands of " +
                             std::to_string(bandRows));
                const std::vector<std::uint8_t> png = Write(image, {level, 3, bandRows}, dir, "band.png");
                EXPECT_EQ(WrongPixelsRead(png, picture), 0);
            }
        }
    }
}

}  // namespace
