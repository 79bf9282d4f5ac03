/*
 * Writes the pane's histogram to a path whose ending picks the form, CSV text or a PNG of the
 * chart row. Both forms go through Replace, which opens a replacement file, lets a callback fill
 * it and commits only when the callback reports success. Failures come back as false with errno
 * set.
 */
#include "app/HistogramExport.h"

#include <cerrno>
#include <exception>

#include "app/HistogramPane.h"
#include "formats/ImageDispatch.h"
#include "platform/FileReplacement.h"

namespace {

// Writes what write puts into the open file, then makes it the target's.
template <typename Write>
bool Replace(const std::string& path, const Write& write) {
    CFileReplacement replacement;
    if (!replacement.Begin(path.c_str())) return false;
    try {
        if (!write(replacement.File())) {
            // Callers read errno after false, so a failure that left it at zero is reported as
            // EIO.
            if (errno == 0) errno = EIO;
            return false;
        }
    } catch (const std::exception&) {
        if (errno == 0) errno = EIO;
        return false;
    }
    return replacement.Commit();
}

}  // namespace

HistogramExportKind ExportKindFor(const std::string& path) {
    const std::string ending = ".png";
    // Four characters are needed before the loop may index from the end: "a.PNG" matches after
    // lowering, "png" is too short and gives Csv.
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
            return Replace(path, [&](CFile& file) {
                file.Write(text.data(), text.size());
                return true;
            });
        }
        case HistogramExportKind::Png: {
            CRgbImage row = pane.ChartRow();
            errno = 0;
            return Replace(path, [&](CFile& file) { return EncodeImage(row, ImageFormat::Png, {}, file).IsOk(); });
        }
    }
    return false;
}
