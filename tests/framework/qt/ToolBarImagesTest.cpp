// The toolbar's image strip comes through the decoder the program registers: cut into
// button images, the button face made transparent, and refused whole when there is no
// decoder or the picture does not fit the button list.
#include <gtest/gtest.h>

#include <QImage>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/ToolBarImages.h"
#include "framework/ResourceTables.h"
#include "res/Resource.h"
#include "tests/framework/qt/QtTestApp.h"

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;
constexpr int kButtons = 8;

// Button i is filled with colour (i * 20, 0, 0) except its top-left pixel, the button face.
QImage Strip(int width, int height) {
    // This format has no alpha channel, so any transparency found later was added by the loader.
    QImage strip(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // The integer division gives one colour per button: columns 16 to 31 get red 20, and the
        // eighth button gets 140.
        for (int x = 0; x < width; ++x) strip.setPixel(x, y, qRgb(x / kWidth * 20, 0, 0));
    }
    for (int i = 0; i * kWidth < width; ++i) strip.setPixel(i * kWidth, 0, qRgb(192, 192, 192));
    return strip;
}

class ToolBarImages : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        m_previous = SetToolBarBitmapDecoder({});
    }
    // Also drops the test's own decoder, which may hold references to that test's local variables.
    void TearDown() override { SetToolBarBitmapDecoder(m_previous); }

    static void Use(BitmapDecoder decoder) { SetToolBarBitmapDecoder(std::move(decoder)); }

    BitmapDecoder m_previous;
};

TEST_F(ToolBarImages, TheDecoderGetsTheResourceFileAndItsPictureIsCut) {
    std::size_t seenBytes = 0;
    const std::uint8_t* seenData = nullptr;
    Use([&](std::span<const std::uint8_t> file) -> std::optional<QImage> {
        seenBytes = file.size();
        seenData = file.data();
        return Strip(kWidth * kButtons, kHeight);
    });
    const auto images = LoadToolBarImages(IDR_MAINFRAME, kWidth, kHeight, kButtons);
    const auto resource = talo::res::FindBitmap(IDR_MAINFRAME);
    EXPECT_EQ(seenBytes, resource.size());
    // Equal pointers, not just equal sizes: the decoder is handed the resource's own bytes, not a
    // copy.
    EXPECT_EQ(seenData, resource.data());

    ASSERT_TRUE(images.has_value());
    ASSERT_EQ(images->size(), static_cast<std::size_t>(kButtons));
    for (int i = 0; i < kButtons; ++i) {
        SCOPED_TRACE(i);
        // Not premultiplied, so pixel values can be compared directly with qRgb.
        const QImage button = (*images)[static_cast<std::size_t>(i)].toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(button.size(), QSize(kWidth, kHeight));
        EXPECT_EQ(qAlpha(button.pixel(0, 0)), 0);  // the face lets the bar show through
        // qRgb sets alpha to 255, so this checks that the rest of the button stayed opaque as well
        // as that the cut fell in the right place.
        EXPECT_EQ(button.pixel(kWidth - 1, kHeight - 1), qRgb(i * 20, 0, 0));
    }
}

TEST_F(ToolBarImages, NoStripWithoutADecoderOrAPictureThatFits) {
    struct Case {
        const char* name;
        BitmapDecoder decoder;
    };
    // Wraps a finished picture as a decoder that ignores the bytes it gets; the lambda keeps its
    // own copy of the image.
    const auto picture = [](QImage image) {
        return [image](std::span<const std::uint8_t>) -> std::optional<QImage> { return image; };
    };
    // The wrong sizes differ from the expected 128 x 15 in one direction at a time: 14 or 16 rows,
    // or 112 columns. In the throwing case the exception must end inside LoadToolBarImages and
    // come out as an empty result.
    const Case cases[] = {
        {"no decoder", {}},
        {"decoder refuses", [](std::span<const std::uint8_t>) -> std::optional<QImage> { return std::nullopt; }},
        {"decoder throws",
         [](std::span<const std::uint8_t>) -> std::optional<QImage> { throw std::runtime_error("unreadable"); }},
        {"null picture", picture(QImage())},
        {"one row short", picture(Strip(kWidth * kButtons, kHeight - 1))},
        {"one row too many", picture(Strip(kWidth * kButtons, kHeight + 1))},
        {"one button short", picture(Strip(kWidth * (kButtons - 1), kHeight))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.decoder);
        EXPECT_FALSE(LoadToolBarImages(IDR_MAINFRAME, kWidth, kHeight, kButtons).has_value());
    }
    // A missing resource is refused before any decoder is asked.
    bool asked = false;
    // This decoder would return a strip that fits, so the refusal can only come from the resource
    // lookup.
    Use([&asked](std::span<const std::uint8_t>) -> std::optional<QImage> {
        asked = true;
        return Strip(kWidth * kButtons, kHeight);
    });
    EXPECT_FALSE(LoadToolBarImages(4242, kWidth, kHeight, kButtons).has_value());
    EXPECT_FALSE(asked);
}

}  // namespace
