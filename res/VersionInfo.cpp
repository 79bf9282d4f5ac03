/*
 * Holds the version block as one constant that the getter hands out by reference, and looks up its
 * strings by an exact, case-sensitive key.
 */
#include "res/VersionInfo.h"

#include <cstring>

namespace {

constexpr std::uint32_t kVsFfDebug = 0x1;
constexpr std::uint32_t kVosWindows32 = 0x4;
constexpr std::uint32_t kVftApp = 0x1;

// The version stands here both as numbers and as text, so change them together. The string array
// has a fixed size of nine: a shorter list would leave null keys, which FindVersionString would
// pass to strcmp.
const VersionInfo kVersionInfo = {
    1,
    {1, 0, 0, 1},
    {1, 0, 0, 1},
    0x3F,
    kVsFfDebug,
    kVosWindows32,
    kVftApp,
    0,
    0x0412,
    0x04B0,
    {{
        {"CompanyName", ""},
        {"FileDescription", "TALO MFC 응용 프로그램"},
        {"FileVersion", "1, 0, 0, 1"},
        {"InternalName", "TALO"},
        {"LegalCopyright", kRightsNotice},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "TALO.EXE"},
        {"ProductName", "TALO 응용 프로그램"},
        {"ProductVersion", "1, 0, 0, 1"},
    }},
};

}  // namespace

const VersionInfo& GetVersionInfo() { return kVersionInfo; }

const char* FindVersionString(const char* key) {
    for (const VersionString& s : kVersionInfo.strings) {
        if (std::strcmp(s.key, key) == 0) return s.value;
    }
    return nullptr;
}
