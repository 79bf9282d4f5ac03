// The main frame as the user meets it: menu bar, accelerators, toolbar, status bar,
// prompts, the View toggles, and start-up failing when a bar cannot be built.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "framework/LockKeys.h"
#include "framework/StandardIds.h"
#include "framework/WinApp.h"
#include "platform/Trace.h"
#include "res/Resource.h"
#include "tests/framework/qt/QtTestApp.h"

namespace {

// Runs the real CMainFrame under a small application whose handlers only note their command id
// here, so a test can tell which commands a key or button reached. SetUp loads the frame, makes it
// the application's main window, waits until it is active and runs one idle update; TearDown
// undoes this in reverse. Tests then press keys, trigger actions or move the pointer and compare
// the ids, the state of the actions and the text of the panes. Check marks and indicators are read
// only after an idle update. The last test needs no fixture: it makes frames whose creation must
// fail.
std::vector<unsigned> g_commands;

// Handles what the finished program handles somewhere on the route (view or
// application), so that enabled and disabled commands can be told apart.
class FrameTestApp : public CWinApp {
    TALO_DECLARE_COMMAND_TABLE()
public:
    FrameTestApp() : CWinApp("TALO") {}
    // Nothing to set up here: the fixture creates the frame itself.
    bool InitInstance() override { return true; }
    void OnNew() { g_commands.push_back(ID_FILE_NEW); }
    void OnOpen() { g_commands.push_back(ID_FILE_OPEN); }
    void OnSave() { g_commands.push_back(ID_FILE_SAVE); }
    void OnPrint() { g_commands.push_back(ID_FILE_PRINT); }
    void OnAbout() { g_commands.push_back(ID_APP_ABOUT); }
    // The view's keys: one handler that records which.
    void OnZoomIn() { g_commands.push_back(ID_VIEW_ZOOM_IN); }
    void OnZoomOut() { g_commands.push_back(ID_VIEW_ZOOM_OUT); }
    void OnZoomActual() { g_commands.push_back(ID_VIEW_ZOOM_ACTUAL); }
    void OnNext() { g_commands.push_back(ID_FILE_NEXT_PICTURE); }
    void OnPrevious() { g_commands.push_back(ID_FILE_PREV_PICTURE); }
    void OnCancel() { g_commands.push_back(ID_WORK_CANCEL); }
};

// A command without a row here has no handler in this application. The four edit commands are left
// out on purpose: the tests expect them greyed and their keys to reach nothing.
TALO_BEGIN_COMMAND_TABLE(FrameTestApp, CWinApp)
    TALO_COMMAND(ID_FILE_NEW, &FrameTestApp::OnNew)
    TALO_COMMAND(ID_FILE_OPEN, &FrameTestApp::OnOpen)
    TALO_COMMAND(ID_FILE_SAVE, &FrameTestApp::OnSave)
    TALO_COMMAND(ID_FILE_PRINT, &FrameTestApp::OnPrint)
    TALO_COMMAND(ID_APP_ABOUT, &FrameTestApp::OnAbout)
    TALO_COMMAND(ID_VIEW_ZOOM_IN, &FrameTestApp::OnZoomIn)
    TALO_COMMAND(ID_VIEW_ZOOM_OUT, &FrameTestApp::OnZoomOut)
    TALO_COMMAND(ID_VIEW_ZOOM_ACTUAL, &FrameTestApp::OnZoomActual)
    TALO_COMMAND(ID_FILE_NEXT_PICTURE, &FrameTestApp::OnNext)
    TALO_COMMAND(ID_FILE_PREV_PICTURE, &FrameTestApp::OnPrevious)
    TALO_COMMAND(ID_WORK_CANCEL, &FrameTestApp::OnCancel)
TALO_END_COMMAND_TABLE()

class MainFrame : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        g_commands.clear();
        m_frame = std::make_unique<CMainFrame>();
        // An ASSERT, as the steps that follow use the window that LoadFrame creates.
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, nullptr));
        m_app.m_pMainWnd = m_frame.get();
        Window()->show();
        Window()->activateWindow();
        // Qt delivers window shortcuts only in the active window, so key presses sent earlier
        // could get lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
        // Brings the enabled states, check marks and panes up to date once, so a test can read
        // them straight away.
        m_frame->OnIdleUpdateCmdUI();
    }

    void TearDown() override {
        // The application holds a plain pointer and the fixture owns the frame, so the pointer is
        // cleared before the frame goes.
        m_app.m_pMainWnd = nullptr;
        m_frame.reset();
        // Removes the source a lock key test may have set. Its lambda refers to a case local to
        // that test and must not be called afterwards.
        SetLockKeySource({});
    }

    QMainWindow* Window() const { return m_frame->GetMainWindow(); }
    QToolBar* ToolBar() const { return m_frame->GetToolBar().GetToolBarWidget(); }
    std::string MessagePane() const { return m_frame->GetStatusBar().GetPaneText(0); }

    // Searches the toolbar by command id and returns null when no button has it, as for
    // ID_EDIT_UNDO. Separators carry id 0, so 0 would find the first separator.
    QAction* Button(unsigned id) const {
        const CToolBar& bar = m_frame->GetToolBar();
        for (int i = 0; i < bar.GetCount(); ++i) {
            if (bar.GetItemID(i) == id) return bar.GetItemAction(i);
        }
        return nullptr;
    }

    // Declared before m_frame, so that it is destroyed after it.
    FrameTestApp m_app;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MainFrame, MenuBarHoldsFivePopupsWithTheirItems) {
    struct Popup {
        std::string title;
        std::vector<std::string> items;  // "" for a separator; label, then a tab and the accelerator
    };
    const Popup expected[] = {
        {"파일(&F)",
         {"새 파일(&N)\tCtrl+N", "열기(&O)...\tCtrl+O", "저장(&S)\tCtrl+S", "다른 이름으로 저장(&A)...",
          "히스토그램 내보내기(&H)...", "", "인쇄(&P)...\tCtrl+P", "인쇄 미리 보기(&V)", "인쇄 설정(&R)...", "",
          "다음 그림(&E)\tCtrl+PgDown", "이전 그림(&B)\tCtrl+PgUp", "", "최근 파일", "", "종료(&X)"}},
        {"편집(&E)", {"취소(&U)\tCtrl+Z", "", "잘라내기(&T)\tCtrl+X", "복사(&C)\tCtrl+C", "붙여넣기(&P)\tCtrl+V"}},
        {"보기(&V)",
         {"도구 모음(&T)", "상태 표시줄(&S)", "", "확대(&I)\tCtrl++", "축소(&O)\tCtrl+-", "실제 크기(&A)\tCtrl+0",
          "창에 맞춤(&W)", "", "히스토그램 눈금(&H) ▸ 범위 기준(&R), 최대값 기준(&M), 로그(&L)",
          "히스토그램 자동 갱신(&U)", "채널(&C) ▸ 전체(&A), , R, G, B, Y, Cb, Cr"}},
        {"도움말(&H)", {"TALO 정보(&A)..."}},
        {"실습", {"히스토그램", "휘도/색차 히스토그램"}},
    };
    const QList<QAction*> popups = Window()->menuBar()->actions();
    // An ASSERT, because the loop indexes popups by the expected positions.
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(std::size(expected)));
    for (std::size_t p = 0; p < std::size(expected); ++p) {
        SCOPED_TRACE(expected[p].title);
        QMenu* menu = popups[static_cast<qsizetype>(p)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title().toStdString(), expected[p].title);
        // A submenu as "title ▸ item, item", a separator in it as an empty item.
        auto text = [](const QAction* a) { return a->isSeparator() ? std::string() : a->text().toStdString(); };
        std::vector<std::string> items;
        for (const QAction* a : menu->actions()) {
            std::string item = text(a);
            // Goes one level down only, which is as deep as the expected menus are.
            if (a->menu() != nullptr) {
                item += " ▸ ";
                const QList<QAction*> inner = a->menu()->actions();
                // Joins the inner items with a comma and a blank. A separator adds an empty text,
                // so the channel menu reads "전체(&A), , R" where its line stands.
                for (qsizetype i = 0; i < inner.size(); ++i) item += (i == 0 ? "" : ", ") + text(inner[i]);
            }
            items.push_back(item);
        }
        EXPECT_EQ(items, expected[p].items);
    }
}

TEST_F(MainFrame, MenuItemsCarryTheirCommands) {
    const unsigned ids[] = {ID_FILE_NEW,
                            ID_FILE_OPEN,
                            ID_FILE_SAVE,
                            ID_FILE_SAVE_AS,
                            ID_HISTOGRAM_EXPORT,
                            ID_FILE_PRINT,
                            ID_FILE_PRINT_PREVIEW,
                            ID_FILE_PRINT_SETUP,
                            ID_FILE_NEXT_PICTURE,
                            ID_FILE_PREV_PICTURE,
                            ID_FILE_MRU_FILE1,
                            ID_APP_EXIT,
                            ID_EDIT_UNDO,
                            ID_EDIT_CUT,
                            ID_EDIT_COPY,
                            ID_EDIT_PASTE,
                            ID_VIEW_TOOLBAR,
                            ID_VIEW_STATUS_BAR,
                            ID_VIEW_ZOOM_IN,
                            ID_VIEW_ZOOM_OUT,
                            ID_VIEW_ZOOM_ACTUAL,
                            ID_VIEW_ZOOM_FIT,
                            ID_HISTOGRAM_SCALE_RANGE,
                            ID_HISTOGRAM_SCALE_MAX,
                            ID_HISTOGRAM_SCALE_LOG,
                            ID_HISTOGRAM_AUTO_REFRESH,
                            ID_VIEW_CHANNEL_ALL,
                            ID_VIEW_CHANNEL_RED,
                            ID_VIEW_CHANNEL_GREEN,
                            ID_VIEW_CHANNEL_BLUE,
                            ID_VIEW_CHANNEL_Y,
                            ID_VIEW_CHANNEL_CB,
                            ID_VIEW_CHANNEL_CR,
                            ID_APP_ABOUT,
                            ID_HISTOGRAM,
                            ID_HISTOGRAM_YCBCR};
    // Submenus' items in their place.
    std::vector<unsigned> found;
    // A lambda has no name to call itself by, so it is handed itself as self. The return type must
    // be written out, because a deduced one is not known yet at the inner call.
    const auto collect = [&found](const QMenu& menu, const auto& self) -> void {
        for (const QAction* a : menu.actions()) {
            // A submenu's own entry is not recorded, only the items in it.
            if (a->menu() != nullptr) {
                self(*a->menu(), self);
            } else if (!a->isSeparator()) {
                // The command id travels in the action's data. An action without one would give 0
                // and fail the comparison.
                found.push_back(a->data().toUInt());
            }
        }
    };
    for (const QAction* popup : Window()->menuBar()->actions()) collect(*popup->menu(), collect);
    // Compares order and number too: an item that is missing, doubled or moved fails as surely as
    // one with a wrong id.
    EXPECT_EQ(found, std::vector<unsigned>(std::begin(ids), std::end(ids)));
    EXPECT_FALSE(m_frame->FindMenuAction(ID_FILE_MRU_FILE1)->isEnabled());  // greyed placeholder
}

TEST_F(MainFrame, AcceleratorsReachHandledCommandsOnly) {
    struct Case {
        const char* name;
        QKeyCombination key;
        // Empty for a key that is bound but whose command has no handler here: the press must
        // reach nothing.
        std::vector<unsigned> reached;
    };
    const Case cases[] = {
        {"Ctrl+N", Qt::ControlModifier | Qt::Key_N, {ID_FILE_NEW}},
        {"Ctrl+O", Qt::ControlModifier | Qt::Key_O, {ID_FILE_OPEN}},
        {"Ctrl+S", Qt::ControlModifier | Qt::Key_S, {ID_FILE_SAVE}},
        {"Ctrl+P", Qt::ControlModifier | Qt::Key_P, {ID_FILE_PRINT}},
        {"Ctrl+Z", Qt::ControlModifier | Qt::Key_Z, {}},
        {"Ctrl+X", Qt::ControlModifier | Qt::Key_X, {}},
        {"Ctrl+C", Qt::ControlModifier | Qt::Key_C, {}},
        {"Ctrl+V", Qt::ControlModifier | Qt::Key_V, {}},
        {"Alt+Backspace", Qt::AltModifier | Qt::Key_Backspace, {}},
        {"Shift+Delete", Qt::ShiftModifier | Qt::Key_Delete, {}},
        {"Ctrl+Insert", Qt::ControlModifier | Qt::Key_Insert, {}},
        {"Shift+Insert", Qt::ShiftModifier | Qt::Key_Insert, {}},
        {"F6", QKeyCombination(Qt::Key_F6), {}},
        {"Shift+F6", Qt::ShiftModifier | Qt::Key_F6, {}},
        {"Ctrl+Plus", Qt::ControlModifier | Qt::Key_Plus, {ID_VIEW_ZOOM_IN}},
        {"Ctrl+Equal", Qt::ControlModifier | Qt::Key_Equal, {ID_VIEW_ZOOM_IN}},
        {"Ctrl+Minus", Qt::ControlModifier | Qt::Key_Minus, {ID_VIEW_ZOOM_OUT}},
        {"Ctrl+0", Qt::ControlModifier | Qt::Key_0, {ID_VIEW_ZOOM_ACTUAL}},
        {"Ctrl+PgDown", Qt::ControlModifier | Qt::Key_PageDown, {ID_FILE_NEXT_PICTURE}},
        {"Ctrl+PgUp", Qt::ControlModifier | Qt::Key_PageUp, {ID_FILE_PREV_PICTURE}},
        {"Esc", QKeyCombination(Qt::Key_Escape), {ID_WORK_CANCEL}},
    };
    // Every key of the table is bound, to the command the table names.
    int bound = 0;
    // Counts shortcuts, not actions, since one action may hold several.
    for (const QAction* a : Window()->actions()) bound += static_cast<int>(a->shortcuts().size());
    // The number of rows in cases. A key bound in the program without a row here makes the sum
    // differ, so a new accelerator needs both changed.
    EXPECT_EQ(bound, 21);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_commands.clear();
        QTest::keyClick(Window(), c.key.key(), c.key.keyboardModifiers());
        // Comparing the whole list also catches one press that runs its command twice.
        EXPECT_EQ(g_commands, c.reached);
    }
}

TEST_F(MainFrame, ToolbarHasElevenEntriesInFourGroups) {
    // 0 stands for a separator. Eight buttons and three separators make eleven entries, in groups
    // of three, three, one and one.
    const unsigned expected[] = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_FILE_PRINT,
        0,           ID_APP_ABOUT};
    const CToolBar& bar = m_frame->GetToolBar();
    ASSERT_EQ(bar.GetCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < bar.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bar.GetItemID(i), expected[i]);
        const QAction* action = bar.GetItemAction(i);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isSeparator(), expected[i] == 0);
        if (expected[i] != 0) {
            EXPECT_FALSE(action->icon().isNull());
        }
    }
    EXPECT_EQ(bar.GetDlgCtrlID(), 59392u);
    EXPECT_EQ(Window()->toolBarArea(ToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(ToolBar()->isMovable());
    EXPECT_EQ(ToolBar()->allowedAreas(), Qt::AllToolBarAreas);

    Button(ID_FILE_OPEN)->trigger();
    // SetUp emptied the list, so exactly one entry shows that a single trigger sends the command
    // once.
    EXPECT_EQ(g_commands, std::vector<unsigned>{ID_FILE_OPEN});
}

TEST_F(MainFrame, EditCommandsAreDisabledEverywhere) {
    const unsigned edits[] = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
    for (const unsigned id : edits) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(m_frame->FindMenuAction(id)->isEnabled());
        // Undo has no toolbar button, so a null result is expected here and is skipped.
        if (QAction* button = Button(id)) {
            EXPECT_FALSE(button->isEnabled());
        }
        // These are the window's accelerator actions. One command can have more than one key, as
        // undo has Ctrl+Z and Alt+Backspace, so the search does not stop at the first match.
        for (const QAction* a : Window()->actions()) {
            if (a->data().toUInt() == id) {
                EXPECT_FALSE(a->isEnabled());
            }
        }
    }
    // The counter-check: a handled command stays enabled, so the results above do not come from
    // everything being greyed.
    EXPECT_TRUE(m_frame->FindMenuAction(ID_FILE_NEW)->isEnabled());
    EXPECT_TRUE(Button(ID_FILE_NEW)->isEnabled());
}

// The leftmost column of the status bar's message area that holds text (dark pixels).
int FirstTextColumn(QStatusBar& bar) {
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Goes column by column, so the first dark pixel found is the leftmost. Only the left half is
    // searched, to keep the indicator panes on the right out of it; -1 means that no text was
    // found there.
    for (int x = 0; x < image.width() / 2; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 96) return x;
        }
    }
    return -1;
}

TEST_F(MainFrame, ButtonsShowTooltipAndPromptWhileThePointerRests) {
    EXPECT_EQ(MessagePane(), "준비");
    QStatusBar& statusBar = *m_frame->GetStatusBar().GetStatusBarWidget();
    // Measured while the idle text shows, to be compared with the prompt's position once the
    // pointer is on the button.
    const int idleText = FirstTextColumn(statusBar);
    ASSERT_GE(idleText, 0);
    QAction* save = Button(ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip().toStdString(), "저장");

    QWidget* button = ToolBar()->widgetForAction(save);
    ASSERT_NE(button, nullptr);
    const QPoint centre = button->rect().center();
    // An enter event needs the same point in the button's, the window's and the screen's
    // coordinates. Sending it directly makes the result independent of the real pointer and ready
    // when sendEvent returns.
    QEnterEvent enter(centre, button->mapTo(Window(), centre), button->mapToGlobal(centre));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(MessagePane(), "현재 열린 문서를 저장합니다");
    // Prompt and idle text start at one x; their first letters' own side bearings may differ by a pixel.
    EXPECT_LE(std::abs(FirstTextColumn(statusBar) - idleText), 1);

    QEvent leave(QEvent::Leave);
    // Leaving the button has to bring the idle text back without waiting for an idle update.
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(MessagePane(), "준비");
}

TEST_F(MainFrame, HighlightedMenuItemsShowTheirPrompt) {
    struct Case {
        const char* name;
        int popup;
        // An index into the menu's actions, where separators count too.
        int item;
        std::string pane;
    };
    const Case cases[] = {
        {"new", 0, 0, "새 문서를 작성합니다"},
        {"undo, disabled", 1, 0, "마지막으로 한 동작을 취소합니다"},
        {"status bar toggle", 2, 1, "상태 표시줄을 표시하거나 감춥니다"},
        {"about", 3, 0, "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다"},
        {"histogram has no prompt", 4, 0, "준비"},
    };
    // The undo case shows that a greyed item still explains itself, and the last one that an item
    // without a prompt leaves the idle text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* popup = Window()->menuBar()->actions()[c.popup];
        QMenu* menu = popup->menu();
        // A menu reacts to the pointer only once it has moved away from where it was at popup.
        QCursor::setPos(Window()->mapToGlobal(QPoint(400, 400)));
        Window()->menuBar()->setActiveAction(popup);  // opened from the bar, as the user does
        // The item's geometry and the mouse move below need a menu that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* item = menu->actions()[c.item];
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        // Makes sure the move did highlight the item. Otherwise the histogram case, which expects
        // the idle text, would pass without testing anything.
        EXPECT_EQ(menu->activeAction(), item);
        EXPECT_EQ(MessagePane(), c.pane);
        // Closes the menu, so that the next case opens its own from the bar.
        menu->hide();
    }
}

TEST_F(MainFrame, ViewMenuHidesAndShowsTheBarsWithCheckMarks) {
    struct Case {
        const char* name;
        unsigned id;
        // Takes the frame as an argument, because a lambda that captures nothing is needed to fill
        // a plain function pointer.
        QWidget* (*bar)(const CMainFrame&);
    };
    const Case cases[] = {
        {"toolbar", ID_VIEW_TOOLBAR, [](const CMainFrame& f) -> QWidget* { return f.GetToolBar().GetWidget(); }},
        {"status bar", ID_VIEW_STATUS_BAR,
         [](const CMainFrame& f) -> QWidget* { return f.GetStatusBar().GetWidget(); }},
    };
    // A toolbar moved to the left comes back on the left.
    Window()->addToolBar(Qt::LeftToolBarArea, ToolBar());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* item = m_frame->FindMenuAction(c.id);
        QWidget* bar = c.bar(*m_frame);
        // Both bars start shown and checked, so the first trigger hides and the second shows
        // again.
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE(bar->isVisible());

        item->trigger();
        // The bar's visibility and its check mark are compared only after this update, which the
        // running program makes when it is idle.
        m_frame->OnIdleUpdateCmdUI();
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(item->isChecked());

        item->trigger();
        m_frame->OnIdleUpdateCmdUI();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
    // Hiding and showing must not dock the toolbar at the top again.
    EXPECT_EQ(Window()->toolBarArea(ToolBar()), Qt::LeftToolBarArea);
}

TEST_F(MainFrame, StatusBarPanesShowLocksThatAreOn) {
    const CStatusBar& bar = m_frame->GetStatusBar();
    // An ASSERT, because panes up to index 6 are read below.
    ASSERT_EQ(bar.GetCount(), 7);
    EXPECT_EQ(bar.GetItemID(0), 0u);
    EXPECT_EQ(bar.GetItemID(1), ID_INDICATOR_PIXEL);
    EXPECT_EQ(bar.GetItemID(2), ID_INDICATOR_PICTURE);
    EXPECT_EQ(bar.GetItemID(3), ID_INDICATOR_ZOOM);
    EXPECT_EQ(bar.GetItemID(4), ID_INDICATOR_CAPS);
    EXPECT_EQ(bar.GetItemID(5), ID_INDICATOR_NUM);
    EXPECT_EQ(bar.GetItemID(6), ID_INDICATOR_SCRL);
    EXPECT_EQ(bar.GetDlgCtrlID(), 59393u);

    struct Case {
        const char* name;
        // In the order caps, num, scroll, as the cases show: {false, true, true} lights NUM and
        // SCRL.
        LockKeyState keys;
        std::string caps, num, scroll;
    };
    const Case cases[] = {
        {"all off", {false, false, false}, "", "", ""},
        {"caps", {true, false, false}, "CAP", "", ""},
        {"num and scroll", {false, true, true}, "", "NUM", "SCRL"},
        {"all on", {true, true, true}, "CAP", "NUM", "SCRL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the real keyboard, so the result does not depend on the machine's lock keys.
        // The reference to c holds because the source is replaced in the next pass and removed in
        // TearDown.
        SetLockKeySource([&c] { return c.keys; });
        m_app.OnIdle(0);  // what the loop does each time it is about to wait
        // The lock panes change beside the message pane, whose idle text must stay.
        EXPECT_EQ(bar.GetPaneText(0), "준비");
        EXPECT_EQ(bar.GetPaneText(4), c.caps);
        EXPECT_EQ(bar.GetPaneText(5), c.num);
        EXPECT_EQ(bar.GetPaneText(6), c.scroll);
    }
}

TEST_F(MainFrame, WithoutAKeyboardStateTheLockKeysPressesAreFollowed) {
    // Offscreen has no keyboard indicators: each press of a lock key toggles its pane.
    struct Case {
        Qt::Key key;
        int pane;
        const char* text;
    };
    const Case cases[] = {{Qt::Key_CapsLock, 4, "CAP"}, {Qt::Key_NumLock, 5, "NUM"}, {Qt::Key_ScrollLock, 6, "SCRL"}};
    const CStatusBar& bar = m_frame->GetStatusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting state is read and not assumed. An empty pane must show its text after the
        // first press, a filled one must become empty.
        const std::string before = bar.GetPaneText(c.pane);
        QTest::keyClick(Window(), c.key);
        m_frame->OnIdleUpdateCmdUI();
        EXPECT_EQ(bar.GetPaneText(c.pane), before.empty() ? c.text : "");
        // The second press must undo the first, which also leaves the lock as it was found.
        QTest::keyClick(Window(), c.key);
        m_frame->OnIdleUpdateCmdUI();
        EXPECT_EQ(bar.GetPaneText(c.pane), before);
    }
}

// A main frame one of whose bar-building steps fails.
enum class BarStep { ToolBarCreate, ToolBarLoad, StatusBarCreate, StatusBarIndicators };

// Makes one step of building the bars report failure while the other three run as in CMainFrame.
// The chosen step returns false before the && reaches the base, so nothing of it is built.
// LoadFrame is called on the finished object, so m_failing is set by the time the overrides run.
class CFailingBarFrame : public CMainFrame {
public:
    explicit CFailingBarFrame(BarStep failing) : m_failing(failing) {}

protected:
    bool CreateToolBarWindow() override {
        return m_failing != BarStep::ToolBarCreate && CMainFrame::CreateToolBarWindow();
    }
    bool LoadToolBarButtons() override { return m_failing != BarStep::ToolBarLoad && CMainFrame::LoadToolBarButtons(); }
    bool CreateStatusBarWindow() override {
        return m_failing != BarStep::StatusBarCreate && CMainFrame::CreateStatusBarWindow();
    }
    bool SetStatusBarPanes() override {
        return m_failing != BarStep::StatusBarIndicators && CMainFrame::SetStatusBarPanes();
    }

private:
    BarStep m_failing;
};

// Covers the four steps one by one. The two toolbar steps share a trace line and so do the two
// status bar steps, so the line tells which bar failed but not which step.
TEST(MainFrameCreation, AFailingBarAbandonsTheFrameWithItsTraceLine) {
    EnsureQtApp();
    struct Case {
        const char* name;
        BarStep failure;
        std::string trace;
    };
    const Case cases[] = {
        {"toolbar window", BarStep::ToolBarCreate, "Failed to create toolbar\n"},
        {"toolbar resource", BarStep::ToolBarLoad, "Failed to create toolbar\n"},
        {"status bar window", BarStep::StatusBarCreate, "Failed to create status bar\n"},
        {"status bar indicators", BarStep::StatusBarIndicators, "Failed to create status bar\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        // Collects the trace lines of this case alone. The former hook is kept and put back right
        // after LoadFrame, because the lambda refers to the local lines.
        const TraceHook previous = SetTraceHook([&lines](const std::string& line) { lines.push_back(line); });
        CFailingBarFrame frame(c.failure);
        const bool created = frame.LoadFrame(IDR_MAINFRAME, nullptr);
        SetTraceHook(previous);

        EXPECT_FALSE(created);
        EXPECT_EQ(frame.GetWidget(), nullptr);  // no half-built window is left to show
        // Exactly one line: once a step has failed, creation must not go on and report a second
        // failure.
        EXPECT_EQ(lines, std::vector<std::string>{c.trace});
    }
}

}  // namespace
