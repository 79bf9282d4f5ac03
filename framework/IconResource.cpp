/*
 * Decodes an icon resource from memory with Qt's ICO reader and gathers its images into one QIcon,
 * which picks among them by the size asked for.
 */
#include "framework/IconResource.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "framework/ResourceTables.h"

QIcon IconFromResource(unsigned resourceId) {
    const auto bytes = talo::res::FindIcon(resourceId);
    if (bytes.empty()) return {};
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // An icon group holds one image per size.
    QImageReader reader(&buffer, "ICO");
    QIcon icon;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        // An image that fails to decode is left out, and the others still make the icon.
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
