/*
 * Turns command-line words into an output format and its encoding options. Both functions report a
 * usage problem themselves and return empty, so the caller only has to stop. The format has to be
 * settled first, because the PNG level is checked against it.
 */
#include "cli/OutputType.h"

#include "cli/Diagnostics.h"
#include "cli/StandardStreams.h"

std::optional<ImageFormat> OutputTypeFor(std::string_view command, const std::string& path,
                                         const std::optional<std::string>& toWord) {
    if (!toWord && path == kStandardStreamName) return ImageFormat::Bmp;
    // The --to word wins over the name: out.bmp with --to png is written as PNG.
    const ImageFormat type = FormatOfName(toWord ? *toWord : path);
    if (type == ImageFormat::Bmp || type == ImageFormat::Png || type == ImageFormat::Jpeg || type == ImageFormat::Pnm)
        return type;
    if (type == ImageFormat::Raw) {
        ReportUsage(command, "RAW files cannot be written; only BMP, PNG, JPEG and PNM");
        return std::nullopt;
    }
    if (toWord) {
        ReportUsage(command, "unknown output type '" + *toWord + "' (use bmp, png, jpeg or pnm)");
        return std::nullopt;
    }
    ReportUsage(command, "cannot tell the type of '" + path + "' from its name; use .bmp, .png, .jpg or .pnm, or --to");
    return std::nullopt;
}

std::optional<EncodeOptions> EncodeOptionsFor(std::string_view command, ImageFormat outType,
                                              const std::optional<std::string>& levelWord) {
    EncodeOptions options;
    // Without the option the type is not looked at, so BMP, JPEG and PNM get the default options
    // too.
    if (!levelWord) return options;
    // Tested before the word itself, so even --png-level default is refused for a BMP output.
    if (outType != ImageFormat::Png) {
        ReportUsage(command, "--png-level applies to PNG output only");
        return std::nullopt;
    }
    if (*levelWord == "default") return options;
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
