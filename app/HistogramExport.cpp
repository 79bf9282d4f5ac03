#include "app/HistogramExport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cerrno>
#include <exception>

#include "app/HistogramPane.h"
#include "platform/FileReplacement.h"

namespace {

bool WriteWhole(const std::string& path, const void* bytes, std::size_t size) {
    CFileReplacement replacement;
    if (!replacement.Begin(path.c_str())) return false;
    try {
        replacement.File().Write(bytes, size);
    } catch (const std::exception&) {
        if (errno == 0) errno = EIO;
        return false;
    }
    return replacement.Commit();
}

QByteArray PngOf(const CRgbImage& picture) {
    QImage image(picture.GetWidth(), picture.GetHeight(), QImage::Format_RGB888);
    for (int y = 0; y < picture.GetHeight(); ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < picture.GetWidth(); ++x) picture.GetPixel(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace

HistogramExportKind ExportKindFor(const std::string& path) {
    const std::string ending = ".png";
    if (path.size() < ending.size()) return HistogramExportKind::Csv;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = path[path.size() - ending.size() + i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != ending[i]) return HistogramExportKind::Csv;
    }
    return HistogramExportKind::Png;
}

bool ExportHistogram(const CHistogramPane& pane, const std::string& path) {
    switch (ExportKindFor(path)) {
        case HistogramExportKind::Csv: {
            const std::string text = pane.Csv();
            return WriteWhole(path, text.data(), text.size());
        }
        case HistogramExportKind::Png: {
            const QByteArray png = PngOf(pane.ChartRow());
            if (png.isEmpty()) {
                errno = ENOMEM;
                return false;
            }
            return WriteWhole(path, png.constData(), static_cast<std::size_t>(png.size()));
        }
    }
    return false;
}
