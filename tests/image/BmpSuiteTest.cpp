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
#include "tests/image/Ppm.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kExpectations = "expected-full.tsv";

// A folder named by TALO_BMPSUITE_DIR must be there; the default one may be absent.
const char* NamedSuiteDir() {
    // An empty value counts as unset, so both give nullptr and the default folder is used.
    const char* env = std::getenv("TALO_BMPSUITE_DIR");
    return env != nullptr && *env != '\0' ? env : nullptr;
}

fs::path SuiteDir() {
    if (const char* named = NamedSuiteDir()) return named;
    return TALO_BMPSUITE_DEFAULT_DIR;
}

// One row of the table, in column order. The test accepts "load" or "refuse" in expect; reference
// is read for "load" rows, and why goes into the failure trace.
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
        // getline yields no field after a trailing tab, and a "refuse" row may have no reference.
        // Padding to four keeps the indexing below in range; further columns are dropped.
        fields.resize(4);
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

TEST(BmpSuite, EveryFileLoadsOrIsRefusedAsExpected) {
    const fs::path dir = SuiteDir();
    if (!fs::exists(dir / kExpectations)) {
        // A folder asked for by name fails the test, so a mistyped path cannot pass as a skip.
        if (NamedSuiteDir() != nullptr)
            FAIL() << "TALO_BMPSUITE_DIR names " << dir << ", which holds no " << kExpectations;
        GTEST_SKIP() << "BMP suite not found at " << dir << " (set TALO_BMPSUITE_DIR)";
    }
    const auto rows = ReadExpectations(dir / kExpectations);
    ASSERT_FALSE(rows.empty());

    int loaded = 0, refused = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file + " (" + row.why + ")");
        CRgbImage image(3, 2);
        // Known bytes in a small image let the refusal branch prove that a failed load changed
        // neither the size nor a single byte.
        for (std::size_t i = 0; i < image.GetBufferSize(); ++i) image.GetPixels()[i] = std::uint8_t(i + 1);
        const std::string path = (dir / row.file).string();

        if (row.expect == "refuse") {
            ++refused;
            EXPECT_FALSE(image.LoadBmp(path.c_str()));
            EXPECT_EQ(image.GetWidth(), 3);
            EXPECT_EQ(image.GetHeight(), 2);
            for (std::size_t i = 0; i < image.GetBufferSize(); ++i)
                ASSERT_EQ(image.GetPixels()[i], std::uint8_t(i + 1));
            continue;
        }
        // A misspelt expectation stops the test here instead of counting as a load.
        ASSERT_EQ(row.expect, "load");
        ++loaded;
        Ppm ref;
        ASSERT_TRUE(ReadPpm(dir / row.reference, ref)) << row.reference;
        ASSERT_TRUE(image.LoadBmp(path.c_str()));
        ASSERT_EQ(image.GetWidth(), ref.width);
        ASSERT_EQ(image.GetHeight(), ref.height);
        const int wrong = CountWrongPixels(image, ref);
        EXPECT_EQ(wrong, 0);
    }
    // A table that holds one kind of row alone would leave half of the behaviour untested.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
