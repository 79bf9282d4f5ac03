// Writes talo.desktop and talo.png (icon 128 at its largest size) into a folder, for
// the install step: talo-desktop-files OUTPUT_DIR
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdio>

#include "res/DesktopEntry.h"
#include "res/Resource.h"
#include "framework/core/ResourceTables.h"

namespace {

// Decodes each picture in the icon resource and keeps the widest. The result is a null image when
// nothing could be decoded, which main checks for.
QImage LargestIconImage(unsigned resourceId) {
    const auto bytes = talo::res::FindIcon(resourceId);
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // The buffer reads from data without owning it, so data must be declared first and outlive it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QImage largest;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage image = reader.read();
        // A failed read gives a null image of width 0, which never replaces anything. On equal
        // widths the earlier picture stays.
        if (image.width() > largest.width()) largest = image;
    }
    return largest;
}

}  // namespace

// Exits with 2 for wrong usage and 1 when an output fails. The folder must already exist, since
// opening a file does not create it. The entry is written first, so it remains if the icon then
// fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    QFile entry(folder + QStringLiteral("/talo.desktop"));
    const std::string text = DesktopEntry(GetVersionInfo());
    if (!entry.open(QIODevice::WriteOnly) || entry.write(text.data(), static_cast<qint64>(text.size())) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(entry.fileName()));
        return 1;
    }
    const QImage icon = LargestIconImage(IDR_MAINFRAME);
    if (icon.isNull() || !icon.save(folder + QStringLiteral("/talo.png"), "PNG")) {
        std::fprintf(stderr, "cannot make the icon from resource %u\n", IDR_MAINFRAME);
        return 1;
    }
    return 0;
}
