/*
 * Checks how a file name or type name is mapped to an image type, and how Load and Save act on
 * that choice. The routing test runs a table of calls, each in a fresh scratch directory with
 * known files and an image of known content. It then compares the return value, the files touched
 * according to FileWatch, the directory listing and the image's pixels. A refused call must leave
 * both the directory and the image as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileWatch.h"
#include "tests/support/ScratchDir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FileType, TheLastDotDecides) {
    struct Case {
        const char* name;
        std::uint8_t type;
    };
    // The table stores bare pointers, so these strings are named locals that outlive it.
    const std::string longText = "picture." + std::string(10000, 'b');
    const std::string longest = "x." + std::string(255, 'a');
    // What follows the last dot must match in full, ignoring case: "a.raw.bmp" is judged by "bmp",
    // while a trailing space or extra letter makes the type unknown. Directory separators get no
    // special treatment, so "c:\pics.raw\scan" is judged by "raw\scan" and matches nothing. Text
    // without a dot is compared whole, which is why a plain "bmp" counts as a type.
    const Case cases[] = {
        {"/home/kim/photo.BMP", IMAGE_TYPE_BMP},
        {"/home/kim/scan.Raw", IMAGE_TYPE_RAW},
        {"a.raw.bmp", IMAGE_TYPE_BMP},
        {"a.bmp.raw", IMAGE_TYPE_RAW},
        {"picture.", IMAGE_TYPE_UNKNOWN},
        {"/data/images.bmp/picture", IMAGE_TYPE_UNKNOWN},
        {"c:\\pics.raw\\scan", IMAGE_TYPE_UNKNOWN},
        {"picture.bmpx", IMAGE_TYPE_UNKNOWN},
        {"picture.jpg", IMAGE_TYPE_UNKNOWN},
        {"picture.bmp ", IMAGE_TYPE_UNKNOWN},
        {"picture. bmp", IMAGE_TYPE_UNKNOWN},
        {"picture.bm", IMAGE_TYPE_UNKNOWN},
        {"", IMAGE_TYPE_UNKNOWN},
        {"bmp", IMAGE_TYPE_BMP},
        {"RAW", IMAGE_TYPE_RAW},
        {"bMp", IMAGE_TYPE_BMP},
        {".bmp", IMAGE_TYPE_BMP},
        {".raw", IMAGE_TYPE_RAW},
        {"photo", IMAGE_TYPE_UNKNOWN},
        {longest.c_str(), IMAGE_TYPE_UNKNOWN},
        {longText.c_str(), IMAGE_TYPE_UNKNOWN},
    };
    for (const auto& c : cases) {
        // Cuts the trace short, since one of the names runs to over 10000 characters.
        SCOPED_TRACE(std::string(c.name).substr(0, 40));
        EXPECT_EQ(CRgbImage::GetFileType(c.name), c.type);
    }
}

TEST(FileType, LeavesTheCallersTextAlone) {
    // A writable array, so that lowering the case in place would be possible and would show in the
    // comparison below.
    char name[] = "/Pictures/PHOTO.BMP";
    EXPECT_EQ(CRgbImage::GetFileType(name), IMAGE_TYPE_BMP);
    EXPECT_STREQ(name, "/Pictures/PHOTO.BMP");
}

// A 2 x 1 24-bit BMP: pixel (0, 0) is (200, 100, 50), pixel (1, 0) is (1, 2, 3).
Bytes SmallBmp() { return talo_test::Bmp24(2, 1, {{200, 100, 50}, {1, 2, 3}}); }

struct Pixel {
    int red, green, blue;
    bool operator==(const Pixel&) const = default;
};

// The comparison includes the dimensions, so a 3 x 2 picture never equals a 2 x 3 one with the
// same run of pixels.
struct Picture {
    std::int32_t width, height;
    std::vector<Pixel> topDown;
    bool operator==(const Picture&) const = default;
};

// GoogleTest picks this up to print both pictures when an EXPECT_EQ on them fails.
std::ostream& operator<<(std::ostream& out, const Picture& p) {
    out << p.width << " x " << p.height << ":";
    for (const Pixel& px : p.topDown) out << " (" << px.red << ", " << px.green << ", " << px.blue << ")";
    return out;
}

// Reads through GetPixel, top row first, so the stored byte order and any row padding play no part
// in comparisons.
Picture PictureOf(const CRgbImage& image) {
    Picture picture{image.GetWidth(), image.GetHeight(), {}};
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            image.GetPixel(x, y, r, g, b);
            picture.topDown.push_back({r, g, b});
        }
    }
    return picture;
}

// What a raw file should load as: one byte per pixel, repeated in the three channels. The list
// must hold width * height values to equal a loaded picture.
Picture Greys(std::int32_t width, std::int32_t height, const Bytes& greys) {
    Picture picture{width, height, {}};
    for (const std::uint8_t v : greys) picture.topDown.push_back({v, v, v});
    return picture;
}

const Picture kBefore{1, 1, {{9, 8, 7}}};  // what every image holds before the call
// Has to stay in step with the pixels SmallBmp writes.
const Picture kSmallBmp{2, 1, {{200, 100, 50}, {1, 2, 3}}};

// A set, because directory iteration comes in no fixed order. Turning the path into a string
// implicitly relies on narrow native paths, as on Linux.
std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// Which reader or writer each form of Load and Save reaches: what it opens, what it
// creates, and what the image holds afterwards.
TEST(FileType, LoadAndSaveTakeTheRouteOfTheType) {
    using Action = bool (*)(CRgbImage&, const talo_test::ScratchDir&);
    // The table can hold the calls as plain function pointers because the lambdas capture nothing;
    // the image and directory are passed in.
    struct Case {
        const char* name;
        Action run;
        bool result;
        std::set<std::string> opened;  // files the call opens (calls that write nothing)
        // Null also selects the checks: a null entry means nothing may be created, for loads and
        // refused saves alike.
        const char* written;           // the BMP file a successful save leaves, or none
        Picture after;
    };
    // Six bytes, so a raw load of 3 x 2 uses the file exactly.
    const Bytes rawBytes = {10, 20, 30, 40, 50, 60};
    // The first six bytes of the BMP file, read as grey: "BM" and bfSize 62.
    const Bytes bmpAsGrey = {'B', 'M', 62, 0, 0, 0};
    // A type name, when given, replaces the path's extension; null counts as not given, but an
    // empty string counts as given and unknown. A size of -1 means absent: raw needs both
    // dimensions, bmp ignores them, and anything below -1 is refused even for a bmp. Refusals come
    // before the file is opened, hence the empty sets. The 62 in bmpAsGrey is the BMP's length: 54
    // header bytes plus one 6-byte row padded to 8.
    const Case cases[] = {
        // Loading.
        {"path .bmp",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.bmp").c_str()); },
         true,
         {"pic.bmp"},
         nullptr,
         kSmallBmp},
        {"path .BMP in capitals",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("PIC.BMP").c_str()); },
         true,
         {"PIC.BMP"},
         nullptr,
         kSmallBmp},
        {"path .bmp ignores the size",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.bmp").c_str(), 640, 480); },
         true,
         {"pic.bmp"},
         nullptr,
         kSmallBmp},
        {"path .raw without a size",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str()); },
         false,
         {},
         nullptr,
         kBefore},
        {"path .raw, type name null",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str(), nullptr); },
         false,
         {},
         nullptr,
         kBefore},
        {"path .raw, height only",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str(), -1, 2); },
         false,
         {},
         nullptr,
         kBefore},
        {"path .raw, width only",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str(), 3, -1); },
         false,
         {},
         nullptr,
         kBefore},
        {"path .raw with a size",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str(), 3, 2); },
         true,
         {"pic.raw"},
         nullptr,
         Greys(3, 2, rawBytes)},
        {"path .raw, width below -1",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str(), -2, 2); },
         false,
         {},
         nullptr,
         kBefore},
        {"path .bmp, height below -1",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.bmp").c_str(), 2, -7); },
         false,
         {},
         nullptr,
         kBefore},
        {"type raw overrides .bmp",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.bmp").c_str(), "raw", 3, 2); },
         true,
         {"pic.bmp"},
         nullptr,
         Greys(3, 2, bmpAsGrey)},
        {"type .RAW with its dot",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.raw").c_str(), ".RAW", 3, 2); },
         true,
         {"pic.raw"},
         nullptr,
         Greys(3, 2, rawBytes)},
        {"type BMP for a .dat path",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.dat").c_str(), "BMP"); },
         true,
         {"pic.dat"},
         nullptr,
         kSmallBmp},
        {"type raw without a size",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.bmp").c_str(), "raw"); },
         false,
         {},
         nullptr,
         kBefore},
        {"empty type name beats .bmp",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.bmp").c_str(), ""); },
         false,
         {},
         nullptr,
         kBefore},
        {"unknown extension",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("pic.dat").c_str()); },
         false,
         {},
         nullptr,
         kBefore},
        {"missing .raw file",
         [](CRgbImage& i, const auto& d) { return i.Load(d.File("none.raw").c_str(), 3, 2); },
         false,
         {},
         nullptr,
         kBefore},
        // Saving.
        {"save .raw",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.raw").c_str()); },
         false,
         {},
         nullptr,
         kBefore},
        {"save type raw to .bmp",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.bmp").c_str(), "raw"); },
         false,
         {},
         nullptr,
         kBefore},
        {"save empty type name",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.bmp").c_str(), ""); },
         false,
         {},
         nullptr,
         kBefore},
        {"save unknown extension",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.txt").c_str()); },
         false,
         {},
         nullptr,
         kBefore},
        {"save .bmp",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.bmp").c_str()); },
         true,
         {},
         "out.bmp",
         kBefore},
        {"save type bmp to .dat",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.dat").c_str(), "bmp"); },
         true,
         {},
         "out.dat",
         kBefore},
        {"save type bmp to .raw",
         [](CRgbImage& i, const auto& d) { return i.Save(d.File("out.raw").c_str(), "Bmp"); },
         true,
         {},
         "out.raw",
         kBefore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a file saved by one cannot be mistaken for another's.
        const talo_test::ScratchDir dir;
        dir.Write("pic.bmp", SmallBmp());
        // Distinct from pic.bmp only on a file system that respects case; elsewhere the two names
        // would share one file.
        dir.Write("PIC.BMP", SmallBmp());
        dir.Write("pic.dat", SmallBmp());
        dir.Write("pic.raw", rawBytes);
        const std::set<std::string> fixtures = Listing(dir.Path());

        // Must match kBefore, which stands for an untouched image in the table.
        CRgbImage image(1, 1);
        image.SetPixel(0, 0, 9, 8, 7);
        // Starts after the fixtures are written, so that creating them is not reported as the
        // call's doing.
        const talo_test::FileWatch watch(dir.Path());
        EXPECT_EQ(c.run(image, dir), c.result);
        // Collected before the directory is listed and the saved file is read back, so that the
        // test's own accesses stay out of the record.
        const auto seen = watch.Collect();
        EXPECT_EQ(PictureOf(image), c.after);

        if (c.written == nullptr) {
            EXPECT_EQ(seen.opened, c.opened);
            // Complements the listing, which would miss a file that was created and removed again
            // during the call.
            EXPECT_TRUE(seen.created.empty());
            EXPECT_EQ(Listing(dir.Path()), fixtures);
            continue;
        }
        // Comparing the complete listing means a successful save may add its one target file and
        // leave nothing else behind.
        std::set<std::string> expected = fixtures;
        expected.insert(c.written);
        EXPECT_EQ(Listing(dir.Path()), expected);
        CRgbImage readBack;
        // LoadBmp is called directly because the saved name may end in .dat or .raw, which Load
        // would refuse or route differently. If reading fails, the assertion ends the test, as
        // there would be no loaded picture to compare.
        ASSERT_TRUE(readBack.LoadBmp(dir.File(c.written).c_str()));
        EXPECT_EQ(PictureOf(readBack), kBefore);
    }
}

}  // namespace
