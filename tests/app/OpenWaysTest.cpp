// The ways people open pictures besides the dialog: a file dropped on the window,
// the next and previous picture of the folder; and printing, beside the window, that
// keeps the pixels.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "framework/Print.h"
#include "framework/RecentFileList.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

// A picture whose one colour names it.
std::vector<std::uint8_t> Named(int red) {
    return Bmp24(3, 3, [red](int, int) { return Rgb{red, 1, 2}; });
}

}  // namespace

TEST_F(TaloAppTest, AFileDroppedOnTheWindowOpensAsTheDocument) {
    ASSERT_TRUE(Start());
    const std::string path = WriteFile("dropped.bmp", Named(77));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QFile::decodeName(path.c_str()))});
    // As a drag arrives: it enters the window, then drops.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &drop);
    CBackgroundWork::WaitForIdle();

    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Caption(), "dropped.bmp - TALO");
    EXPECT_EQ(At(Grab(), 1, 1), (Rgb{77, 1, 2}));
    ASSERT_GE(m_app->GetRecentFileList()->GetCount(), 1);
    EXPECT_EQ(QFileInfo(QString::fromStdString((*m_app->GetRecentFileList())[0])).fileName(), "dropped.bmp");

    // Text without a file is refused, and changes nothing.
    QMimeData text;
    text.setText("dropped.bmp");
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(Caption(), "dropped.bmp - TALO");
}

TEST_F(TaloAppTest, NextAndPreviousPictureFollowTheFoldersNameOrder) {
    // File managers' order: numbers by their value, letter case aside; other files skipped.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("shots"));
    const char* const names[] = {"b10.bmp", "a.bmp", "notes.txt", "D.BMP", "b2.bmp"};
    for (std::size_t i = 0; i < std::size(names); ++i) WriteFile(std::string("shots/") + names[i], Named(10 + int(i)));
    const auto redOf = [&names](const char* name) {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (std::string(names[i]) == name) return 10 + static_cast<int>(i);
        }
        return -1;
    };
    ASSERT_TRUE(Start());
    AnswerDialog(PathIn("shots/b2.bmp"));
    Command(ID_FILE_OPEN);

    struct Step {
        unsigned command;
        const char* shown;
    };
    const Step steps[] = {
        {ID_FILE_NEXT_PICTURE, "b10.bmp"}, {ID_FILE_NEXT_PICTURE, "D.BMP"},
        {ID_FILE_NEXT_PICTURE, "D.BMP"},  // the last stays
        {ID_FILE_PREV_PICTURE, "b10.bmp"}, {ID_FILE_PREV_PICTURE, "b2.bmp"},
        {ID_FILE_PREV_PICTURE, "a.bmp"},   {ID_FILE_PREV_PICTURE, "a.bmp"},  // so does the first
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        Command(s.command);
        EXPECT_EQ(At(Grab(), 0, 0), (Rgb{redOf(s.shown), 1, 2}));
        EXPECT_EQ(Caption(), QFile::decodeName(PathIn(std::string("shots/") + s.shown).c_str()).toStdString());
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, NextAndPreviousPictureReachNamesThatAreNotUtf8) {
    // Names are bytes: two that differ only in a byte that is not UTF-8 look alike
    // once decoded, yet each is a picture of its own; a hidden one counts too. The
    // names in the folder's order, each picture's red its place.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("odd"));
    const std::string names[] = {".c.bmp", "a.bmp", "b\xfe.bmp", "b\xff.bmp", "d.bmp"};
    for (std::size_t i = 0; i < std::size(names); ++i) WriteBytes(PathIn("odd/" + names[i]), Named(20 + int(i)));
    ASSERT_TRUE(Start());
    AnswerDialog(PathIn("odd/" + names[0]));
    Command(ID_FILE_OPEN);
    struct Step {
        unsigned command;
        int place;
    };
    const Step steps[] = {
        {ID_FILE_NEXT_PICTURE, 1}, {ID_FILE_NEXT_PICTURE, 2}, {ID_FILE_NEXT_PICTURE, 3}, {ID_FILE_NEXT_PICTURE, 4},
        {ID_FILE_PREV_PICTURE, 3}, {ID_FILE_PREV_PICTURE, 2}, {ID_FILE_PREV_PICTURE, 1}, {ID_FILE_PREV_PICTURE, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.place);
        Command(s.command);
        EXPECT_EQ(At(Grab(), 0, 0), (Rgb{20 + s.place, 1, 2}));
    }
    EXPECT_TRUE(m_messages.empty());
}

// Printed pages hold the picture's own pixels: the PDF has its images, none of them JPEG.
TEST_F(TaloAppTest, APrintedPdfHoldsThePictureLosslessly) {
    ASSERT_TRUE(Start());
    AnswerDialog(WriteFile("noise.bmp", Bmp24(300, 200, [](int x, int y) {
                               return Rgb{(x * 37 + y * 11) % 256, (x * y) % 256, (x ^ (y * 3)) % 256};
                           })));
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    const QString pdf = m_dir.filePath("page.pdf");
    QPrinter& printer = AfxGetPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Frame()->OnCommand(ID_FILE_PRINT_DIRECT);
    EXPECT_TRUE(CBackgroundWork::IsRunning());  // the pages are made beside the window
    CBackgroundWork::WaitForIdle();
    printer.setOutputFileName(QString());

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    EXPECT_FALSE(bytes.contains("/DCTDecode"));
    // Where poppler's pdfimages is there, it must list images and no JPEG among them.
    const QString pdfimages = QStandardPaths::findExecutable("pdfimages");
    if (pdfimages.isEmpty()) return;
    QProcess list;
    list.start(pdfimages, {"-list", pdf});
    ASSERT_TRUE(list.waitForFinished(30000));
    const QString table = QString::fromUtf8(list.readAllStandardOutput());
    EXPECT_GE(table.count("image"), 1) << table.toStdString();
    EXPECT_FALSE(table.contains("jpeg")) << table.toStdString();
}
