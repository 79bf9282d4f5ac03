// The image view as the user meets it: what it paints, the open command with its
// dialog, message and caption, the histogram command, and failures out of commands.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/Print.h"
#include "framework/StandardIds.h"
#include "platform/File.h"
#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

// Each test drives the application the way a user would and compares what it paints, titles and
// reports with expected values. The usual path is Start, AnswerDialog with a file just written,
// Command, then Grab for the pixels and Caption or m_messages for the rest. The answer has to be
// given before the command, because the dialog comes up inside it. Tests that loop over cases
// share one fixture, so they reset m_app after each case and clear m_messages where a count
// matters. The printing test paints into an image through AfxPrintPage instead of grabbing the
// window.
constexpr Rgb kBlack{0, 0, 0};
constexpr const char* kCannotOpen = "영상을 열 수 없습니다.";

// Red depends only on x and green only on y, so no two pixels of the 6 by 4 photo are alike and a
// mirrored or shifted picture is noticed. The last pixel (5, 3) is (200, 180, 200). From x = 7
// (280) or y = 5 (300) the value no longer fits a byte.
Rgb PhotoColour(int x, int y) { return {x * 40, y * 60, 200}; }

// Six pixels of 24 bits take 18 bytes, which BMP pads to 20, so a reader that forgets the padding
// shifts the rows after the first.
std::vector<std::uint8_t> Photo() { return Bmp24(6, 4, PhotoColour); }

// Every pixel (10, 20, 30): each chart gets one full bar, in column 10, 20 and 30.
std::vector<std::uint8_t> Uniform() {
    return Bmp24(8, 5, [](int, int) { return Rgb{10, 20, 30}; });
}

// QRect's bottom() and right() are the last row and column inside, hence the <= in both loops. An
// empty rectangle has right() below left() and yields true without reading a pixel.
bool AllPixels(const QImage& image, const QRect& area, Rgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!(At(image, x, y) == colour)) return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(TaloAppTest, FreshStartPaintsOnlyTheBackgroundAndHasNothingToScroll) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(View()->GetMapMode(), MM_TEXT);
    // With neither picture nor charts the extent is 0 by 0, so there is no range to scroll over.
    EXPECT_EQ(View()->GetTotalSize(), (CSize{0, 0}));
    const QImage shown = Grab();
    EXPECT_TRUE(AllPixels(shown, shown.rect(), Background()));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(TaloAppTest, OpenShowsTheFilesPixelsAtTheOriginAndThePathAsChosenInTheCaption) {
    // Upper and lower case are mixed in the folder and the file name, so any folding on the way to
    // the caption shows.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Pics"));
    const std::string path = WriteFile("Pics/Photo.BMP", Photo());
    ASSERT_TRUE(Start());
    AnswerDialog(path);
    Command(ID_FILE_OPEN);

    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_TRUE(m_dialogs[0].open);
    EXPECT_EQ(m_dialogs[0].flags, 6u);
    EXPECT_EQ(m_dialogs[0].filterCount, 3u);
    EXPECT_TRUE(m_messages.empty());
    // The whole chosen path is expected. decodeName reads its bytes in the file system's encoding
    // and toStdString gives UTF-8, the form the caption is compared in.
    EXPECT_EQ(Caption(), QFile::decodeName(path.c_str()).toStdString());  // "Photo.BMP", not lower-cased

    const QImage shown = Grab();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            EXPECT_EQ(At(shown, x, y), PhotoColour(x, y));
        }
    }
    // The photo covers columns 0 to 5 and rows 0 to 3, so these two points are the first ones
    // beyond its right and lower edges.
    EXPECT_EQ(At(shown, 6, 0), Background());
    EXPECT_EQ(At(shown, 0, 4), Background());
}

TEST_F(TaloAppTest, HistogramBeforeAnyOpenShowsThreeBlackChartsInARowAtTheTop) {
    ASSERT_TRUE(Start());
    Command(ID_HISTOGRAM);
    const QImage shown = Grab();
    // Three charts of 256 columns make 768. With no picture above them they start at row 0, and
    // with nothing counted no bar is drawn.
    EXPECT_TRUE(AllPixels(shown, QRect(0, 0, 768, 256), kBlack));
    EXPECT_EQ(At(shown, 768, 0), Background());
    EXPECT_EQ(At(shown, 0, 256), Background());
    EXPECT_EQ(At(shown, 767, 256), Background());
}

TEST_F(TaloAppTest, HistogramChartsShowTheirBarsDirectlyUnderTheImageAtTheNextPaint) {
    ASSERT_TRUE(Start());
    AnswerDialog(WriteFile("uniform.bmp", Uniform()));
    Command(ID_FILE_OPEN);
    Command(ID_HISTOGRAM);
    const QImage shown = Grab();

    const int top = 5;  // the image's height
    // The bottom-right pixel of the 8 by 5 picture is still the picture's, so the charts begin
    // below it and do not cover its last row.
    EXPECT_EQ(At(shown, 7, 4), (Rgb{10, 20, 30}));
    struct Chart {
        const char* name;
        int left;
        int barColumn;
        Rgb bar;
    };
    const Chart charts[] = {
        {"red", 0, 10, {255, 0, 0}},
        {"green", 256, 20, {0, 255, 0}},
        {"blue", 512, 30, {0, 0, 255}},
    };
    for (const Chart& c : charts) {
        SCOPED_TRACE(c.name);
        const int x = c.left + c.barColumn;
        // The bar fills rows 6 to 260: the chart starts at row 5 and its first row stays black.
        EXPECT_TRUE(AllPixels(shown, QRect(x, top + 1, 1, 255), c.bar));
        EXPECT_EQ(At(shown, x, top), kBlack);  // a bar of 255 leaves the top row black
        EXPECT_TRUE(AllPixels(shown, QRect(c.left, top, c.barColumn, 256), kBlack));
        // The columns right of the bar. For red these are 11 to 255, that is 245 columns, which
        // with the 10 on the left and the bar itself make up the chart's 256.
        EXPECT_TRUE(AllPixels(shown, QRect(x + 1, top, 255 - c.barColumn, 256), kBlack));
    }
    EXPECT_EQ(At(shown, 0, top + 256), Background());
}

// A file that cannot be shown changes nothing on screen: the picture, its charts, the
// extent and the title stay, and the message names the file and the cause.
TEST_F(TaloAppTest, AFailedOrCancelledOpenChangesNothingShown) {
    // file and content together decide the dialog's answer: a null file cancels, a name with
    // Absent is a path at which this test writes no file, and the other two kinds write their
    // bytes before the path is given.
    struct Case {
        const char* name;
        const char* file;  // null: the dialog is cancelled
        enum { Absent, Text, RefusedBitmap } content;
        const char* cause;  // the second line's cause, null: any
    };
    const Case cases[] = {
        {"damaged: not a picture", "broken.bmp", Case::Text, "BMP, PNG, JPEG, PNM 파일이 아닙니다."},
        {"refused: bit count 7", "seven.bmp", Case::RefusedBitmap, nullptr},
        {"missing", "Missing.BMP", Case::Absent, "파일을 열 수 없습니다."},
        {"a RAW name without a size", "scan.raw", Case::Text, "RAW 파일은 크기를 알아야 읽을 수 있습니다."},
        {"cancelled", nullptr, Case::Absent, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start());
        AnswerDialog(WriteFile("photo.bmp", Photo()));
        Command(ID_FILE_OPEN);
        // The charts are put on screen first, so that the comparison further down covers them as
        // well as the picture.
        Command(ID_HISTOGRAM);
        const std::string caption = Caption();
        const CSize extent = View()->GetTotalSize();
        const QImage before = Grab();

        std::optional<std::string> path;
        // Stays without a value for the cancelled case. For Text and RefusedBitmap the path is set
        // again below, once the file has been written.
        if (c.file != nullptr) path = PathIn(c.file);
        if (c.content == Case::Text) path = WriteFile(c.file, {'h', 'e', 'l', 'l', 'o'});
        if (c.content == Case::RefusedBitmap) {
            std::vector<std::uint8_t> bytes = Uniform();
            // The file header takes 14 bytes and the field lies 14 bytes into the next header. It
            // is a 16-bit little-endian value of 24, so changing the low byte alone makes it 7 and
            // leaves the rest of the file valid.
            bytes[28] = 7;  // biBitCount
            path = WriteFile(c.file, bytes);
        }
        // Drops whatever the set-up commands reported, so the count below belongs to the failing
        // open alone.
        m_messages.clear();
        AnswerDialog(path);
        Command(ID_FILE_OPEN);

        // An ASSERT, because m_messages[0] is read next. A cancelled dialog is no failure and must
        // stay silent.
        ASSERT_EQ(m_messages.size(), path ? 1u : 0u);
        if (path) {
            const std::string first = std::string(kCannotOpen) + "\n" + *path + ": ";
            // rfind with position 0 can only match at the very start, so this checks a prefix: 0
            // when the text begins with it, npos otherwise.
            EXPECT_EQ(m_messages[0].text.rfind(first, 0), 0u) << m_messages[0].text;
            if (c.cause != nullptr) {
                EXPECT_EQ(m_messages[0].text, first + c.cause);
            }
            EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
        }
        EXPECT_EQ(Caption(), caption);
        EXPECT_EQ(View()->GetTotalSize(), extent);
        // 6 is the photo's width. The refused bitmap is 8 wide, so a partly accepted file would
        // show here.
        EXPECT_EQ(View()->GetImage().GetWidth(), 6);
        EXPECT_EQ(Grab(), before);  // picture and charts, pixel for pixel
        // Ends this case's application, so that the next Start begins without a picture.
        m_app.reset();
    }
}

// The content decides, whatever the name says; the title shows the name as chosen.
TEST_F(TaloAppTest, OpenReadsByContent) {
    // A misleading extension, none at all and one in capitals, each over the same bitmap bytes.
    const char* const names[] = {"notes.txt", "picture", "UPPER.BMP"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Start());
        const std::string path = WriteFile(name, Uniform());
        AnswerDialog(path);
        Command(ID_FILE_OPEN);
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(Caption(), QFile::decodeName(path.c_str()).toStdString());
        EXPECT_EQ(View()->GetImage().GetWidth(), 8);
        EXPECT_EQ(At(Grab(), 0, 0), (Rgb{10, 20, 30}));
        m_app.reset();
    }
}

TEST_F(TaloAppTest, CancellingTheOpenDialogChangesNothing) {
    ASSERT_TRUE(Start());
    AnswerDialog(WriteFile("photo.bmp", Photo()));
    Command(ID_FILE_OPEN);
    const std::string caption = Caption();
    AnswerDialog(std::nullopt);
    Command(ID_FILE_OPEN);

    // Two dialogs prove that the second open really asked. Without this, a command that did
    // nothing would pass as well.
    EXPECT_EQ(m_dialogs.size(), 2u);
    EXPECT_EQ(Caption(), caption);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(At(Grab(), 5, 3), PhotoColour(5, 3));
}

TEST_F(TaloAppTest, FailuresThrownOutOfACommandAreToldAndLoseNothing) {
    struct Case {
        const char* name;
        void (*raise)();
    };
    const Case cases[] = {
        {"allocation", [] { throw std::bad_alloc(); }},
        {"file layer", [] { throw CFileException("/tmp/x.bmp", 5, "read failed"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start());
        AnswerDialog(WriteFile("photo.bmp", Photo()));
        Command(ID_FILE_OPEN);
        m_messages.clear();

        // Throws from inside the open command, at the point where the dialog would answer. The
        // return only satisfies the signature, as both raise functions throw. The hook refers to c
        // and so must not outlive this pass of the loop.
        CFileDialog::SetHook([&c](const CFileDialog&) -> std::optional<std::string> {
            c.raise();
            return std::nullopt;
        });
        Command(ID_FILE_OPEN);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].style, MB_ICONSTOP);
        EXPECT_EQ(At(Grab(), 5, 3), PhotoColour(5, 3));

        Command(ID_HISTOGRAM);  // the program goes on
        // A chart 256 wide shows that a later command still runs to its end after the exception.
        EXPECT_EQ(View()->GetRedChart().GetWidth(), 256);
        m_app.reset();
        // Puts the harness's hooks back, since the dialog hook set above throws and refers to a
        // case that is about to go out of scope.
        InstallHooks();
    }
}

namespace {

// The smallest rectangle that holds every pixel of the page that is not white.
QRect InkedArea(const QImage& page) {
    // A null rectangle to begin with. Uniting it with the first inked pixel gives just that pixel,
    // and a blank page returns it still null.
    QRect inked;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            // The mask drops the alpha byte, so only the colour decides. Reading rows as QRgb
            // needs a format of 32 bits per pixel, which PrintablePage provides.
            if ((row[x] & 0xFFFFFF) != 0xFFFFFF) inked |= QRect(x, y, 1, 1);
        }
    }
    return inked;
}

// A printer page: the printable area of A4 with margins of 10 mm, at dpi.
QImage PrintablePage(int dpi, QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    // A4 less the margins is 190 by 277 mm. At 96 dpi that is about 718 pixels across in portrait
    // and 1047 in landscape, so a 1024 wide picture must shrink on the first, while 768 columns of
    // charts fit the second.
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QImage page(layout.paintRectPixels(dpi).size(), QImage::Format_RGB32);
    // QImage keeps its resolution in dots per metre: 96 dpi becomes 3780, which reads back as 96.
    // It is set before a painter opens on the page, as the print scale depends on it.
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined pixels, which InkedArea would take for ink.
    page.fill(Qt::white);
    return page;
}

}  // namespace

TEST_F(TaloAppTest, PrintedPagesShowPictureAndChartsAtTheTopCentredAndShrunkOnlyToFit) {
    struct Case {
        const char* name;
        int width, height;  // of the picture; the charts come under it
        QImage page;
        bool shrunk;
    };
    const Case cases[] = {
        {"smaller than the page: at 96 dpi", 6, 4, PrintablePage(96, QPageLayout::Landscape), false},
        {"the sunset's size on A4: shrunk to the page's width", 1024, 683, PrintablePage(96), true},
        {"the same at printer resolution", 1024, 683, PrintablePage(300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start());
        // No white anywhere, so the inked area is the printout's.
        AnswerDialog(WriteFile("photo.bmp", Bmp24(c.width, c.height, [](int x, int y) {
                                   // The remainders keep red and green below 200. The first pixel
                                   // is (0, 0, 100), which is looked for again on the page.
                                   return Rgb{x % 200, y % 200, 100};
                               })));
        Command(ID_FILE_OPEN);
        Command(ID_HISTOGRAM);

        QImage page = c.page;
        QPainter painter(&page);
        CPrintInfo info;
        AfxPrintPage(*View(), painter, info);
        // The painter has to finish before the page's pixels are read.
        painter.end();

        const QRect inked = InkedArea(page);
        // The printout is as wide as the wider part and as high as both: 768 by 260 for the small
        // picture, 1024 by 939 for the large one.
        const double drawnWidth = std::max(c.width, 768), drawnHeight = c.height + 256;
        EXPECT_TRUE(page.rect().contains(inked));
        EXPECT_EQ(inked.top(), 0);
        // right() is the last inked column, so the subtraction counts the blank columns beside it.
        // An odd remainder cannot be split evenly, hence the difference of one.
        EXPECT_LE(std::abs(inked.left() - (page.width() - 1 - inked.right())), 1);  // centred
        EXPECT_NEAR(double(inked.width()) / inked.height(), drawnWidth / drawnHeight, 0.01);
        // A picture pixel counts as 1/96 inch: the scale is 1 at 96 dpi and 3.125 at 300, where
        // 1024 pixels would need 3200 and the page has about 2244.
        const double dpiScale = page.logicalDpiX() / 96.0;
        if (c.shrunk) {
            EXPECT_GE(inked.width(), page.width() - 1);
            EXPECT_LT(inked.width(), drawnWidth * dpiScale);
        } else {
            EXPECT_EQ(inked.size(), QSize(qRound(drawnWidth * dpiScale), qRound(drawnHeight * dpiScale)));
        }
        EXPECT_EQ(At(page, inked.left(), 0), (Rgb{0, 0, 100}));               // the picture's first pixel
        // Column 0 of the red chart stands at the lower left corner, and its bar is not empty
        // because x = 0 gives red 0.
        EXPECT_EQ(At(page, inked.left(), inked.bottom()), (Rgb{255, 0, 0}));  // the bar of red 0
        m_app.reset();
    }
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The caller passes the viewport, since a scroll area's contents are painted there and not on
    // the outer widget.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        // False lets the event go on to the widget, so counting does not stop the painting.
        return false;
    }
};

}  // namespace

TEST_F(TaloAppTest, OpenAndTheHistogramRepaintAtOnce) {
    ASSERT_TRUE(Start());
    // Delivers the paints still pending from the start, which would otherwise be counted for the
    // open.
    QApplication::processEvents();
    PaintCounter paints(Viewport());

    AnswerDialog(WriteFile("photo.bmp", Photo()));
    Command(ID_FILE_OPEN);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);

    paints.count = 0;
    Command(ID_HISTOGRAM);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

TEST_F(TaloAppTest, HomeAndEndScrollToTheStartAndTheEndOfTheExtent) {
    ASSERT_TRUE(Start());
    AnswerDialog(WriteFile("wide.bmp", Bmp24(1000, 900, [](int x, int y) { return Rgb{x % 256, y % 256, 0}; })));
    Command(ID_FILE_OPEN);
    // Much smaller than the 1000 by 900 picture, so both directions scroll. The events are
    // processed before the scroll bars' ranges are read, so that the new size has taken effect.
    Frame()->GetWidget()->resize(500, 400);
    QWidget* view = View()->GetWidget();
    QApplication::processEvents();
    const auto* area = static_cast<QAbstractScrollArea*>(view);
    const CPoint end{area->horizontalScrollBar()->maximum(), area->verticalScrollBar()->maximum()};
    ASSERT_GT(end.x, 0);
    ASSERT_GT(end.y, 0);
    // The last scroll position holds the bottom-right corner of the extent in view.
    EXPECT_EQ(end.x + area->viewport()->width(), 1000);
    EXPECT_EQ(end.y + area->viewport()->height(), 900);

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        CPoint position;
    };
    const Case cases[] = {
        {"End", Qt::Key_End, Qt::NoModifier, end},
        {"Home", Qt::Key_Home, Qt::NoModifier, {0, 0}},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, end},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, {0, 0}},
    };
    // Begins at neither end, so the first key has to move the view. Each later case starts where
    // the one before it stopped, and as End and Home alternate, a key that does nothing is
    // noticed.
    View()->ScrollToPosition({100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(View()->GetScrollPosition(), c.position);
    }
}
