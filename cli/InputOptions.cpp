/*
 * Turns the shared input options into an InputSpec for one path, and --max-pixels into a limit
 * kept for the whole tool. Both functions print the usage message themselves, so a caller that
 * gets false or an empty result just returns the usage status.
 */
#include "cli/InputOptions.h"

#include "cli/Diagnostics.h"
#include "cli/PixelLimit.h"

bool ApplyMaxPixels(std::string_view command, const CParsedArgs& args) {
    const auto text = args.Value(kMaxPixelsOption.name);
    if (!text) return true;
    const auto pixels = ParsePixelCount(*text);
    if (!pixels) {
        ReportUsage(command, "bad pixel count '" + *text + "' (use a positive whole number)");
        return false;
    }
    SetToolPixelLimit(*pixels);
    return true;
}

std::optional<InputSpec> InputSpecFromArgs(std::string_view command, const std::string& path, const CParsedArgs& args) {
    const std::optional<std::string> from = args.Value(kFromOption.name);
    const auto type = InputTypeOf(path, from);
    if (!type) {
        // InputTypeOf comes back empty just for a word it does not know, so from holds a value
        // here.
        ReportUsage(command, "unknown input type '" + *from + "' (use bmp, raw, png, jpeg or pnm)");
        return std::nullopt;
    }
    if (!ApplyMaxPixels(command, args)) return std::nullopt;
    InputSpec request;
    request.type = *type;
    if (const auto sizeText = args.Value(kSizeOption.name)) {
        // A type left to the content is refused too: --size with scan.bin also needs --from raw.
        if (request.type != ImageFormat::Raw) {
            ReportUsage(command, "--size applies to RAW input only");
            return std::nullopt;
        }
        request.rawSize = ParseImageSize(*sizeText);
        if (!request.rawSize) {
            ReportUsage(command, "bad size '" + *sizeText + "' (use WxH, as in 640x480)");
            return std::nullopt;
        }
    }
    if (request.type == ImageFormat::Raw && !request.rawSize) {
        ReportUsage(command, "a RAW input needs --size WxH");
        return std::nullopt;
    }
    return request;
}
