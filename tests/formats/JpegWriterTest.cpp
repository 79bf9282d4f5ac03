// The JPEG writer's quality: its quantisation tables are libjpeg's for that quality,
// the very tables Pillow writes at the same quality (default 90), and Pillow reads the
// file as the formats' reader does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/PythonScript.h"
#include "tests/support/ScratchDir.h"

namespace {

// Compares the files' quantisation tables with those Pillow writes at each quality and
// writes Pillow's decoding of each beside it; prints one word a file.
constexpr const char* kCompare = R"(
import sys
from PIL import Image
folder = sys.argv[1]
for name, quality in (("default.jpg", 90), ("q50.jpg", 50), ("q100.jpg", 100)):
    ours = Image.open(folder + "/" + name)
    ours.convert("RGB").save(folder + "/" + name + ".ppm")
    Image.new("RGB", ours.size).save(folder + "/pillow.jpg", quality=quality)
    theirs = Image.open(folder + "/pillow.jpg")
    print("same" if ours.quantization == theirs.quantization else "different")
)";

TEST(JpegWriter, TheQualityGivesLibjpegsTablesAndPillowReadsTheFileAsWeDo) {
    const talo_test::ScratchDir dir;
    CRgbImage picture = talo_test::Sample(45, 29);
    struct Case {
        const char* file;
        std::optional<int> quality;
    };
    const Case cases[] = {{"default.jpg", std::nullopt}, {"q50.jpg", 50}, {"q100.jpg", 100}};
    for (const Case& c : cases) {
        EncodeOptions options;
        if (c.quality) options.quality = *c.quality;
        CFile file;
        ASSERT_TRUE(file.Open(dir.File(c.file).c_str(), CFile::modeWrite | CFile::modeCreate));
        ASSERT_TRUE(EncodeImage(picture, ImageFormat::Jpeg, options, file).IsOk());
    }
    std::ofstream(dir.File("compare.py")) << kCompare;
    const std::string command =
        talo_test::SystemPython() + " '" + dir.File("compare.py") + "' '" + dir.Path().string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string words;
    for (int ch; (ch = std::fgetc(pipe)) != EOF;) words += static_cast<char>(ch);
    const int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && words.empty()) GTEST_SKIP() << "no Pillow: " << command;
    EXPECT_EQ(words, "same\nsame\nsame\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CRgbImage ours;
        ASSERT_TRUE(DecodeImageFile(dir.File(c.file).c_str(), ours).IsOk());
        // Pillow's decoding, read back as a PPM by the same dispatch: 8-bit P6 is
        // copied sample for sample.
        CRgbImage theirs;
        ASSERT_TRUE(DecodeImageFile(dir.File(std::string(c.file) + ".ppm").c_str(), theirs).IsOk());
        ASSERT_EQ(ours.GetBufferSize(), theirs.GetBufferSize());
        EXPECT_EQ(std::memcmp(ours.GetPixels(), theirs.GetPixels(), ours.GetBufferSize()), 0);
    }
}

}  // namespace
