// One dispatch: the content (signature bytes) decides the reader whatever the name
// says; the name decides only for headerless RAW data.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScratchDir.h"

namespace {

using talo_test::Bmp24;
using talo_test::Bytes;

// Each row of the table goes through two separate paths, InspectImage on an opened CFile and then
// DecodeBytes on the raw bytes, and both must give the same code. The format itself is checked
// only on the inspection, since the decode hands back just a picture and a result.
TEST(Dispatch, TheContentDecidesAndTheNameOnlyForRaw) {
    CRgbImage sample = talo_test::Sample(5, 3);
    const Bytes bmp = Bmp24(2, 1, {{1, 2, 3}, {4, 5, 6}});
    const Bytes png = talo_test::EncodeBytes(sample, ImageFormat::Png);
    const Bytes jpeg = talo_test::EncodeBytes(sample, ImageFormat::Jpeg);
    // A binary grey header for 2 x 1 with maxval 255, then the two samples 9 and 200, hence the
    // width of 2 expected below.
    const Bytes pnm = {'P', '5', '\n', '2', ' ', '1', '\n', '2', '5', '5', '\n', 9, 200};
    const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
    struct Case {
        const char* name;
        const char* file;
        // Null stands for a file of no bytes; the loop turns it into an empty vector.
        const Bytes* bytes;
        bool withRawSize;
        ImageFormat format;  // what Inspect says it is
        FormatCode code;
        // Compared only when the decode succeeds, so the 0 in the refused rows is a filler.
        std::int32_t width;
    };
    const Case cases[] = {
        {"a BMP named .png", "x.png", &bmp, false, ImageFormat::Bmp, FormatCode::Ok, 2},
        {"a PNG with no extension", "noext", &png, false, ImageFormat::Png, FormatCode::Ok, 5},
        {"a JPEG named .bmp", "x.bmp", &jpeg, false, ImageFormat::Jpeg, FormatCode::Ok, 5},
        {"a PNM named .txt", "x.txt", &pnm, false, ImageFormat::Pnm, FormatCode::Ok, 2},
        {"a PNG named .raw: the content wins", "x.raw", &png, true, ImageFormat::Png, FormatCode::Ok, 5},
        {"text named .bmp", "x.bmp", &text, false, ImageFormat::Unknown, FormatCode::UnknownFormat, 0},
        {"text named .raw, with a size", "x.raw", &text, true, ImageFormat::Raw, FormatCode::Ok, 3},
        {"text named .raw, without one", "x.raw", &text, false, ImageFormat::Raw, FormatCode::NeedsSize, 0},
        {"an empty file", "x.bmp", nullptr, false, ImageFormat::Unknown, FormatCode::UnknownFormat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.bytes != nullptr ? *c.bytes : Bytes{};
        DecodeOptions options;
        // 3 x 2 is six, the number of bytes in text. The PNG named .raw gets this size too, and
        // its width of 5 rather than 3 shows that the size was ignored.
        if (c.withRawSize) options.rawSize = RawSize{3, 2};
        CFile file;
        file.OpenBytes(bytes.data(), bytes.size(), c.file);
        ImageFacts facts;
        const FormatResult inspected = InspectImage(file, c.file, ImageFormat::Unknown, options, facts);
        // Checked even when the code is a failure: text named .raw without a size is still
        // reported as Raw, along with NeedsSize.
        EXPECT_EQ(facts.format, c.format);
        EXPECT_EQ(inspected.code, c.code) << inspected.cause;
        CRgbImage image;
        const FormatResult decoded = talo_test::DecodeBytes(bytes, image, options, c.file);
        EXPECT_EQ(decoded.code, c.code) << decoded.cause;
        // A cause is present exactly when the result is a failure.
        EXPECT_EQ(decoded.IsOk(), decoded.cause.empty());
        if (decoded.IsOk()) {
            EXPECT_EQ(image.GetWidth(), c.width);
        }
    }
}

TEST(Dispatch, APathIsOpenedAsEveryReaderOpensAndRefusedWithTheSystemsWords) {
    const talo_test::ScratchDir dir;
    CRgbImage image;
    FormatResult missing = DecodeImageFile(dir.File("none.png").c_str(), image);
    EXPECT_EQ(missing.code, FormatCode::CannotOpen);
    EXPECT_EQ(missing.cause, "No such file or directory");
    // The scratch directory itself exists, so it is refused for its kind, not as missing.
    EXPECT_EQ(DecodeImageFile(dir.Path().c_str(), image).code, FormatCode::NotRegularFile);
    EXPECT_EQ(DecodeImageFile(nullptr, image).code, FormatCode::CannotOpen);
}

TEST(Dispatch, CodeNamesAreStableDistinctWords) {
    std::set<std::string> seen;
    for (const FormatCode code : kAllFormatCodes) {
        const std::string name = FormatCodeName(code);
        // insert gives false in second for a name already seen, so two codes sharing a word fail
        // here.
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << name;
    }
    // Scripts rely on these.
    EXPECT_STREQ(FormatCodeName(FormatCode::Ok), "ok");
    EXPECT_STREQ(FormatCodeName(FormatCode::Truncated), "truncated");
    EXPECT_STREQ(FormatCodeName(FormatCode::TooLarge), "too_large");
    // Holds the list to the enum's numbering: if the last code is 9, ten entries are needed, and
    // leaving out an earlier one gives nine and fails.
    EXPECT_EQ(static_cast<std::size_t>(kAllFormatCodes[std::size(kAllFormatCodes) - 1]) + 1,
              std::size(kAllFormatCodes));
}

}  // namespace
