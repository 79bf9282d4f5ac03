// What happens before and as the window starts: --help and --version answer without
// a window, and the settings live where XDG users look (earlier ones are moved there
// once).
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>

#include <sys/stat.h>

#include "framework/RecentFileList.h"
#include "tests/app/AppHarness.h"

TEST(StartOptions, HelpAndVersionPrintAndExitWithoutAWindow) {
    struct Case {
        const char* option;
        const char* starts;
    };
    const Case cases[] = {
        {"--help", "Usage: talo [FILE]\n"},
        {"-h", "Usage: talo [FILE]\n"},
        {"--version", "talo 1.0.0.1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // No display and no platform: a program that made a window could not start.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        QProcess talo;
        talo.setProcessEnvironment(env);
        talo.start(TALO_EXE, {c.option});
        ASSERT_TRUE(talo.waitForFinished(30000));
        EXPECT_EQ(talo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(talo.exitCode(), 0);
        const std::string out = talo.readAllStandardOutput().toStdString();
        EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out;
        EXPECT_EQ(talo.readAllStandardError().toStdString(), "");
    }
}

TEST_F(TaloAppTest, SettingsLiveInTaloConfAndEarlierOnesAreMovedThereOnce) {
    const QString old = QSettings(kOldRegistryKey, kOldProfileName).fileName();
    const QString now = QSettings(kRegistryKey, kProfileName).fileName();
    EXPECT_TRUE(now.endsWith("/talo/talo.conf")) << now.toStdString();
    const std::string file = WriteFile("kept.bmp", Bmp24(2, 2, [](int, int) { return Rgb{1, 2, 3}; }));
    {
        QSettings earlier(kOldRegistryKey, kOldProfileName);
        earlier.setValue("Recent File List/File1", QString::fromStdString(file));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0600), 0);

    ASSERT_TRUE(Start());
    ASSERT_EQ(m_app->GetRecentFileList()->GetCount(), 1);
    EXPECT_EQ((*m_app->GetRecentFileList())[0], file);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(old).absolutePath()));  // its folder, left empty, went too
    ASSERT_TRUE(QFileInfo::exists(now));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(now).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // moved as it was

    // Once settings are in the new place, an old file is left alone.
    m_app->ExitInstance();
    m_app.reset();
    {
        QSettings earlier(kOldRegistryKey, kOldProfileName);
        earlier.setValue("Recent File List/File1", "/elsewhere.bmp");
    }
    ASSERT_TRUE(Start());
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_EQ((*m_app->GetRecentFileList())[0], file);
}
