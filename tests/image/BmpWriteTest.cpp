/*
 * Saves small images to a scratch folder and checks the resulting bytes, sizes, modes and folder
 * contents, partly by loading the file back. The failing saves check the reverse: the old file
 * keeps its bytes and the folder gains no entry. Some tests change process-wide state such as the
 * umask, the file size limit or a signal handler, and they restore it before looking at the
 * result.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PackedField.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Unprivileged.h"

namespace {

using talo_test::Bytes;
namespace fs = std::filesystem;

// Gives each channel its own dependence on position, so swapped axes or channels show: (2, 1)
// becomes 21, 199, 2 and (1, 2) becomes 12, 198, 2. Values past 255 wrap, and an image without
// pixels is left alone.
void Pattern(CRgbImage& image) {
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
            image.SetPixel(x, y, std::uint8_t(10 * x + y), std::uint8_t(200 - y), std::uint8_t(x * y));
        }
    }
}

// Counts hidden files and subfolders too, but nothing inside them, so a temporary file left beside
// the target raises the number.
std::size_t EntriesOf(const fs::path& dir) {
    return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// GoogleTest builds a new fixture for each test, so the tests do not see each other's files; cases
// looped over within one test share the folder.
class BmpWrite : public ::testing::Test {
protected:
    talo_test::ScratchDir dir;
};

TEST_F(BmpWrite, OnePixelFileByteForByte) {
    CRgbImage image(1, 1);
    image.Clear();
    image.SetPixel(0, 0, 0x30, 0x20, 0x10);
    const std::string path = dir.File("one.bmp");
    ASSERT_TRUE(image.SaveBmp(path.c_str()));
    const Bytes expected = {
        'B',  'M',  58,   0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     // file header
        40,   0,    0,    0, 1, 0, 0, 0, 1, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // size, w, h, planes, bits, compression
        0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  // image size, resolution, colours
        0x10, 0x20, 0x30, 0,                                                    // blue, green, red, padding
    };
    EXPECT_EQ(talo_test::ReadBytes(path), expected);
    EXPECT_EQ(talo_test::Value(image.GetFileHeader().bfOffBits), 54u);
    EXPECT_EQ(talo_test::Value(image.GetFileHeader().bfSize), 58u);
}

TEST_F(BmpWrite, RoundTripsKeepSizeAndPixels) {
    struct Case {
        std::int32_t width, height;
        std::uintmax_t fileBytes;
    };
    // File size is 54 plus height times the row length rounded up to 4. Width 5 gives 15 bytes,
    // stored as 16, so 54 + 3 * 16 = 102; width 4 gives 12 with no padding; an empty image is
    // headers alone.
    const Case cases[] = {{5, 3, 102}, {0, 0, 54}, {1, 4, 70}, {4, 1, 66}, {256, 2, 54 + 768 * 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CRgbImage image(c.width, c.height);
        image.Clear();
        Pattern(image);
        const std::string path = dir.File("round.bmp");
        ASSERT_TRUE(image.SaveBmp(path.c_str()));
        EXPECT_EQ(fs::file_size(path), c.fileBytes);

        // Starts at a size that no case uses, so the load has to change it.
        CRgbImage loaded(9, 9);
        ASSERT_TRUE(loaded.LoadBmp(path.c_str()));
        EXPECT_EQ(loaded.GetWidth(), c.width);
        EXPECT_EQ(loaded.GetHeight(), c.height);
        // Fatal, because std::equal below reads as many bytes from the loaded buffer as the saved
        // one has.
        ASSERT_EQ(loaded.GetBufferSize(), image.GetBufferSize());
        EXPECT_TRUE(std::equal(image.GetPixels(), image.GetPixels() + image.GetBufferSize(), loaded.GetPixels()));
    }
}

TEST_F(BmpWrite, SavingOverALongerFileLeavesExactlyTheNewLength) {
    const std::string path = dir.Write("long.bmp", Bytes(10000, 0xAB));
    CRgbImage image(2, 2);
    image.Clear();
    ASSERT_TRUE(image.SaveBmp(path.c_str()));
    // Two pixels take 6 bytes, padded to 8, in two rows; a longer file would mean that the old
    // tail survived.
    EXPECT_EQ(fs::file_size(path), 54u + 16u);
    EXPECT_EQ(EntriesOf(dir.Path()), 1u);
}

TEST_F(BmpWrite, FailedSaveLeavesTheOldFileIntactAndNoTemporary) {
    const Bytes old(5000, 0x5C);
    struct Case {
        const char* name;
        std::string path;  // the target the image is saved to
        bool limitFileSize;
    };
    fs::create_directory(dir.Path() / "subdir");
    const Case cases[] = {
        {"missing directory", dir.File("missing/x.bmp"), false},
        {"target is a directory", dir.File("subdir"), false},
        {"writing fails part-way (file size limit)", dir.File("old.bmp"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for every case. In the first two it is a bystander that must not change,
        // in the last it is the target itself.
        const std::string keep = dir.Write("old.bmp", old);
        // Counted after old.bmp exists, so an equal count later means that nothing was added or
        // lost.
        const std::size_t entries = EntriesOf(dir.Path());
        CRgbImage image(100, 100);
        image.Clear();

        bool saved = true;
        if (c.limitFileSize) {
            // Writes beyond 1000 bytes fail with EFBIG instead of raising SIGXFSZ.
            rlimit previous{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
            // The default action of SIGXFSZ ends the process, so it must be ignored before the
            // limit is lowered.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = previous;
            // Lowering the soft limit alone lets it be raised again without privileges. The image
            // needs 100 * 300 + 54 = 30054 bytes and so hits the limit.
            small.rlim_cur = 1000;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            saved = image.SaveBmp(c.path.c_str());
            setrlimit(RLIMIT_FSIZE, &previous);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            saved = image.SaveBmp(c.path.c_str());
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(talo_test::ReadBytes(keep), old);
        EXPECT_EQ(EntriesOf(dir.Path()), entries);
        EXPECT_TRUE(fs::is_empty(dir.Path() / "subdir"));
    }
}

TEST_F(BmpWrite, LinksAreFollowedAndPermissionsKept) {
    CRgbImage image(1, 1);
    image.Clear();

    const std::string real = dir.Write("real.bmp", Bytes(300, 1));
    // This is 0640, which must survive although the file's contents are replaced.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir.File("link.bmp");
    fs::create_symlink("real.bmp", link);  // relative, resolved against the link's folder
    ASSERT_TRUE(image.SaveBmp(link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(real), 58u);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const std::string dangling = dir.File("dangling.bmp");
    fs::create_symlink(dir.File("new.bmp"), dangling);
    // 0666 less 027 is 0640, which differs from what the common mask 022 would give.
    const mode_t previousMask = ::umask(027);
    const bool saved = image.SaveBmp(dangling.c_str());
    ::umask(previousMask);
    // Asserted after the mask is restored, since a fatal failure leaves the test at once.
    ASSERT_TRUE(saved);
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(fs::file_size(dir.File("new.bmp")), 58u);
    EXPECT_EQ(fs::status(dir.File("new.bmp")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The two links and the two files they lead to, and no temporary.
    EXPECT_EQ(EntriesOf(dir.Path()), 4u);
}

TEST_F(BmpWrite, HeadersAreWrittenAsTheImageHoldsThem) {
    // A loaded file's resolution is not carried into the image; a saved one states none.
    talo_test::Bmp b;
    b.width = 1;
    b.height = 1;
    b.pixels = {1, 2, 3, 0};
    CRgbImage image;
    ASSERT_TRUE(image.LoadBmp(dir.Write("in.bmp", talo_test::BuildBmp(b)).c_str()));
    const std::string out = dir.File("out.bmp");
    ASSERT_TRUE(image.SaveBmp(out.c_str()));
    const Bytes written = talo_test::ReadBytes(out);
    ASSERT_EQ(written.size(), 58u);
    // Bytes 38 to 53 are the two resolutions and the two colour counts, 4 bytes each.
    EXPECT_EQ(std::count(written.begin() + 38, written.begin() + 54, 0), 16);  // resolution, colours
    EXPECT_EQ(written[54], 1);
    EXPECT_EQ(written[56], 3);
}

}  // namespace

namespace {

TEST(BmpWriteAccess, ATargetWeMayNotWriteIsNotReplaced) {
    talo_test::ScratchDir dir;
    // Replacing a file by rename needs write permission on the folder, not on the file. With the
    // folder open to all, the target's own mode is what has to stop the save.
    fs::permissions(dir.Path(), fs::perms::all);  // so that an unprivileged user may stage here
    const talo_test::Bytes old(100, 7);
    const std::string path = dir.Write("readonly.bmp", old);
    fs::permissions(path, fs::perms::owner_read);
    // Root may write any file: the save runs as an ordinary user that owns it.
    if (talo_test::RunningAsRoot()) {
        ASSERT_EQ(::chown(path.c_str(), talo_test::kNobody, talo_test::kNobody), 0);
    }
    // Here 1 means saved and 0 refused, so the expected result is 0.
    const int saved = talo_test::RunUnprivileged([&] {
        CRgbImage image(1, 1);
        image.Clear();
        return image.SaveBmp(path.c_str()) ? 1 : 0;
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(talo_test::ReadBytes(path), old);
}

}  // namespace
