/*
 * Copies the loaded picture pixel by pixel into a QImage; empty input, a failed load or a null
 * QImage gives nullopt instead.
 */
#include "app/BmpDecoder.h"

#include "image/RgbImage.h"

std::optional<QImage> DecodeBmp(std::span<const std::uint8_t> bmpFile) {
    CRgbImage image;
    if (bmpFile.empty() || !image.LoadBmpFromMemory(bmpFile.data(), bmpFile.size())) return std::nullopt;
    QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGB888);
    if (out.isNull()) return std::nullopt;
    for (int y = 0; y < image.GetHeight(); ++y) {
        // Fetched anew for each row, because QImage pads its scan lines to 32-bit boundaries.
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
