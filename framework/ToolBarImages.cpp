/*
 * Cuts a toolbar's bitmap strip into button pixmaps: the registered decoder reads it, the
 * background is made transparent, and equal cells are copied out. Failures give nullopt, never a
 * partial list.
 */
#include "framework/ToolBarImages.h"

#include <exception>
#include <utility>

#include "framework/ResourceTables.h"

namespace {

constexpr QRgb kButtonFace = qRgb(192, 192, 192);

// Created at the first call, so a decoder can be registered even during static initialisation.
BitmapDecoder& Decoder() {
    static BitmapDecoder decoder;
    return decoder;
}

std::optional<QImage> DecodeBitmapResource(unsigned bitmapId) {
    const auto bytes = talo::res::FindBitmap(bitmapId);
    if (bytes.empty() || !Decoder()) return std::nullopt;
    try {
        return Decoder()(bytes);
    } catch (const std::exception&) {
        return std::nullopt;  // a strip that cannot be read is a toolbar that cannot be built
    }
}

QImage WithTransparentFace(const QImage& strip) {
    QImage out = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Forcing alpha to opaque compares colour alone; pixels of this grey inside a picture
            // turn transparent too.
            if ((row[x] | 0xFF000000u) == kButtonFace) row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return out;
}

}  // namespace

BitmapDecoder SetToolBarBitmapDecoder(BitmapDecoder decoder) { return std::exchange(Decoder(), std::move(decoder)); }

std::optional<std::vector<QPixmap>> LoadToolBarImages(unsigned bitmapId, int width, int height, int count) {
    if (width <= 0 || height <= 0 || count < 0) return std::nullopt;
    const std::optional<QImage> strip = DecodeBitmapResource(bitmapId);
    if (!strip || strip->isNull()) return std::nullopt;
    // Three 16-pixel buttons need at least 48 pixels; extra width is ignored. The 64-bit product
    // cannot overflow.
    if (strip->height() != height || std::int64_t{strip->width()} < std::int64_t{width} * count) return std::nullopt;
    const QImage all = WithTransparentFace(*strip);
    std::vector<QPixmap> images;
    images.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) images.push_back(QPixmap::fromImage(all.copy(i * width, 0, width, height)));
    return images;
}
