// Start-up and the framework's document paths as the program uses them: the command
// line, the recent-file list, new, saving, and the about box.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/TALODoc.h"
#include "framework/DocTemplate.h"
#include "framework/RecentFileList.h"
#include "framework/core/StandardIds.h"
#include "res/Resource.h"
#include "res/VersionInfo.h"
#include "tests/app/AppHarness.h"

namespace {

Rgb Teal(int, int) { return {0, 128, 128}; }

std::string Absolute(const std::string& path) {
    return QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()).toStdString();
}

std::string ReadAll(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// The File menu's recent-file items, in menu order: text and command id.
std::vector<std::pair<std::string, unsigned>> RecentMenuItems(CFrameWnd& frame) {
    std::vector<std::pair<std::string, unsigned>> items;
    QAction* placeholder = frame.FindMenuAction(ID_FILE_MRU_FILE1);
    if (placeholder == nullptr) return items;
    for (QObject* owner : placeholder->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (menu == nullptr) continue;
        for (QAction* a : menu->actions()) {
            if (a == placeholder || a->isSeparator() || !a->data().isValid()) continue;
            if (a->data().toUInt() >= ID_FILE_MRU_FIRST && a->data().toUInt() <= ID_FILE_MRU_LAST)
                items.emplace_back(a->text().toStdString(), a->data().toUInt());
        }
    }
    return items;
}

// Chooses the File menu's item that carries command id.
bool ChooseRecentEntry(CFrameWnd& frame, unsigned id) {
    QAction* placeholder = frame.FindMenuAction(ID_FILE_MRU_FILE1);
    for (QObject* owner : placeholder->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (menu == nullptr) continue;
        for (QAction* a : menu->actions()) {
            if (a == placeholder || !a->data().isValid() || a->data().toUInt() != id) continue;
            a->trigger();
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(TaloAppTest, CommandLineFollowsTheFrameworksStandardRules) {
    struct Case {
        const char* name;
        bool argument;
        bool fileExists;
        bool started;
        const char* title;  // caption expected, null: no window
    };
    const Case cases[] = {
        {"no argument: an untitled document", false, false, true, "제목 없음 - TALO"},
        {"an existing file: opened as the document", true, true, true, "shown.bmp - TALO"},
        {"a file that cannot be opened: reported, no window", true, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.fileExists ? WriteFile("shown.bmp", Bmp24(3, 3, Teal)) : PathIn("gone.bmp");
        m_messages.clear();
        ASSERT_EQ(Start(c.argument ? std::vector<std::string>{file} : std::vector<std::string>{}), c.started);
        if (!c.started) {
            EXPECT_EQ(AfxGetMainWnd(), nullptr);
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
            EXPECT_NE(m_messages[0].text.find("열 수 없습니다"), std::string::npos);
            EXPECT_NE(m_messages[0].text.find(file), std::string::npos);
            m_app.reset();
            continue;
        }
        EXPECT_TRUE(m_messages.empty());
        EXPECT_TRUE(Frame()->IsWindowVisible());
        EXPECT_EQ(Caption(), c.title);
        EXPECT_EQ(View()->GetImage().GetWidth(), 0);  // a document open shows no image
        EXPECT_TRUE(View()->GetDocument()->IsKindOf(TALO_RUNTIME_CLASS(CTALODoc)));
        const CRecentFileList& recent = *m_app->GetRecentFileList();
        if (c.argument) {
            ASSERT_GE(recent.GetCount(), 1);
            EXPECT_EQ(recent[0], Absolute(file));
        }
        m_app.reset();
    }
}

TEST_F(TaloAppTest, RecentFilesKeepTheFourNewestFirstInTheMenuAndAcrossARestart) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(RecentMenuItems(*Frame()).empty());
    EXPECT_TRUE(Frame()->FindMenuAction(ID_FILE_MRU_FILE1)->isVisible());  // the greyed placeholder

    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i) files.push_back(Absolute(WriteFile("doc" + std::to_string(i) + ".bmp", Bmp24(2, 2, Teal))));
    for (const std::string& f : files) ASSERT_NE(m_app->OpenDocumentFile(f.c_str()), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(files[2].c_str()), nullptr);  // an entry again moves to the head

    // The view's own open command adds nothing.
    AnswerDialog(WriteFile("viewed.bmp", Bmp24(2, 2, Teal)));
    Command(ID_FILE_OPEN);

    const std::vector<std::string> expected = {files[2], files[4], files[3], files[1]};
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths(), expected);
    const auto items = RecentMenuItems(*Frame());
    ASSERT_EQ(items.size(), 4u);
    for (unsigned n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(items[n - 1].first, "&" + std::to_string(n) + " " + expected[n - 1]);
        EXPECT_EQ(items[n - 1].second, 57616 + n - 1);
    }
    EXPECT_FALSE(Frame()->FindMenuAction(ID_FILE_MRU_FILE1)->isVisible());

    ASSERT_TRUE(Restart());
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths(), expected);
    EXPECT_EQ(RecentMenuItems(*Frame()).size(), 4u);

    // Choosing entry 2 opens that file as the document; the picture stays as it was.
    AnswerDialog(WriteFile("viewed.bmp", Bmp24(2, 2, Teal)));
    Command(ID_FILE_OPEN);
    ASSERT_TRUE(ChooseRecentEntry(*Frame(), ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(Caption(), "doc5.bmp - TALO");
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths()[0], files[4]);
    EXPECT_EQ(At(Grab(), 1, 1), (Rgb{0, 128, 128}));
}

TEST_F(TaloAppTest, NewGivesBackTheUntitledCaptionAndLeavesTheImagesOnScreen) {
    const std::string file = WriteFile("named.bmp", Bmp24(4, 4, Teal));
    ASSERT_TRUE(Start({file}));
    ASSERT_EQ(Caption(), "named.bmp - TALO");
    AnswerDialog(file);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);

    Command(ID_FILE_NEW);
    EXPECT_EQ(Caption(), "제목 없음 - TALO");
    EXPECT_EQ(View()->GetTotalSize(), (CSize{1024, 1024}));
    const QImage shown = Grab();
    EXPECT_EQ(At(shown, 3, 3), (Rgb{0, 128, 128}));
    // Teal has red 0, green 128, blue 128: one full bar in each chart.
    EXPECT_EQ(At(shown, 0, 4 + 255), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(shown, 256 + 128, 4 + 255), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(shown, 512 + 128, 4 + 255), (Rgb{0, 0, 255}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, SavingNeverWritesAFileTheUserDidNotChooseInThatSaveDialog) {
    const std::string kept = WriteFile("kept.dat", {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'});
    ASSERT_TRUE(Start({kept}));
    ASSERT_EQ(m_app->GetRecentFileList()->GetPaths()[0], Absolute(kept));

    struct Case {
        const char* name;
        unsigned command;
        bool fromRecentEntry;
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {"save, cancelled", ID_FILE_SAVE, false, std::nullopt},
        {"save as, cancelled", ID_FILE_SAVE_AS, false, std::nullopt},
        {"save after a recent entry, cancelled", ID_FILE_SAVE, true, std::nullopt},
        {"save into another file", ID_FILE_SAVE, true, PathIn("chosen.dat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fromRecentEntry) Command(ID_FILE_MRU_FILE1);
        m_dialogs.clear();
        AnswerDialog(c.target);
        Command(c.command);
        ASSERT_EQ(m_dialogs.size(), 1u);  // every save asks
        EXPECT_FALSE(m_dialogs[0].open);
        EXPECT_NE(m_dialogs[0].flags & OFN_OVERWRITEPROMPT, 0u);
        EXPECT_EQ(ReadAll(kept), "precious");
        if (c.target) {
            EXPECT_EQ(ReadAll(*c.target), "");  // the document holds no data
        }
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, AboutBoxShowsItsTemplateAndClosesByOkEscapeOrCloseBox) {
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        void (*close)(QDialog&);
        int result;
    };
    const Case cases[] = {
        {"확인", [](QDialog& d) { d.findChild<QPushButton*>()->click(); }, IDOK},
        {"Escape",
         [](QDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &escape);
         },
         IDCANCEL},
        {"close box", [](QDialog& d) { d.close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        CDialog::SetModalHook([&](CDialog&, QDialog& d) {
            ++shown;
            EXPECT_EQ(d.windowTitle().toStdString(), "TALO 정보");
            EXPECT_EQ(d.parentWidget(), Frame()->GetWidget());
            std::vector<std::string> texts;
            for (QLabel* label : d.findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
                if (label->property("iconResource").isValid()) {
                    EXPECT_EQ(label->property("iconResource").toUInt(), IDR_MAINFRAME);
                    EXPECT_FALSE(label->pixmap().isNull());
                }
            }
            EXPECT_EQ(texts, (std::vector<std::string>{"TALO 버전 1.0", kRightsNotice}));
            auto* ok = d.findChild<QPushButton*>();
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text().toStdString(), "확인");
            EXPECT_TRUE(ok->isDefault());
            // Dialog units to pixels by the template font's base units, rounded.
            const DialogBaseUnits units = CDialog::BaseUnits(d.font());
            EXPECT_EQ(ok->x(), (178 * units.x * 2 + 4) / 8);
            EXPECT_EQ(ok->y(), (7 * units.y * 2 + 8) / 16);
            EXPECT_EQ(d.width(), (235 * units.x * 2 + 4) / 8);
            EXPECT_EQ(d.height(), (55 * units.y * 2 + 8) / 16);
            c.close(d);
        });
        CAboutDialog about;
        EXPECT_EQ(about.DoModal(), c.result);
        Command(ID_APP_ABOUT);
        EXPECT_EQ(shown, 2);
    }
    EXPECT_EQ(Caption(), "제목 없음 - TALO");
}
