// Long work off the user interface's thread, as the user meets it: the window keeps
// answering during a load, the status bar shows the work with a progress bar, the
// commands that would touch the picture are greyed, and a cancel (Esc) changes
// nothing shown and leaves an old file as it was.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <cstring>

#include "framework/BackgroundWork.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"
#include "tests/app/AppHarness.h"

namespace {

// Large enough that reading it takes many of the file object's pieces.
constexpr int kBigW = 4000;
constexpr int kBigH = 3000;

Rgb Noise(int x, int y) { return {(x * 7 + y * 13) % 256, (x * x + y) % 256, (x ^ y) % 256}; }

Rgb Small(int x, int y) { return {x * 50, y * 60, 90}; }

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = file.readAll();
    return {all.begin(), all.end()};
}

}  // namespace

class LongWork : public TaloAppTest {
protected:
    void SetUp() override {
        TaloAppTest::SetUp();
        ASSERT_TRUE(Start());
        m_small = WriteFile("small.bmp", Bmp24(5, 4, Small));
        m_big = WriteFile("big.bmp", Bmp24(kBigW, kBigH, Noise));
        AnswerDialog(m_small);
        Command(ID_FILE_OPEN);
        ASSERT_EQ(View()->GetImage().GetWidth(), 5);
    }

    // Starts a command and returns while its work still runs.
    void StartCommand(unsigned id) {
        Frame()->OnCommand(id);
        ASSERT_TRUE(CBackgroundWork::IsRunning());
    }

    bool Enabled(unsigned id) {
        CCmdUI ui(id);
        return Frame()->OnCmdMsg(id, &ui) && ui.m_enabled;
    }

    std::string m_small, m_big;
};

TEST_F(LongWork, TheWindowKeepsAnsweringWhileALoadRunsAndShowsItsProgress) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    AnswerDialog(m_big);
    StartCommand(ID_FILE_OPEN);

    QProgressBar* progress = Frame()->GetMainWindow()->statusBar()->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isHidden());
    for (const unsigned id : {ID_FILE_OPEN, ID_FILE_SAVE, ID_HISTOGRAM, ID_FILE_PRINT, ID_FILE_NEXT_PICTURE}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
    }
    EXPECT_TRUE(Enabled(ID_WORK_CANCEL));
    int ticksWhileLoading = 0;
    while (CBackgroundWork::IsRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        ticksWhileLoading = ticks;
    }
    CBackgroundWork::WaitForIdle();
    EXPECT_GT(ticksWhileLoading, 0);  // the timer fired during the load
    EXPECT_EQ(View()->GetImage().GetWidth(), kBigW);
    EXPECT_EQ(Frame()->GetMainWindow()->statusBar()->findChild<QProgressBar*>(), nullptr);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(ID_WORK_CANCEL));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LongWork, EscCancelsALoadAndNothingShownChanges) {
    const std::string caption = Caption();
    const QImage before = Grab();
    AnswerDialog(m_big);
    StartCommand(ID_FILE_OPEN);
    Frame()->OnIdleUpdateCmdUI();  // what the loop does before it waits: Esc is enabled now
    QTest::keyClick(Frame()->GetWidget(), Qt::Key_Escape);
    CBackgroundWork::WaitForIdle();

    EXPECT_EQ(View()->GetImage().GetWidth(), 5);
    EXPECT_EQ(Caption(), caption);
    // The picture's pixels and the background beside them, as before.
    const QRect shown(0, 0, 40, 30);
    EXPECT_EQ(Grab().copy(shown), before.copy(shown));
    EXPECT_EQ(View()->GetTotalSize(), (CSize{5, 4}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(LongWork, ACancelledSaveLeavesTheOldFileAsItWasAndNothingBeside) {
    AnswerDialog(m_big);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(View()->GetImage().GetWidth(), kBigW);
    const std::vector<std::uint8_t> old = FileBytes(m_small);
    const QStringList namesBefore = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    AnswerDialog(m_small);
    StartCommand(ID_FILE_SAVE);
    CBackgroundWork::CancelRunning();
    CBackgroundWork::WaitForIdle();

    EXPECT_EQ(FileBytes(m_small), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), namesBefore);
    EXPECT_TRUE(m_messages.empty());  // a cancel is no failure

    // Not cancelled, the same save replaces the file with the picture.
    AnswerDialog(m_small);
    Command(ID_FILE_SAVE);
    CRgbImage saved;
    ASSERT_TRUE(saved.LoadBmp(m_small.c_str()));
    ASSERT_EQ(saved.GetBufferSize(), View()->GetImage().GetBufferSize());
    EXPECT_EQ(std::memcmp(saved.GetPixels(), View()->GetImage().GetPixels(), saved.GetBufferSize()), 0);
}

TEST_F(LongWork, TheHistogramIsCountedOffTheUiThreadAndShownWhenDone) {
    AnswerDialog(m_big);
    Command(ID_FILE_OPEN);
    StartCommand(ID_HISTOGRAM);
    EXPECT_EQ(View()->GetRedChart().GetWidth(), 0);  // not yet
    CBackgroundWork::WaitForIdle();
    EXPECT_EQ(View()->GetRedChart().GetWidth(), 256);
    // The chart row (charts and their ticks and statistics) stands under the picture.
    EXPECT_EQ(View()->GetTotalSize(), (CSize{kBigW, kBigH + 256 + CHistogramPane::LabelsHeight()}));
}

// The user asked for the file: closing the window while it is written ends the
// program once it is there, where a load or a count is simply cancelled.
TEST_F(LongWork, ClosingTheWindowDuringASaveEndsTheProgramWithTheFileWritten) {
    AnswerDialog(m_big);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(View()->GetImage().GetWidth(), kBigW);
    const std::string target = PathIn("saved.bmp");
    AnswerDialog(target);
    bool running = false;
    QTimer::singleShot(0, [&] {
        Frame()->OnCommand(ID_FILE_SAVE);
        running = CBackgroundWork::IsRunning();
        Frame()->GetWidget()->close();
    });
    m_app->Run();
    ASSERT_TRUE(running);
    CRgbImage saved, original;
    ASSERT_TRUE(saved.LoadBmp(target.c_str()));
    ASSERT_TRUE(original.LoadBmp(m_big.c_str()));
    ASSERT_EQ(saved.GetBufferSize(), original.GetBufferSize());
    EXPECT_EQ(std::memcmp(saved.GetPixels(), original.GetPixels(), saved.GetBufferSize()), 0);
    EXPECT_TRUE(m_messages.empty());
}
