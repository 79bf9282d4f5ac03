// The document/view framework's small parts: the file dialog's filter, the command
// line, the recent-file list and its profile, and the document string.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "framework/CommandLineInfo.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialog.h"
#include "framework/RecentFileList.h"
#include "tests/framework/qt/QtTestApp.h"

// The filter text is a run of name and pattern pairs divided by bars and closed by a double bar,
// so the four pieces here make two choices.
TEST(FileDialogFilter, SplitsChoicesAndMatchesNamesWhateverTheirCase) {
    EnsureQtApp();
    const CFileDialog dialog(true, "*.*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             "Bmp Files(*.bmp)|*.bmp|All Files(*.*)|*.*||");
    ASSERT_EQ(dialog.GetFilters().size(), 2u);
    EXPECT_EQ(dialog.GetFilters()[0].name, "Bmp Files(*.bmp)");
    EXPECT_EQ(dialog.GetFilters()[0].patterns, (std::vector<std::string>{"*.bmp"}));
    EXPECT_EQ(dialog.GetFilters()[1].name, "All Files(*.*)");

    struct Case {
        const char* file;
        bool bmpChoice;
        bool allChoice;
    };
    // A pattern has to cover the whole name: "a.bmp.txt" holds ".bmp" but does not end in it. The
    // plain name "bmp" has no dot, so here even "*.*" turns it down.
    const Case cases[] = {
        {"photo.bmp", true, true},  {"PHOTO.BMP", true, true},  {"Photo.Bmp", true, true},
        {"a.bmp.txt", false, true}, {"notes.txt", false, true}, {"bmp", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(dialog.MatchesFilter(0, c.file), c.bmpChoice);
        EXPECT_EQ(dialog.MatchesFilter(1, c.file), c.allChoice);
    }
    // There are two choices, so index 2 is one past the end and must answer false.
    EXPECT_FALSE(dialog.MatchesFilter(2, "photo.bmp"));
}

TEST(CommandLine, TheFirstFileNameOpensAndFlagsAreIgnored) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        CCommandLineInfo::ShellCommand command;
        std::string file;
    };
    // A leading slash begins a path here, while a leading dash marks a flag. With "-x", "a.bmp",
    // "b.bmp" the flag is skipped, "a.bmp" is taken and "b.bmp" does not replace it.
    const Case cases[] = {
        {"nothing", {}, CCommandLineInfo::FileNew, ""},
        {"one file", {"photo.bmp"}, CCommandLineInfo::FileOpen, "photo.bmp"},
        {"an absolute path is no flag", {"/tmp/a.bmp"}, CCommandLineInfo::FileOpen, "/tmp/a.bmp"},
        {"flags and a second file", {"-x", "a.bmp", "b.bmp"}, CCommandLineInfo::FileOpen, "a.bmp"},
        {"flags only", {"-x"}, CCommandLineInfo::FileNew, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each case, because parsing leaves its result in the members.
        CCommandLineInfo info;
        info.ParseArguments(c.params);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
    }
}

TEST(RecentFileList, KeepsTheNewestFirstWithoutRepeatsAndRoundTripsThroughTheProfile) {
    EnsureQtApp();
    CRecentFileList list(4);
    // With room for four, the second "/b" moves to the front instead of being added again, giving
    // /b, /c, /a. Then /d makes four, and /e pushes out the oldest, /a.
    for (const char* p : {"/a", "/b", "/c", "/b", "/d", "/e"}) list.Add(p);
    EXPECT_EQ(list.GetPaths(), (std::vector<std::string>{"/e", "/d", "/b", "/c"}));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared after the directory, so it is destroyed first and can still write its file before
    // the directory is removed.
    QSettings profile(dir.filePath("profile.ini"), QSettings::IniFormat);
    list.WriteList(profile);
    // The entries move up after a removal, so removing index 0 twice drops /e and then /d.
    list.Remove(0);
    list.Remove(0);
    list.WriteList(profile);  // two entries left: the old third and fourth must not come back

    CRecentFileList read(4);
    read.ReadList(profile);
    EXPECT_EQ(read.GetPaths(), (std::vector<std::string>{"/b", "/c"}));
    // The menu number is the index plus one, and the ampersand makes that digit the item's
    // shortcut key.
    EXPECT_EQ(read.MenuText(0), "&1 /b");
}

TEST(DocTemplate, ReadsTheFieldsOfTheDocumentString) {
    const CSingleDocTemplate docTemplate(128, nullptr, nullptr, nullptr);
    struct Case {
        CDocTemplate::DocStringIndex index;
        bool present;
        const char* text;
    };
    const Case cases[] = {
        {CDocTemplate::windowTitle, true, "TALO"},
        {CDocTemplate::docName, false, ""},
        {CDocTemplate::fileNewName, true, "TALO"},
        {CDocTemplate::filterExt, false, ""},
        {CDocTemplate::regFileTypeName, true, "TALO Document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::string text;
        // An absent field is told by the false result; the text, empty at the start of each pass,
        // must be empty afterwards too.
        EXPECT_EQ(docTemplate.GetDocString(text, c.index), c.present);
        EXPECT_EQ(text, c.text);
    }
}
