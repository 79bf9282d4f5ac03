// The shared BMP conformance suite: each file loads or is refused as expected-full.tsv
// says, and every loaded image equals its reference picture in ref-full/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/RgbImage.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kExpectations = "expected-full.tsv";

// A folder named by TALO_BMPSUITE_DIR must be there; the default one may be absent.
const char* NamedSuiteDir() {
    const char* env = std::getenv("TALO_BMPSUITE_DIR");
    return env != nullptr && *env != '\0' ? env : nullptr;
}

fs::path SuiteDir() {
    if (const char* named = NamedSuiteDir()) return named;
    return TALO_BMPSUITE_DEFAULT_DIR;
}

struct Expectation {
    std::string file, expect, reference, why;
};

std::vector<Expectation> ReadExpectations(const fs::path& tsv) {
    std::vector<Expectation> rows;
    std::ifstream in(tsv);
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        fields.resize(4);
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

struct Ppm {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
};

// Binary P6 with a maximum value of 255, comments allowed in the header.
bool ReadPpm(const fs::path& path, Ppm& ppm) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6") return false;
    int values[3] = {};
    for (int& v : values) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> v;
    }
    in.get();  // the single white-space byte before the samples
    if (!in || values[2] != 255) return false;
    ppm.width = values[0];
    ppm.height = values[1];
    ppm.rgb.resize(std::size_t(ppm.width) * std::size_t(ppm.height) * 3);
    in.read(reinterpret_cast<char*>(ppm.rgb.data()), std::streamsize(ppm.rgb.size()));
    return bool(in);
}

TEST(BmpSuite, EveryFileLoadsOrIsRefusedAsExpected) {
    const fs::path dir = SuiteDir();
    if (!fs::exists(dir / kExpectations)) {
        if (NamedSuiteDir() != nullptr) FAIL() << "TALO_BMPSUITE_DIR names " << dir << ", which holds no " << kExpectations;
        GTEST_SKIP() << "BMP suite not found at " << dir << " (set TALO_BMPSUITE_DIR)";
    }
    const auto rows = ReadExpectations(dir / kExpectations);
    ASSERT_FALSE(rows.empty());

    int loaded = 0, refused = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file + " (" + row.why + ")");
        CRgbImage image(3, 2);
        for (std::size_t i = 0; i < image.GetBufferSize(); ++i) image.GetPixels()[i] = std::uint8_t(i + 1);
        const std::string path = (dir / row.file).string();

        if (row.expect == "refuse") {
            ++refused;
            EXPECT_FALSE(image.LoadBmp(path.c_str()));
            EXPECT_EQ(image.GetWidth(), 3);
            EXPECT_EQ(image.GetHeight(), 2);
            for (std::size_t i = 0; i < image.GetBufferSize(); ++i) ASSERT_EQ(image.GetPixels()[i], std::uint8_t(i + 1));
            continue;
        }
        ASSERT_EQ(row.expect, "load");
        ++loaded;
        Ppm ref;
        ASSERT_TRUE(ReadPpm(dir / row.reference, ref)) << row.reference;
        ASSERT_TRUE(image.LoadBmp(path.c_str()));
        ASSERT_EQ(image.GetWidth(), ref.width);
        ASSERT_EQ(image.GetHeight(), ref.height);
        int wrong = 0;
        for (int y = 0; y < ref.height; ++y) {
            for (int x = 0; x < ref.width; ++x) {
                std::uint8_t red = 0, green = 0, blue = 0;
                image.GetPixel(x, y, red, green, blue);
                const std::uint8_t* want = &ref.rgb[(std::size_t(y) * std::size_t(ref.width) + std::size_t(x)) * 3];
                if (red == want[0] && green == want[1] && blue == want[2]) continue;
                if (++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(red) << "," << int(green) << ","
                                  << int(blue) << ", expected " << int(want[0]) << "," << int(want[1]) << ","
                                  << int(want[2]);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
