/*
 * Builds the desktop entry as text, one key per line, taking the names and description from the
 * string table of the given version block and the version from its numeric part.
 */
#include "res/DesktopEntry.h"

namespace {

// Compares key contents, not pointers. An absent key yields an empty string, so DesktopEntry still
// writes the line, with nothing after the equals sign.
std::string StringOf(const VersionInfo& info, const char* key) {
    for (const VersionString& s : info.strings) {
        if (std::string(s.key) == key) return s.value;
    }
    return {};
}

}  // namespace

std::string DottedVersion(const std::array<std::uint16_t, 4>& version) {
    std::string out;
    for (std::size_t i = 0; i < version.size(); ++i) {
        if (i != 0) out += '.';
        out += std::to_string(version[i]);
    }
    return out;
}

std::string DesktopEntry(const VersionInfo& info) {
    std::string out = "[Desktop Entry]\n";
    out += "Type=Application\n";
    out += "Version=1.5\n";  // of the desktop-entry format
    out += "Name=" + StringOf(info, "InternalName") + "\n";
    out += "GenericName=" + StringOf(info, "ProductName") + "\n";
    out += "Comment=" + StringOf(info, "FileDescription") + "\n";
    out += "X-TALO-Version=" + DottedVersion(info.productVersion) + "\n";
    out += "Exec=talo\n";
    out += "Icon=talo\n";
    out += "Terminal=false\n";
    out += "Categories=Graphics;Viewer;\n";
    return out;
}
