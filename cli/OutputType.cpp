/*
 * Picks the output type from the --to word or else from the path, and lets only Bmp and Png
 * through.
 */
#include "cli/OutputType.h"

#include "cli/Diagnostics.h"
#include "cli/StandardStreams.h"

std::optional<FileKind> OutputTypeFor(std::string_view command, const std::string& path,
                                      const std::optional<std::string>& toWord) {
    // Comes before the lookup by name, because "-" has no extension to go by.
    if (!toWord && path == kStandardStreamName) return FileKind::Bmp;
    const FileKind type = FileKindOfName(toWord ? *toWord : path);
    if (type == FileKind::Bmp || type == FileKind::Png) return type;
    if (type == FileKind::Raw) {
        ReportUsage(command, "RAW files cannot be written; only BMP and PNG");
        return std::nullopt;
    }
    // An unknown word is quoted back; without one the message blames the path.
    if (toWord) {
        ReportUsage(command, "unknown output type '" + *toWord + "' (use bmp or png)");
        return std::nullopt;
    }
    ReportUsage(command, "cannot tell the type of '" + path + "' from its name; use .bmp or .png, or --to");
    return std::nullopt;
}
