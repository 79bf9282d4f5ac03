// The installed desktop entry, and the rights notice the about box shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "res/AboutDialogTemplate.h"
#include "res/VersionInfo.h"

namespace {

std::string ReadDesktopEntry() {
    std::ifstream in(TALO_DESKTOP_ENTRY, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DottedProductVersion() {
    std::string out;
    for (const std::uint16_t part : GetVersionInfo().productVersion) {
        out += (out.empty() ? "" : ".") + std::to_string(part);
    }
    return out;
}

}  // namespace

TEST(DesktopEntry, OpensEveryReadFormatWithEnglishDefaultsAndKoreanTranslations) {
    const std::string entry = ReadDesktopEntry();
    ASSERT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << TALO_DESKTOP_ENTRY;
    for (const std::string line :
         {"Type=Application", "Name=TALO", "GenericName=Image Colour Analyser", "GenericName[ko]=영상 색상 분석기",
          "Comment[ko]=BMP, PNG, JPEG, PNM 영상을 열어 빨강, 초록, 파랑 값의 히스토그램을 봅니다", "Exec=talo %f",
          "MimeType=image/bmp;image/png;image/jpeg;image/x-portable-anymap;image/x-portable-pixmap;image/"
          "x-portable-graymap;",
          "Icon=talo", "Terminal=false", "Categories=Graphics;Viewer;"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos);
    }
    // Keys without a locale are what a desktop in any other language shows: English.
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.find('=') == std::string::npos || line.find('[') < line.find('=')) continue;
        SCOPED_TRACE(line);
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }
    // The build's version and the version block's must agree.
    EXPECT_NE(entry.find("\nX-TALO-Version=" + DottedProductVersion() + "\n"), std::string::npos);
    // A desktop on Linux is told nothing of the framework the program was first written on.
    EXPECT_EQ(entry.find("MFC"), std::string::npos);
}

TEST(DesktopEntry, PassesDesktopFileValidate) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    const std::string command = std::string("desktop-file-validate '") + TALO_DESKTOP_ENTRY + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    EXPECT_EQ(::pclose(pipe), 0) << output;
    EXPECT_EQ(output, "");  // not even a hint
}

TEST(DesktopEntry, TheAboutBoxShowsTheVersionBlocksRightsNotice) {
    const DialogTemplate& about = GetAboutDialogTemplate();
    ASSERT_EQ(about.controlCount, 4u);
    // Both against the text itself, so that a change in either one is seen.
    constexpr const char* kNotice = "Copyright (C) 2026 TALO 개발팀";
    EXPECT_STREQ(about.controls[2].text, kNotice);
    EXPECT_STREQ(FindVersionString("LegalCopyright"), kNotice);
}
