// Start-up and the framework's document paths as the program uses them: the command
// line, the recent-file list, new, saving, and the about box.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/TALODoc.h"
#include "framework/DocTemplate.h"
#include "framework/RecentFileList.h"
#include "framework/StandardIds.h"
#include "image/RgbImage.h"
#include "res/Resource.h"
#include "res/VersionInfo.h"
#include "tests/app/AppHarness.h"
#include "tests/support/FileWatch.h"

namespace {

// Runs the whole program inside the test process and checks what a user would see. A test writes
// small BMP files, brings the program up with Start, queues a reply with AnswerDialog before the
// Command that opens a file dialog, and then compares captions, grabbed pixels, menu items and
// recorded messages. Pictures are built from the colour functions here, so the same function gives
// both the file's content and the expected pixel. Messages, dialogs and queued answers pile up in
// the fixture, so a test clears them before it counts what one step added.
Rgb Teal(int, int) { return {0, 128, 128}; }

// Gives neighbouring pixels different colours, so a flipped, shifted or transposed picture shows.
// The values fit a byte for x up to 6 and y up to 4; the largest picture here, 5 by 3, peaks at
// 160, 120, 200.
Rgb PhotoColour(int x, int y) { return {x * 40, y * 60, 200}; }

// The picture in a BMP file, read by the program's own reader.
CRgbImage CRgbImageFrom(const std::string& path) {
    CRgbImage image;
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and so needs a
    // void function. After a failed load the image is still returned, and the caller's size checks
    // have to stop the test.
    EXPECT_TRUE(image.LoadBmp(path.c_str())) << path;
    return image;
}

// Makes the path absolute without touching the disk: the file need not exist, and links and
// dot-dots stay as they are. The name passes through a QString, so bytes that do not decode would
// come back changed; use it for names that decode cleanly.
std::string Absolute(const std::string& path) {
    return QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath()).toStdString();
}

std::string ReadAll(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    // A file that cannot be opened gives a marker text instead of an empty string, so it cannot be
    // mistaken for an empty file in a comparison.
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// The File menu's recent-file items, in menu order: text and command id.
std::vector<std::pair<std::string, unsigned>> RecentMenuItems(CFrameWnd& frame) {
    std::vector<std::pair<std::string, unsigned>> items;
    // The placeholder action leads to the menu that holds the list: the entries are looked for in
    // each menu the placeholder was added to. Hiding it does not take it out of the menu, so this
    // also works once the list has entries.
    QAction* placeholder = frame.FindMenuAction(ID_FILE_MRU_FILE1);
    if (placeholder == nullptr) return items;
    for (QObject* owner : placeholder->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (menu == nullptr) continue;
        for (QAction* a : menu->actions()) {
            // The placeholder is left out by identity, not by its data. Items without data, such
            // as plain separators, cannot carry a command id.
            if (a == placeholder || a->isSeparator() || !a->data().isValid()) continue;
            // Only ids in the recent-file range count, so other items of the same menu that carry
            // an id are passed over.
            if (a->data().toUInt() >= ID_FILE_MRU_FIRST && a->data().toUInt() <= ID_FILE_MRU_LAST)
                items.emplace_back(a->text().toStdString(), a->data().toUInt());
        }
    }
    return items;
}

// Chooses the File menu's item that carries command id.
bool ChooseRecentEntry(CFrameWnd& frame, unsigned id) {
    // The frame must have its File menu loaded, since the placeholder is used here without a null
    // check.
    QAction* placeholder = frame.FindMenuAction(ID_FILE_MRU_FILE1);
    for (QObject* owner : placeholder->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (menu == nullptr) continue;
        for (QAction* a : menu->actions()) {
            if (a == placeholder || !a->data().isValid() || a->data().toUInt() != id) continue;
            a->trigger();
            // Waits for background work to finish before returning, so that a caller can compare
            // the caption and the pixels straight away. The loop ends here too, because opening a
            // file reorders the list whose actions are being walked.
            CBackgroundWork::WaitForIdle();
            return true;
        }
    }
    // Reached when no item carries the id; callers assert on the result, so a missing entry fails
    // the test there.
    return false;
}

}  // namespace

// Each row starts the program from nothing with at most one argument and ends it again, so no row
// sees the window or document of the one before.
TEST_F(TaloAppTest, AFileNamedOnTheCommandLineOpensAsTheDocumentAndShowsItsPicture) {
    // What is written to disk before the start. None together with a file name leaves the file
    // absent, which is how the row for gone.bmp gets a path that cannot be opened.
    enum Content { None, Bitmap, Text };
    struct Case {
        const char* name;
        const char* file;  // null: no argument; bytes as given, not always UTF-8
        Content content;
        bool started;
        const char* title;    // caption expected, null: no window
        const char* message;  // the one message expected, or null
        bool picture;
    };
    const Case cases[] = {
        {"no argument: an untitled document", nullptr, None, true, "제목 없음 - TALO", nullptr, false},
        {"a bitmap: its picture at once", "shown.bmp", Bitmap, true, "shown.bmp - TALO", nullptr, true},
        {"a name that is not UTF-8", "caf\xe9.bmp", Bitmap, true, "caf\xef\xbf\xbd.bmp - TALO", nullptr, true},
        {"a bitmap named .txt: the content decides", "notes.txt", Bitmap, true, "notes.txt - TALO", nullptr, true},
        // The message comes over the shown window; the window stays untitled and the
        // file stays out of the recent list.
        {"not a bitmap: the view's message", "broken.bmp", Text, true, "제목 없음 - TALO", "영상을 열 수 없습니다.",
         false},
        {"a file that cannot be opened: reported, no window", "gone.bmp", None, false, nullptr, "열 수 없습니다",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> params;
        if (c.file != nullptr) {
            // The name is joined as raw bytes and not converted, so the row with the byte E9
            // reaches the program unaltered.
            params.push_back(PathIn(c.file));
            if (c.content == Bitmap) WriteBytes(params[0], Bmp24(3, 2, Teal));
            if (c.content == Text) WriteBytes(params[0], {'h', 'i'});
        }
        // Cleared before the start, because the messages counted below are those that appear while
        // the program comes up.
        m_messages.clear();
        ASSERT_EQ(Start(params), c.started);
        ASSERT_EQ(m_messages.size(), c.message != nullptr ? 1u : 0u);
        if (c.message != nullptr) {
            EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
            // A substring is enough, as the text may also hold the path; the row without a window
            // checks for that path below.
            EXPECT_NE(m_messages[0].text.find(c.message), std::string::npos);
        }
        // A failed start leaves no main window, so the row ends here before Frame or View is used.
        // The one such row has a file, which makes params[0] valid.
        if (!c.started) {
            EXPECT_EQ(AfxGetMainWnd(), nullptr);
            EXPECT_NE(m_messages[0].text.find(params[0]), std::string::npos);
            m_app.reset();
            continue;
        }
        EXPECT_TRUE(Frame()->IsWindowVisible());
        EXPECT_EQ(Caption(), c.title);
        const QImage shown = Grab();
        // The picture is 3 by 2, so (2, 1) is its last pixel and (3, 1) lies just outside. The
        // first must be teal and the second background, which shows that the picture is neither
        // scaled nor shifted. Without a picture both are background.
        EXPECT_EQ(At(shown, 2, 1), c.picture ? Teal(2, 1) : Background());
        EXPECT_EQ(At(shown, 3, 1), Background());
        EXPECT_TRUE(View()->GetDocument()->IsKindOf(TALO_RUNTIME_CLASS(CTALODoc)));
        if (c.content == Text) {
            const std::vector<std::string> recent = m_app->GetRecentFileList()->GetPaths();
            // Compared with the absolute path, the form in which the other tests expect entries,
            // so that the search does not miss a listed file merely because of its spelling.
            EXPECT_EQ(std::find(recent.begin(), recent.end(), Absolute(params[0])), recent.end());
        }
        if (c.file != nullptr && c.picture) {
            ASSERT_TRUE(Restart());  // the very bytes, also across a restart
            ASSERT_GE(m_app->GetRecentFileList()->GetCount(), 1);
            // Compared with params[0] itself and not with Absolute: the byte E9 is not valid
            // UTF-8, and a trip through QString could replace it, as the expected caption for that
            // row shows.
            EXPECT_EQ((*m_app->GetRecentFileList())[0], params[0]);
        }
        // Ends this run before the next row calls Start.
        m_app.reset();
    }
}

// Follows one list through opening, reopening, a restart and a choice from the menu, so each step
// builds on the order the earlier ones left.
TEST_F(TaloAppTest, RecentFilesKeepTheFourNewestFirstInTheMenuAndAcrossARestart) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(RecentMenuItems(*Frame()).empty());
    EXPECT_TRUE(Frame()->FindMenuAction(ID_FILE_MRU_FILE1)->isVisible());  // the greyed placeholder

    std::vector<std::string> files;
    for (int i = 1; i <= 5; ++i)
        files.push_back(Absolute(WriteFile("doc" + std::to_string(i) + ".bmp", Bmp24(2, 2, Teal))));
    // Opening doc1 to doc5 in turn leaves 5, 4, 3, 2: the fifth file pushes doc1 out of the four
    // places.
    for (const std::string& f : files) ASSERT_NE(m_app->OpenDocumentFile(f.c_str()), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(files[2].c_str()), nullptr);  // an entry again moves to the head

    // The view's own open command adds nothing.
    AnswerDialog(WriteFile("viewed.bmp", Bmp24(2, 2, Teal)));
    // This shows viewed.bmp without making it the document. If the command added to the list,
    // viewed.bmp would stand first below and push doc2 out.
    Command(ID_FILE_OPEN);

    // Reopening doc3 turns 5, 4, 3, 2 into 3, 5, 4, 2. The indices count from 0, so files[2] is
    // doc3.
    const std::vector<std::string> expected = {files[2], files[4], files[3], files[1]};
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths(), expected);
    const auto items = RecentMenuItems(*Frame());
    ASSERT_EQ(items.size(), 4u);
    for (unsigned n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // In Qt an ampersand makes the next character the item's access key, so the digit picks
        // the entry; the whole absolute path follows it.
        EXPECT_EQ(items[n - 1].first, "&" + std::to_string(n) + " " + expected[n - 1]);
        // The first id is written as a number, so a change to the constant is noticed here. Entry
        // 1 has 57616 and entry 4 has 57619.
        EXPECT_EQ(items[n - 1].second, 57616 + n - 1);
    }
    // The placeholder stands in for an empty list and must give way once there are entries.
    EXPECT_FALSE(Frame()->FindMenuAction(ID_FILE_MRU_FILE1)->isVisible());

    ASSERT_TRUE(Restart());
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths(), expected);
    EXPECT_EQ(RecentMenuItems(*Frame()).size(), 4u);

    // Choosing entry 2 opens that file as the document and shows its picture.
    AnswerDialog(WriteFile("viewed.bmp", Bmp24(2, 2, PhotoColour)));
    // Puts a different picture on screen first. Pixel (1, 1) is now 40, 60, 200, so the teal found
    // after the choice must come from the entry's file and not from a picture already shown.
    Command(ID_FILE_OPEN);
    ASSERT_EQ(At(Grab(), 1, 1), PhotoColour(1, 1));
    // Entry 2 of 3, 5, 4, 2 is doc5, which is files[4]; choosing it must also move it to the head
    // of the list.
    ASSERT_TRUE(ChooseRecentEntry(*Frame(), ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(Caption(), "doc5.bmp - TALO");
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths()[0], files[4]);
    EXPECT_EQ(At(Grab(), 1, 1), Teal(1, 1));
}

TEST_F(TaloAppTest, ANamedPathWithDotDotBehindALinkShowsTheFileItLeadsTo) {
    // link -> a/b, so link/../x.bmp is a/x.bmp, not the x.bmp beside link.
    std::filesystem::create_directories(PathIn("a/b"));
    // A relative link target is resolved from the folder that holds the link, so a/b means the
    // folder created just above.
    std::filesystem::create_directory_symlink("a/b", PathIn("link"));
    WriteFile("a/x.bmp", Bmp24(2, 2, PhotoColour));
    WriteFile("x.bmp", Bmp24(2, 2, Teal));
    ASSERT_TRUE(Start({PathIn("link/../x.bmp")}));
    // Tidying the path as text would drop the link together with the dot-dot and open the teal
    // x.bmp. The file system follows the link first, and that gives 40, 60, 200 at this pixel.
    EXPECT_EQ(At(Grab(), 1, 1), PhotoColour(1, 1));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, SavingOffersTheFileOfThePictureShownNotTheDocumentsName) {
    const std::string named = WriteFile("named.bmp", Bmp24(2, 2, Teal));
    const std::string other = WriteFile("other.bmp", Bmp24(3, 2, PhotoColour));
    ASSERT_TRUE(Start({named}));
    AnswerDialog(other);
    Command(ID_FILE_OPEN);  // the picture changes, the document's name does not

    // Forgets the open dialog, so that entry 0 below is the save dialog.
    m_dialogs.clear();
    // An empty answer cancels the dialog. Only the name it offers is of interest, and nothing gets
    // written.
    AnswerDialog(std::nullopt);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0].initialFileName, other);

    // A name the dialog cannot show as it is is not offered: it would come back changed.
    const std::string unshowable = PathIn("caf\xe9.bmp");
    // The file has to exist and load under this name, so that it really is the picture shown when
    // the save dialog comes up.
    WriteBytes(unshowable, Bmp24(2, 2, Teal));
    AnswerDialog(unshowable);
    Command(ID_FILE_OPEN);
    m_dialogs.clear();
    AnswerDialog(std::nullopt);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(m_dialogs.size(), 1u);
    // The dialog still appears, just with no name filled in; the user has to give one.
    EXPECT_EQ(m_dialogs[0].initialFileName, "");
}

// Fills the window with a picture and its histograms, then checks that the new document resets the
// caption and nothing else on screen.
TEST_F(TaloAppTest, NewGivesBackTheUntitledCaptionAndLeavesTheImagesOnScreen) {
    const std::string file = WriteFile("named.bmp", Bmp24(4, 4, Teal));
    ASSERT_TRUE(Start({file}));
    ASSERT_EQ(Caption(), "named.bmp - TALO");
    AnswerDialog(file);
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);

    Command(ID_FILE_NEW);
    EXPECT_EQ(Caption(), "제목 없음 - TALO");
    // The picture and the chart row stay, and so does the extent that holds them.
    EXPECT_EQ(View()->GetTotalSize(), (CSize{3 * 256, 4 + 256 + CHistogramPane::LabelsHeight()}));
    // The grab is taken after the command, so the pixels below show what is drawn now. Pixel (3,
    // 3) is the last one of the 4 by 4 picture.
    const QImage shown = Grab();
    EXPECT_EQ(At(shown, 3, 3), (Rgb{0, 128, 128}));
    // Teal has red 0, green 128, blue 128: one full bar in each chart.
    EXPECT_EQ(At(shown, 0, 4 + 255), (Rgb{255, 0, 0}));
    // The charts stand side by side, 256 columns each, so green 128 is at x = 256 + 128 = 384 and
    // blue 128 at x = 640. The picture takes 4 rows, which makes y = 4 + 255 = 259 the lowest row
    // of the charts.
    EXPECT_EQ(At(shown, 256 + 128, 4 + 255), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(shown, 512 + 128, 4 + 255), (Rgb{0, 0, 255}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, SavingWritesThePictureShownOnlyToTheFileChosenInThatSaveDialog) {
    // Five pixels of 3 bytes make 15 bytes a row, which the BMP format pads to 16. A writer or
    // reader that got the padding wrong would shear the picture.
    const std::vector<std::uint8_t> original = Bmp24(5, 3, PhotoColour);
    const std::string named = WriteFile("named.bmp", original);
    const std::vector<std::uint8_t> keptBytes = Bmp24(2, 2, Teal);
    const std::string kept = WriteFile("kept.bmp", keptBytes);
    ASSERT_TRUE(Start({named}));
    // Adds the file to the list without opening it: the order becomes kept, named, while named.bmp
    // remains the document and the picture shown.
    m_app->AddToRecentFileList(Absolute(kept));

    struct Case {
        const char* name;
        unsigned command;
        bool fromRecentEntry;
        // No value means that the user cancels the dialog.
        std::optional<std::string> target;
    };
    const Case cases[] = {
        {"save, cancelled", ID_FILE_SAVE, false, std::nullopt},
        {"save as, cancelled", ID_FILE_SAVE_AS, false, std::nullopt},
        {"save after a recent entry, cancelled", ID_FILE_SAVE, true, std::nullopt},
        {"save into the file shown, as offered", ID_FILE_SAVE, false, named},
        {"save as into a new file", ID_FILE_SAVE_AS, false, PathIn("copy.bmp")},
    };
    // The rows share one running program, so their order matters: the cancelled saves come before
    // those that write, and the save to a new name comes last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes kept.bmp the document for a moment. The list is kept, named; choosing entry 1
        // leaves it so, and entry 2 is then named.bmp, which moves to the head. A save that held
        // on to the earlier path would offer or overwrite kept.bmp.
        if (c.fromRecentEntry) {
            ASSERT_TRUE(ChooseRecentEntry(*Frame(), ID_FILE_MRU_FILE1));      // kept.bmp
            ASSERT_TRUE(ChooseRecentEntry(*Frame(), ID_FILE_MRU_FILE1 + 1));  // named.bmp again
        }
        m_dialogs.clear();
        AnswerDialog(c.target);
        Command(c.command);
        ASSERT_EQ(m_dialogs.size(), 1u);  // every save asks
        EXPECT_FALSE(m_dialogs[0].open);
        // The flag makes the dialog ask before an existing file is replaced, which matters since
        // the name offered is that of a file that exists.
        EXPECT_NE(m_dialogs[0].flags & OFN_OVERWRITEPROMPT, 0u);
        EXPECT_EQ(m_dialogs[0].initialFileName, Absolute(named));
        // Checked after each row, cancelled or not, byte for byte: no save here may touch a file
        // other than the one chosen.
        EXPECT_EQ(ReadAll(kept), std::string(keptBytes.begin(), keptBytes.end()));
        if (c.target) {
            // The picture, read back pixel for pixel.
            const CRgbImage written = CRgbImageFrom(*c.target);
            // Both sizes are asserted before the loops, so that GetPixel is asked only for
            // positions inside the picture.
            ASSERT_EQ(written.GetWidth(), 5);
            ASSERT_EQ(written.GetHeight(), 3);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    std::uint8_t r = 0, g = 0, b = 0;
                    written.GetPixel(x, y, r, g, b);
                    // The extra parentheses keep the commas inside the braces from splitting the
                    // macro's arguments.
                    EXPECT_EQ((Rgb{r, g, b}), PhotoColour(x, y)) << x << ", " << y;
                }
            }
        }
    }
    EXPECT_EQ(Caption(), "named.bmp - TALO");  // saving is not the document's: title and list stay
    EXPECT_EQ(m_app->GetRecentFileList()->GetPaths()[0], Absolute(named));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, SavingIsDisabledUntilThereIsAPictureAndAFailureNamesTheFile) {
    ASSERT_TRUE(Start());
    // Menu items take their enabled state in this idle pass, so it has to run before they are
    // read; the same goes after the picture is opened below.
    Frame()->OnIdleUpdateCmdUI();
    for (const unsigned id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Frame()->FindMenuAction(id)->isEnabled());
        // The command is sent although its item is disabled, with an answer ready. If it got
        // through, a dialog would be recorded and never.bmp written.
        AnswerDialog(PathIn("never.bmp"));
        Command(id);
    }
    EXPECT_TRUE(m_dialogs.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(PathIn("never.bmp"))));
    // The two answers above were not used up. Left in place, the first of them would answer the
    // open dialog that follows.
    m_answers.clear();

    AnswerDialog(WriteFile("photo.bmp", Bmp24(5, 3, PhotoColour)));
    Command(ID_FILE_OPEN);
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_TRUE(Frame()->FindMenuAction(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(Frame()->FindMenuAction(ID_FILE_SAVE_AS)->isEnabled());

    // The folder does not exist, so the file cannot be created and the save has to fail after the
    // dialog is accepted.
    const std::string unwritable = PathIn("missing-folder/out.bmp");
    AnswerDialog(unwritable);
    Command(ID_FILE_SAVE);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
    // The whole text is compared: the sentence, a line break, then the path exactly as the dialog
    // gave it.
    EXPECT_EQ(m_messages[0].text, "영상을 저장할 수 없습니다.\n" + unwritable);
}

TEST_F(TaloAppTest, AboutBoxShowsItsTemplateAndClosesByOkEscapeOrCloseBox) {
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing; each
        // gets the open dialog as its argument.
        void (*close)(QDialog&);
        int result;
    };
    const Case cases[] = {
        {"확인", [](QDialog& d) { d.findChild<QPushButton*>()->click(); }, IDOK},
        {"Escape",
         [](QDialog& d) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             // Sent straight to the dialog, so the result does not depend on which window has the
             // keyboard focus.
             QApplication::sendEvent(&d, &escape);
         },
         IDCANCEL},
        {"close box", [](QDialog& d) { d.close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        // The hook runs while the dialog is open and has to close it, as DoModal returns only
        // after that. It is set again for each row, because it captures the row's way of closing
        // and its counter.
        CDialog::SetModalHook([&](CDialog&, QDialog& d) {
            ++shown;
            EXPECT_EQ(d.windowTitle().toStdString(), "TALO 정보");
            EXPECT_EQ(d.parentWidget(), Frame()->GetWidget());
            std::vector<std::string> texts;
            for (QLabel* label : d.findChildren<QLabel*>()) {
                // The label that holds the icon has no text and is left out here, so the list
                // compared below has just the two lines of text.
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
            // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth
            // of the base height. Both are doubled so that half a divisor can be added for
            // rounding: with a base width of 7, 178 units are 311.5 pixels, and (2492 + 4) / 8
            // gives 312.
            EXPECT_EQ(ok->x(), (178 * units.x * 2 + 4) / 8);
            EXPECT_EQ(ok->y(), (7 * units.y * 2 + 8) / 16);
            EXPECT_EQ(d.width(), (235 * units.x * 2 + 4) / 8);
            EXPECT_EQ(d.height(), (55 * units.y * 2 + 8) / 16);
            c.close(d);
        });
        CAboutDialog about;
        EXPECT_EQ(about.DoModal(), c.result);
        Command(ID_APP_ABOUT);
        // Once through DoModal directly and once through the menu command, so both ways lead to
        // the same checked dialog.
        EXPECT_EQ(shown, 2);
    }
    EXPECT_EQ(Caption(), "제목 없음 - TALO");
}

TEST_F(TaloAppTest, StartsWithTheToolbarWhenTheTemporaryFolderIsMissing) {
    const QByteArray before = qgetenv("TMPDIR");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so whether it
    // was set is asked separately in order to restore it exactly.
    const bool hadBefore = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("no-such-folder")));
    // The result is kept and asserted only after the variable is restored. An ASSERT here would
    // leave the test at once and pass the altered TMPDIR on to later tests.
    const bool started = Start();
    if (hadBefore) {
        qputenv("TMPDIR", before);
    } else {
        qunsetenv("TMPDIR");
    }
    ASSERT_TRUE(started);
    // The start must not have created the folder, or the toolbar would have been loaded under
    // ordinary conditions.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("no-such-folder")));
    const CToolBar& bar = Frame()->GetToolBar();
    int images = 0;
    for (int i = 0; i < bar.GetCount(); ++i) {
        // Items with id 0 are separators and have no image to count.
        if (bar.GetItemID(i) != 0 && !bar.GetItemAction(i)->icon().isNull()) ++images;
    }
    EXPECT_EQ(images, 8);  // the strip decoded: every button has its image
}

TEST_F(TaloAppTest, HighlightedRecentFileEntriesShowTheirPrompt) {
    ASSERT_TRUE(Start());
    for (const char* name : {"one.bmp", "two.bmp"}) {
        ASSERT_NE(m_app->OpenDocumentFile(WriteFile(name, Bmp24(2, 2, Teal)).c_str()), nullptr);
    }
    QMainWindow* window = Frame()->GetMainWindow();
    window->show();
    window->activateWindow();
    // Pointer and menu events reach the menu dependably only once the window is active, so the
    // test stops here if that fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // The File menu is the first in the menu bar.
    QAction* filePopup = window->menuBar()->actions()[0];
    QMenu* menu = filePopup->menu();
    for (const unsigned id : {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + 1}) {
        SCOPED_TRACE(id);
        // A menu reacts to the pointer only once it has moved away from where it was at popup.
        QCursor::setPos(window->mapToGlobal(QPoint(600, 600)));
        window->menuBar()->setActiveAction(filePopup);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* entry = nullptr;
        for (QAction* a : menu->actions()) {
            // The placeholder can be found under the same id as the first entry, so it is excluded
            // by identity as well as by being hidden.
            if (a->isVisible() && a->data().toUInt() == id && a != Frame()->FindMenuAction(ID_FILE_MRU_FILE1))
                entry = a;
        }
        ASSERT_NE(entry, nullptr);
        QTest::mouseMove(menu, menu->actionGeometry(entry).center());
        EXPECT_EQ(menu->activeAction(), entry);
        EXPECT_EQ(Frame()->GetStatusBar().GetPaneText(0), "이 문서를 엽니다");
        // Closed before the next row, so that each entry is reached in a freshly opened menu; the
        // last time also brings the idle text back.
        menu->hide();
    }
    EXPECT_EQ(Frame()->GetStatusBar().GetPaneText(0), "준비");
}

TEST_F(TaloAppTest, APictureIsOpenedOnceWhetherNamedOnTheCommandLineOrChosenInTheDialog) {
    const std::string path = PathIn("once.bmp");
    WriteBytes(path, Bmp24(3, 2, Teal));
    {
        // The watch begins after the file is written, so that writing it is not counted. The block
        // ends this watch before the second part starts its own.
        const talo_test::FileWatch watch(QFile::encodeName(m_dir.path()).toStdString());
        ASSERT_TRUE(Start({path}));
        EXPECT_EQ(At(Grab(), 2, 1), Teal(2, 1));
        EXPECT_EQ(watch.Collect().openCount["once.bmp"], 1);
    }
    // A new watch counts from zero, so the open at start-up is not added to the one made through
    // the dialog.
    const talo_test::FileWatch watch(QFile::encodeName(m_dir.path()).toStdString());
    AnswerDialog(path);
    Command(ID_FILE_OPEN);
    EXPECT_EQ(watch.Collect().openCount["once.bmp"], 1);
    EXPECT_TRUE(m_messages.empty());
}
