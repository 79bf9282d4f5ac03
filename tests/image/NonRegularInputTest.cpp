// The readers take only what can be read to an end: a FIFO (which could block for ever)
// and a folder are refused at once, through every entry point.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "image/RgbImage.h"
#include "tests/support/FileWatch.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Unprivileged.h"

namespace {

TEST(NonRegularInput, FifosAndFoldersAreRefusedWithoutBlockingAndTheImageKept) {
    talo_test::ScratchDir dir;
    const std::string fifoBmp = dir.File("pipe.bmp");
    const std::string fifoRaw = dir.File("pipe.raw");
    // Opening a FIFO for reading normally waits for a writer, and this test never starts one, so a
    // reader that simply opened it would hang.
    ASSERT_EQ(::mkfifo(fifoBmp.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(fifoRaw.c_str(), 0600), 0);
    const std::string folderRaw = dir.File("folder.raw");
    std::filesystem::create_directory(folderRaw);

    struct Case {
        const char* name;
        std::function<bool(CRgbImage&)> load;
    };
    // The lambdas capture the paths by reference, and the paths outlive the table. The fifth case
    // passes the type raw for a name ending in .bmp, so the refusal must not depend on the suffix.
    const Case cases[] = {
        {"LoadBmp of a FIFO", [&](CRgbImage& i) { return i.LoadBmp(fifoBmp.c_str()); }},
        {"LoadRaw of a FIFO", [&](CRgbImage& i) { return i.LoadRaw(fifoRaw.c_str(), 2, 2); }},
        {"Load of a FIFO named .bmp", [&](CRgbImage& i) { return i.Load(fifoBmp.c_str()); }},
        {"Load of a FIFO named .raw, with a size", [&](CRgbImage& i) { return i.Load(fifoRaw.c_str(), 2, 2); }},
        {"Load of a FIFO as the type raw", [&](CRgbImage& i) { return i.Load(fifoBmp.c_str(), "raw", 2, 2); }},
        {"LoadBmp of a folder", [&](CRgbImage& i) { return i.LoadBmp(dir.Path().c_str()); }},
        {"LoadRaw of a folder", [&](CRgbImage& i) { return i.LoadRaw(folderRaw.c_str(), 2, 2); }},
        {"Load of a folder named .raw, with a size", [&](CRgbImage& i) { return i.Load(folderRaw.c_str(), 2, 2); }},
    };
    // Watching starts once the FIFOs and the folder exist, so only the loads are recorded, and a
    // single watch spans all cases.
    const talo_test::FileWatch watch(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard lives for one turn of the loop, so each load gets its own.
        const talo_test::HangGuard guard(10);
        CRgbImage image(3, 1);
        image.Clear();
        // The marker has three different channel values on a cleared image, so a load that altered
        // the picture before refusing would show.
        image.SetPixel(2, 0, 7, 8, 9);
        EXPECT_FALSE(c.load(image));
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 1);
        std::uint8_t r = 0, g = 0, b = 0;
        image.GetPixel(2, 0, r, g, b);
        EXPECT_EQ(r, 7);
        EXPECT_EQ(b, 9);
    }
    // Refused by their kind before they are opened: opening a device may do something.
    const auto opened = watch.Collect().opened;
    // Each count is 0 or 1, so a sum of zero means neither FIFO was opened in any case.
    EXPECT_EQ(opened.count("pipe.bmp") + opened.count("pipe.raw"), 0u);
}

}  // namespace
