// PNG, JPEG and PNM files as Pillow and ImageMagick write them open through the
// dispatch and equal Pillow's own decoding pixel for pixel (Debian's Pillow decodes
// JPEG with the same libjpeg-turbo and the same DCT and upsampling), EXIF
// orientations as viewers show them, and counted in bands give the reference pixels'
// counts. make_codec_files.py writes the files and
// references.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "analysis/Histogram.h"
#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/PythonScript.h"
#include "tests/support/ScratchDir.h"

namespace {

// The counts of every band, by one worker at a time.
class CPeerTally final : public CBandSink {
public:
    void Start(std::int32_t, std::int32_t, std::size_t) override {}
    void Band(std::size_t, const PictureBand& band) override {
        const std::lock_guard lock(mutex);
        CChannelTally tally;
        tally.AddRows(band.pixels, band.width, band.stride, band.rows);
        total.Add(tally);
    }
    std::mutex mutex;
    CChannelTally total;
};

TEST(CodecPeerFiles, FilesOfOtherToolsEqualPillowsDecoding) {
    const talo_test::ScratchDir dir;
    const std::string script = std::string(TALO_TEST_SOURCE_DIR) + "/formats/make_codec_files.py";
    const talo_test::ScriptRun made = talo_test::RunPythonScript(script, dir.Path());
    if (made.exitCode == 77) GTEST_SKIP() << made.errors;
    ASSERT_EQ(made.exitCode, 0) << made.command << "\n" << made.errors;
    if (!made.errors.empty()) std::cout << made.errors;

    std::ifstream manifest(dir.Path() / "manifest.tsv");
    int checked = 0;
    for (std::string line; std::getline(manifest, line);) {
        std::stringstream fields(line);
        std::string file, reference, tool;
        std::int32_t width = 0, height = 0;
        std::getline(fields, file, '\t');
        std::getline(fields, reference, '\t');
        fields >> width >> height;
        fields.ignore();
        std::getline(fields, tool);
        SCOPED_TRACE(file + " by " + tool);
        const std::vector<std::uint8_t> want = talo_test::ReadAll(dir.Path() / reference);
        // The window's way (the path alone) and the tool's (whole data only) agree.
        CRgbImage image;
        const FormatResult opened = DecodeImageFile(dir.File(file).c_str(), image);
        ASSERT_TRUE(opened.IsOk()) << opened.cause;
        EXPECT_EQ(talo_test::CountWrongPixels(image, want, width, height), 0);
        EXPECT_TRUE(talo_test::PaddingIsBlank(image));
        DecodeOptions whole;
        whole.wholeData = true;
        CRgbImage strict;
        const FormatResult read = talo_test::DecodeBytes(talo_test::ReadAll(dir.Path() / file), strict, whole);
        ASSERT_TRUE(read.IsOk()) << read.cause;
        EXPECT_EQ(talo_test::CountWrongPixels(strict, want, width, height), 0);
        // Counted in bands, the file gives the counts of the reference pixels.
        CFile bandFile;
        ASSERT_TRUE(bandFile.Open(dir.File(file).c_str(), CFile::modeRead));
        CPeerTally tally;
        ASSERT_TRUE(DecodeImageBands(bandFile, {}, ImageFormat::Unknown, {}, tally).IsOk());
        decltype(ChannelCounts::red) red{}, green{}, blue{};
        for (std::size_t i = 0; i + 2 < want.size(); i += 3) ++red[want[i]], ++green[want[i + 1]], ++blue[want[i + 2]];
        const ChannelCounts counts = tally.total.Counts();
        EXPECT_EQ(counts.red, red);
        EXPECT_EQ(counts.green, green);
        EXPECT_EQ(counts.blue, blue);
        // Judging the file alone keeps one row.
        whole.verifyOnly = true;
        CRgbImage row;
        EXPECT_TRUE(talo_test::DecodeBytes(talo_test::ReadAll(dir.Path() / file), row, whole).IsOk());
        EXPECT_EQ(row.GetHeight(), 1);
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

}  // namespace
