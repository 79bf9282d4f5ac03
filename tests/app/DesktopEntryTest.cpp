// The installed desktop entry and the about box speak with the version block's words.
#include <gtest/gtest.h>

#include <cstring>

#include "res/AboutDialogTemplate.h"
#include "res/DesktopEntry.h"
#include "res/VersionInfo.h"

TEST(DesktopEntry, CarriesTheVersionBlocksNameDescriptionAndVersion) {
    const std::string entry = DesktopEntry(GetVersionInfo());
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=TALO\n",
                             "\nComment=TALO MFC 응용 프로그램\n", "\nX-TALO-Version=1.0.0.1\n", "\nExec=talo\n",
                             "\nIcon=talo\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(entry.find(line), std::string::npos);
    }
    // A file named on the command line opens as the document and shows no picture.
    EXPECT_EQ(entry.find("MimeType="), std::string::npos);
    EXPECT_EQ(entry.find("%f"), std::string::npos);
}

TEST(DesktopEntry, TheAboutBoxShowsTheVersionBlocksRightsNotice) {
    const DialogTemplate& about = GetAboutDialogTemplate();
    ASSERT_EQ(about.controlCount, 4u);
    EXPECT_STREQ(about.controls[2].text, FindVersionString("LegalCopyright"));
    EXPECT_EQ(std::strlen(kRightsNotice) > 0 && std::strchr(kRightsNotice, '\n') == nullptr, true);
}
