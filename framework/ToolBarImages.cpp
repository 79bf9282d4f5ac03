#include "framework/ToolBarImages.h"

#include <QDir>
#include <QImage>
#include <QTemporaryFile>
#include <exception>

#include "image/RgbImage.h"
#include "res/ResourceTables.h"

namespace {

constexpr QRgb kButtonFace = qRgb(192, 192, 192);

// The resource's BMP file read through the program's own reader, which takes a path.
std::optional<CRgbImage> ReadBitmapResource(unsigned bitmapId) {
    const auto bytes = talo::res::FindBitmap(bitmapId);
    if (bytes.empty()) return std::nullopt;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/talo-bitmap-XXXXXX.bmp"));
    if (!file.open()) return std::nullopt;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) return std::nullopt;
    CRgbImage image;
    try {
        if (!image.LoadBmp(file.fileName().toLocal8Bit().constData())) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return image;
}

QImage ToQImage(const CRgbImage& image) {
    QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            image.GetPixel(x, y, r, g, b);
            const QRgb rgb = qRgb(r, g, b);
            out.setPixel(x, y, rgb == kButtonFace ? qRgba(0, 0, 0, 0) : rgb);
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<QPixmap>> LoadToolBarImages(unsigned bitmapId, int width, int height, int count) {
    if (width <= 0 || height <= 0 || count < 0) return std::nullopt;
    const std::optional<CRgbImage> strip = ReadBitmapResource(bitmapId);
    if (!strip) return std::nullopt;
    if (strip->GetHeight() != height || std::int64_t{strip->GetWidth()} < std::int64_t{width} * count) {
        return std::nullopt;
    }
    const QImage all = ToQImage(*strip);
    std::vector<QPixmap> images;
    images.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) images.push_back(QPixmap::fromImage(all.copy(i * width, 0, width, height)));
    return images;
}
