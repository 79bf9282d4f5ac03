// Files written by other tools (ImageMagick's defaults, -compress RLE, BMP2:, BMP3:
// and its 16- and 32-bit subtypes; Pillow's modes) open and equal those tools' own
// decoding. make_peer_files.py writes them where the tools are installed; the test
// skips, saying why, where neither is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "image/RgbImage.h"
#include "tests/image/Ppm.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/PythonScript.h"
#include "tests/support/ScratchDir.h"

namespace {

// The tools put an n-bit field's value v in the top bits of their 8-bit level; the
// reader shows (v * 255 + (2^n - 1) / 2) / (2^n - 1).
void RescaleFields(Ppm& ref, const int (&bits)[3]) {
    for (std::size_t i = 0; i < ref.rgb.size(); ++i) {
        const int n = bits[i % 3];
        if (n >= 8) continue;
        const int v = ref.rgb[i] >> (8 - n), top = (1 << n) - 1;
        ref.rgb[i] = std::uint8_t((v * 255 + top / 2) / top);
    }
}

TEST(BmpPeerFiles, FilesOfOtherToolsEqualTheirOwnDecoding) {
    const talo_test::ScratchDir dir;
    const std::string script = std::string(TALO_TEST_SOURCE_DIR) + "/image/make_peer_files.py";
    const talo_test::ScriptRun made = talo_test::RunPythonScript(script, dir.Path());
    if (made.exitCode == 77) GTEST_SKIP() << made.errors;
    ASSERT_EQ(made.exitCode, 0) << made.command << "\n" << made.errors;
    if (!made.errors.empty()) std::cout << made.errors;

    std::ifstream manifest(dir.Path() / "manifest.tsv");
    int checked = 0;
    for (std::string line; std::getline(manifest, line);) {
        std::stringstream fields(line);
        std::string file, reference, fieldBits, tool;
        std::getline(fields, file, '\t');
        std::getline(fields, reference, '\t');
        std::getline(fields, fieldBits, '\t');
        std::getline(fields, tool, '\t');
        SCOPED_TRACE(file + " by " + tool);
        Ppm ref;
        ASSERT_TRUE(ReadPpm(dir.Path() / reference, ref));
        int bits[3] = {8, 8, 8};
        std::sscanf(fieldBits.c_str(), "%d,%d,%d", &bits[0], &bits[1], &bits[2]);
        RescaleFields(ref, bits);
        CRgbImage image;
        ASSERT_TRUE(image.LoadBmp(dir.File(file).c_str()));
        ASSERT_EQ(image.GetWidth(), ref.width);
        ASSERT_EQ(image.GetHeight(), ref.height);
        EXPECT_EQ(CountWrongPixels(image, ref), 0);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
