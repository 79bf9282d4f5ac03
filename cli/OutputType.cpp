#include "cli/OutputType.h"

#include "cli/Diagnostics.h"
#include "image/RgbImage.h"

bool CheckBmpOutput(std::string_view command, const std::string& path, const std::optional<std::string>& toWord) {
    const std::uint8_t type = CRgbImage::GetFileType(toWord ? toWord->c_str() : path.c_str());
    if (type == IMAGE_TYPE_BMP) return true;
    if (type == IMAGE_TYPE_RAW) {
        ReportUsage(command, "RAW files cannot be written; only BMP");
        return false;
    }
    if (toWord) {
        ReportUsage(command, "unknown output type '" + *toWord + "' (use bmp)");
        return false;
    }
    ReportUsage(command, "cannot tell the type of '" + path + "' from its name; only .bmp is written");
    return false;
}
