#include "cli/OutputType.h"

#include "cli/Diagnostics.h"
#include "cli/StandardStreams.h"

std::optional<ImageFormat> OutputTypeFor(std::string_view command, const std::string& path,
                                         const std::optional<std::string>& toWord) {
    if (!toWord && path == kStandardStreamName) return ImageFormat::Bmp;
    const ImageFormat type = FormatOfName(toWord ? *toWord : path);
    if (type == ImageFormat::Bmp || type == ImageFormat::Png) return type;
    if (type == ImageFormat::Raw) {
        ReportUsage(command, "RAW files cannot be written; only BMP and PNG");
        return std::nullopt;
    }
    if (toWord) {
        ReportUsage(command, "unknown output type '" + *toWord + "' (use bmp or png)");
        return std::nullopt;
    }
    ReportUsage(command, "cannot tell the type of '" + path + "' from its name; use .bmp or .png, or --to");
    return std::nullopt;
}

std::optional<EncodeOptions> EncodeOptionsFor(std::string_view command, const std::optional<std::string>& levelWord) {
    EncodeOptions options;
    if (!levelWord || *levelWord == "default") return options;
    if (*levelWord == "fast") {
        options.pngLevel = PngLevel::Fast;
        return options;
    }
    if (*levelWord == "small") {
        options.pngLevel = PngLevel::Small;
        return options;
    }
    ReportUsage(command, "unknown PNG level '" + *levelWord + "' (use fast, default or small)");
    return std::nullopt;
}
