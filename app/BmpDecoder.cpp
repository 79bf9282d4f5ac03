#include "app/BmpDecoder.h"

#include <QDir>
#include <QTemporaryFile>

#include "image/RgbImage.h"

namespace {

// LoadBmp reads from a path, so the bytes go through a temporary file.
bool LoadThroughFile(std::span<const std::uint8_t> bytes, CRgbImage& image) {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/talo-bitmap-XXXXXX.bmp"));
    if (!file.open()) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) return false;
    return image.LoadBmp(QFile::encodeName(file.fileName()).constData());
}

}  // namespace

std::optional<QImage> DecodeBmp(std::span<const std::uint8_t> bmpFile) {
    CRgbImage image;
    if (bmpFile.empty() || !LoadThroughFile(bmpFile, image)) return std::nullopt;
    QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGB888);
    if (out.isNull()) return std::nullopt;
    for (int y = 0; y < image.GetHeight(); ++y) {
        std::uint8_t* row = out.scanLine(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            std::uint8_t r = 0, g = 0, b = 0;
            image.GetPixel(x, y, r, g, b);
            row[3 * x] = r;
            row[3 * x + 1] = g;
            row[3 * x + 2] = b;
        }
    }
    return out;
}
