// The toolbar floating in a window of its own: the same buttons and commands, re-flowed
// as the user resizes the window, hidden and shown by the View toggle where it floats,
// and docked again at the frame edge it is let go over or, on a double click, where
// it was docked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "framework/FloatingToolWindow.h"
#include "framework/StandardIds.h"
#include "framework/WinApp.h"
#include "res/Resource.h"
#include "tests/framework/qt/QtTestApp.h"

namespace {

// Drives a real frame window whose toolbar is floated, resized, hidden and docked again by mouse
// events sent straight to the widgets. The fixture makes the frame and shows it; Float then moves
// the bar into its own window, and the tests compare that window, the docked bar and the View menu
// item with one another. Enabled and checked states follow an idle pass, so it has to run before
// they are read. This list collects the commands handled and is emptied before each test.
std::vector<unsigned> g_commands;

// Handles the commands the finished program handles on the route, so that buttons
// of handled and unhandled commands can be told apart.
class FloatTestApp : public CWinApp {
    TALO_DECLARE_COMMAND_TABLE()
public:
    FloatTestApp() : CWinApp("TALO") {}
    // Creates no window; the fixture makes the frame itself and hands it to the application.
    bool InitInstance() override { return true; }
    void OnOpen() { g_commands.push_back(ID_FILE_OPEN); }
    // Does nothing, since being in the command table is what matters: those buttons become
    // enabled, while cut, which has no entry, stays disabled.
    void OnOther() {}
};

TALO_BEGIN_COMMAND_TABLE(FloatTestApp, CWinApp)
    TALO_COMMAND(ID_FILE_NEW, &FloatTestApp::OnOther)
    TALO_COMMAND(ID_FILE_OPEN, &FloatTestApp::OnOpen)
    TALO_COMMAND(ID_FILE_SAVE, &FloatTestApp::OnOther)
    TALO_COMMAND(ID_FILE_PRINT, &FloatTestApp::OnOther)
    TALO_COMMAND(ID_APP_ABOUT, &FloatTestApp::OnOther)
TALO_END_COMMAND_TABLE()

const QRect kFrameGeometry(40, 40, 640, 480);
// Well inside the frame, which spans x 40 to 679 and y 40 to 519, so a bar floated here is not
// near an edge where it could dock.
const QPoint kFloatAt(300, 260);

// Sends the event straight to the widget, whatever lies under the real pointer. The local position
// is worked out for each event, because the window may have moved or changed size since the last
// one. buttons is the state after the event, so a release passes none.
void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
    const QPoint local = widget->mapFromGlobal(global);
    QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press at from, a move to to and a release there, all in screen coordinates.
void DragWithin(QWidget* widget, const QPoint& from, const QPoint& to) {
    // A single move covers the whole way, so the widget has to work from the distance to the press
    // and not from small steps.
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The four events come in the order Qt delivers them for a double click. There is no move between
// them, so the first press and release must not act as a drag.
void DoubleClick(QWidget* widget, const QPoint& global) {
    SendMouse(widget, QEvent::MouseButtonPress, global, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, global, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonDblClick, global, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, global, Qt::NoButton);
}

// Owns the application object and a visible main frame for each test, and wraps the look-ups that
// the tests share.
class FloatingToolBar : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        g_commands.clear();
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, nullptr));
        m_app.m_pMainWnd = m_frame.get();
        Window()->setGeometry(kFrameGeometry);
        Window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
        // Sets the buttons' enabled state from the command table; without this pass a test would
        // read the state from before any update.
        m_frame->OnIdleUpdateCmdUI();
    }

    void TearDown() override {
        // Cleared before the frame is destroyed, so the application does not hold a pointer to a
        // dead window.
        m_app.m_pMainWnd = nullptr;
        m_frame.reset();
    }

    QMainWindow* Window() const { return m_frame->GetMainWindow(); }
    // The frame hands its toolbar out as const. The frame object itself is not const, so casting
    // that away is allowed, and the tests need to change the bar.
    CToolBar& Bar() const { return const_cast<CToolBar&>(m_frame->GetToolBar()); }
    QToolBar* Docked() const { return Bar().GetToolBarWidget(); }
    FloatingToolWindow* Floating() const { return Bar().GetFloatingWindow(); }
    std::string MessagePane() const { return m_frame->GetStatusBar().GetPaneText(0); }

    // Looks the item up by command id and gives null when the bar has none with that id.
    QAction* Action(unsigned id) const {
        for (int i = 0; i < Bar().GetCount(); ++i) {
            if (Bar().GetItemID(i) == id) return Bar().GetItemAction(i);
        }
        return nullptr;
    }
    // Needs a floating window to exist, so call Float first. The button is found through the bar's
    // own action, which links the floating and the docked form.
    QToolButton* FloatingButton(unsigned id) const { return Floating()->ButtonFor(Action(id)); }

    // The ASSERT macros leave only this helper and not the calling test. Waiting until the window
    // is exposed gives later clicks and measurements a window that is laid out.
    void Float(const QPoint& at = kFloatAt) {
        m_frame->FloatControlBar(&Bar(), at);
        ASSERT_NE(Floating(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Floating()));
    }

    // Worked out afresh on each call, as the window moves and changes its width during a test.
    QPoint CaptionPoint() const { return Floating()->mapToGlobal(Floating()->CaptionRect().center()); }

    // Distinct rows of the floating buttons, and the x of each row's first button.
    std::vector<int> RowStarts() const {
        // Only y is collected: the set drops the repeats within a row and sorts, so the result has
        // one value per row from top to bottom.
        std::set<int> rows;
        for (const QToolButton* b : Floating()->findChildren<QToolButton*>()) {
            // The close button has no default action and would otherwise count as a row of its
            // own.
            if (b->defaultAction() != nullptr) rows.insert(b->y());
        }
        return {rows.begin(), rows.end()};
    }

    // Checks both forms at once, so a bar that is docked while its floating window is still
    // showing does not pass.
    bool IsDockedAt(Qt::ToolBarArea area) const {
        return !Bar().IsFloating() && Docked()->isVisible() && !Docked()->isFloating() &&
               Window()->toolBarArea(Docked()) == area && !Floating()->isVisible();
    }

    void ToggleFromViewMenu() {
        m_frame->FindMenuAction(ID_VIEW_TOOLBAR)->trigger();
        // The check mark is refreshed in the idle pass, not by the trigger, so tests can read it
        // right after this call.
        m_frame->OnIdleUpdateCmdUI();
    }

    // Declared before the frame, so it is destroyed after it.
    FloatTestApp m_app;
    std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(FloatingToolBar, FloatsInItsOwnWindowWithTheVeryActionsOfTheBar) {
    Float();
    EXPECT_TRUE(Bar().IsFloating());
    EXPECT_TRUE(Bar().IsVisible());
    EXPECT_FALSE(Docked()->isVisible());
    EXPECT_TRUE(Floating()->isVisible());
    EXPECT_EQ(Floating()->pos(), kFloatAt);
    EXPECT_EQ(Floating()->windowTitle().toStdString(), "도구 모음");  // its caption, from the View menu

    int buttons = 0;
    for (int i = 0; i < Bar().GetCount(); ++i) {
        QAction* action = Bar().GetItemAction(i);
        SCOPED_TRACE(i);
        if (action->isSeparator()) {
            // A separator only divides groups and gets no button in the floating window.
            EXPECT_EQ(Floating()->ButtonFor(action), nullptr);
            continue;
        }
        ++buttons;
        ASSERT_NE(Floating()->ButtonFor(action), nullptr);
        // Button and docked item share one action, so they must agree on being enabled.
        EXPECT_EQ(Floating()->ButtonFor(action)->isEnabled(), action->isEnabled());
    }
    EXPECT_EQ(buttons, 8);
    EXPECT_FALSE(FloatingButton(ID_EDIT_CUT)->isEnabled());
    EXPECT_TRUE(FloatingButton(ID_FILE_OPEN)->isEnabled());
    m_frame->OnIdleUpdateCmdUI();
    EXPECT_TRUE(m_frame->FindMenuAction(ID_VIEW_TOOLBAR)->isChecked());

    QTest::mouseClick(FloatingButton(ID_FILE_OPEN), Qt::LeftButton);
    QTest::mouseClick(FloatingButton(ID_EDIT_CUT), Qt::LeftButton);  // disabled: nothing
    // Exactly one entry: the click on open arrived once, and the click on the disabled cut button
    // added nothing.
    EXPECT_EQ(g_commands, std::vector<unsigned>{ID_FILE_OPEN});
}

TEST_F(FloatingToolBar, ButtonsReflowIntoRowsAsTheWindowIsResized) {
    Float();
    // Taken once in advance; the widths in the table are multiples of it, so they follow the style
    // in use.
    const QSize button = FloatingButton(ID_FILE_NEW)->size();
    struct Case {
        const char* name;
        int width;  // asked of the window
        std::size_t rows;
        std::vector<unsigned> firsts;  // the first button of each row
    };
    const Case cases[] = {
        {"wide: one row", 2000, 1, {ID_FILE_NEW}},
        // Three buttons a row: each group starts a row; print and about share the last.
        {"three buttons wide", 3 * button.width() + 8, 3, {ID_FILE_NEW, ID_EDIT_CUT, ID_FILE_PRINT}},
        // A group wider than the row breaks between its buttons.
        {"two buttons wide",
         2 * button.width() + 8,
         6,
         {ID_FILE_NEW, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_PASTE, ID_FILE_PRINT, ID_APP_ABOUT}},
        {"narrower than a button: one column",
         1,
         8,
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_FILE_PRINT,
          ID_APP_ABOUT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SizeForWidth turns the width asked for into a size with the height its rows need, so the
        // height is not chosen here.
        Floating()->resize(Floating()->SizeForWidth(c.width));
        QApplication::processEvents();
        // The window's own count is checked against the rows measured from the button positions.
        // The ASSERT below also keeps the indexing of firsts in range.
        EXPECT_EQ(Floating()->RowCount(), static_cast<int>(c.rows));
        const std::vector<int> rows = RowStarts();
        ASSERT_EQ(rows.size(), c.rows);
        // Each row starts at the left border, with the row's first button there.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Looks one pixel inside the left column at the height of each row, so whatever begins
            // the row is found. At two buttons wide, the group of new, open and save gives a row
            // of two and then save alone, which must be found at the left.
            QWidget* first = Floating()->childAt(FloatingButton(ID_FILE_NEW)->x() + 1, rows[r] + 1);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(static_cast<QToolButton*>(first)->defaultAction(), Action(c.firsts[r]));
        }
        // The window takes just the rows it needs.
        EXPECT_EQ(Floating()->height() - (rows.back() + button.height()), FloatingButton(ID_FILE_NEW)->x());
    }
}

TEST_F(FloatingToolBar, DraggingTheBordersPicksRowsOrColumns) {
    Float();
    const QSize oneRow = Floating()->size();
    const QRect before = Floating()->geometry();
    // The right edge dragged to a third of the width: more rows, the left edge stays.
    const QPoint rightEdge = Floating()->mapToGlobal(QPoint(Floating()->width() - 2, Floating()->height() / 2));
    // The press lies 2 pixels inside the edge, on the border. Taking away two thirds of the width
    // leaves about a third, too little for one row.
    DragWithin(Floating(), rightEdge, rightEdge - QPoint(oneRow.width() * 2 / 3, 0));
    EXPECT_GT(Floating()->RowCount(), 1);
    EXPECT_GT(Floating()->height(), oneRow.height());
    EXPECT_LT(Floating()->width(), oneRow.width());
    EXPECT_EQ(Floating()->x(), before.x());
    EXPECT_EQ(Floating()->y(), before.y());

    // The bottom edge dragged far down: one button a row.
    const QPoint bottomEdge = Floating()->mapToGlobal(QPoint(Floating()->width() / 2, Floating()->height() - 2));
    // The drag goes far beyond any useful height. Eight buttons cannot fill more than eight rows,
    // so the result is one column.
    DragWithin(Floating(), bottomEdge, bottomEdge + QPoint(0, 2000));
    EXPECT_EQ(Floating()->RowCount(), 8);
    EXPECT_EQ(RowStarts().size(), 8u);

    // The left edge dragged far out: one row again, the right edge stays.
    const int right = Floating()->geometry().right();
    const QPoint leftEdge = Floating()->mapToGlobal(QPoint(1, Floating()->height() / 2));
    DragWithin(Floating(), leftEdge, leftEdge - QPoint(2000, 0));
    EXPECT_EQ(Floating()->RowCount(), 1);
    // The extra width asked for is not kept; the window returns to the very size it had as one
    // row.
    EXPECT_EQ(Floating()->size(), oneRow);
    EXPECT_EQ(Floating()->geometry().right(), right);
}

TEST_F(FloatingToolBar, TheViewToggleHidesAndShowsItWhereItFloats) {
    Float();
    // Moves the window and gives it a narrow shape, so that coming back at a default position or
    // size would be noticed.
    Floating()->setGeometry(QRect(QPoint(350, 120), Floating()->SizeForWidth(60)));
    const QRect where = Floating()->geometry();
    QAction* item = m_frame->FindMenuAction(ID_VIEW_TOOLBAR);

    ToggleFromViewMenu();
    EXPECT_FALSE(Floating()->isVisible());
    EXPECT_FALSE(Docked()->isVisible());
    EXPECT_FALSE(Bar().IsVisible());
    EXPECT_FALSE(item->isChecked());
    // Hidden and floating are separate states. The bar counts as floating while it cannot be seen,
    // and that is why the toggle brings it back here and not in the dock.
    EXPECT_TRUE(Bar().IsFloating());

    ToggleFromViewMenu();
    EXPECT_TRUE(Floating()->isVisible());
    EXPECT_FALSE(Docked()->isVisible());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(Floating()->geometry(), where);

    // The close box hides it as the toggle does; the toggle brings it back floating.
    QToolButton* close = nullptr;
    for (QToolButton* b : Floating()->findChildren<QToolButton*>()) {
        // The close box is told apart from the command buttons by having no default action.
        if (b->defaultAction() == nullptr) close = b;
    }
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // A click on the close box runs no idle pass, so the menu's check mark is refreshed by hand.
    m_frame->OnIdleUpdateCmdUI();
    EXPECT_FALSE(Floating()->isVisible());
    EXPECT_FALSE(item->isChecked());
    ToggleFromViewMenu();
    EXPECT_TRUE(Floating()->isVisible());
    EXPECT_EQ(Floating()->geometry(), where);
}

TEST_F(FloatingToolBar, LetGoOverAFrameEdgeItDocksThere) {
    // Taken from the window's inner area in screen coordinates, without the title bar and borders
    // the window system adds.
    const QRect frame(Window()->mapToGlobal(QPoint(0, 0)), Window()->size());
    // The docking area lies between the menu bar and the status bar, so the drops for the top and
    // bottom edges are measured from there and not from the frame itself.
    const int top = frame.top() + Window()->menuBar()->height();
    const int bottom = frame.bottom() - m_frame->GetStatusBar().GetWidget()->height();
    struct Case {
        const char* name;
        QPoint drop;
        std::optional<Qt::ToolBarArea> docked;  // nullopt: it stays floating
    };
    const Case cases[] = {
        {"top edge", {frame.center().x(), top + 4}, Qt::TopToolBarArea},
        {"bottom edge", {frame.center().x(), bottom - 4}, Qt::BottomToolBarArea},
        {"left edge", {frame.left() + 4, frame.center().y()}, Qt::LeftToolBarArea},
        {"right edge", {frame.right() - 4, frame.center().y()}, Qt::RightToolBarArea},
        {"middle of the frame", frame.center(), std::nullopt},
        {"outside the frame", {frame.right() + 40, frame.center().y()}, std::nullopt},
        {"over the menu bar", {frame.center().x(), frame.top() + 2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Floats the bar again from wherever the row before left it, docked or floating, so the
        // rows do not depend on their order.
        Float();
        // The caption is pressed and let go at the drop point, so the position of the pointer
        // decides where the bar docks.
        DragWithin(Floating(), CaptionPoint(), c.drop);
        if (!c.docked) {
            EXPECT_TRUE(Bar().IsFloating());
            EXPECT_TRUE(Floating()->isVisible());
            EXPECT_FALSE(Docked()->isVisible());
            continue;
        }
        EXPECT_TRUE(IsDockedAt(*c.docked));
        // A bar at the left or right edge has to stand upright; at the top or bottom it lies flat.
        EXPECT_EQ(Docked()->orientation(), *c.docked == Qt::LeftToolBarArea || *c.docked == Qt::RightToolBarArea
                                               ? Qt::Vertical
                                               : Qt::Horizontal);
    }
}

TEST_F(FloatingToolBar, DoubleClicksDockItWhereItWasAndFloatItWhereItFloated) {
    // Docked at the left first, so that returning to a fixed default such as the top would fail.
    m_frame->DockControlBar(&Bar(), CBRS_ALIGN_LEFT);
    Float();
    // A single column, a shape the window does not have when first floated, so restoring the size
    // is tested along with the position.
    Floating()->resize(Floating()->SizeForWidth(1));
    const QRect floated = Floating()->geometry();

    DoubleClick(Floating(), CaptionPoint());
    EXPECT_TRUE(IsDockedAt(Qt::LeftToolBarArea));

    // On the docked bar, away from its buttons: its gripper.
    DoubleClick(Docked(), Docked()->mapToGlobal(QPoint(Docked()->width() / 2, 2)));
    EXPECT_TRUE(Bar().IsFloating());
    EXPECT_FALSE(Docked()->isVisible());
    EXPECT_TRUE(Floating()->isVisible());
    EXPECT_EQ(Floating()->geometry(), floated);
}

TEST_F(FloatingToolBar, FloatingButtonsShowTooltipAndPromptWhileThePointerRests) {
    Float();
    EXPECT_EQ(MessagePane(), "준비");
    QToolButton* save = FloatingButton(ID_FILE_SAVE);
    EXPECT_EQ(save->toolTip().toStdString(), "저장");

    const QPoint centre = save->rect().center();
    // The event carries the same point in button, window and screen coordinates. It is sent by
    // hand, so the result does not depend on where the real pointer is.
    QEnterEvent enter(centre, save->mapTo(Floating(), centre), save->mapToGlobal(centre));
    QApplication::sendEvent(save, &enter);
    EXPECT_EQ(MessagePane(), "현재 열린 문서를 저장합니다");

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(save, &leave);
    EXPECT_EQ(MessagePane(), "준비");
}

TEST_F(FloatingToolBar, TheFloatingWindowGoesWithTheFrame) {
    Float();
    // A QPointer turns null when its object is deleted, so the check below tells a window that is
    // gone from one that is merely hidden.
    const QPointer<FloatingToolWindow> window = Floating();
    m_frame->DestroyWindow();  // the frame's window first, the toolbar object after it
    EXPECT_TRUE(window.isNull());
    // The toolbar object outlives the window, so it must have dropped its pointer and answer
    // without touching the deleted window.
    EXPECT_EQ(Bar().GetFloatingWindow(), nullptr);
    EXPECT_FALSE(Bar().IsVisible());
}

TEST_F(FloatingToolBar, DraggingTheGripperOffTheDockFloatsOrDocksItAsOurWindowDoes) {
    const QRect frame(Window()->mapToGlobal(QPoint(0, 0)), Window()->size());
    const int bottom = frame.bottom() - m_frame->GetStatusBar().GetWidget()->height();
    struct Case {
        const char* name;
        QPoint drop;
        std::optional<Qt::ToolBarArea> docked;  // nullopt: it floats in our window
    };
    const Case cases[] = {
        {"outside the frame", frame.bottomRight() + QPoint(60, 60), std::nullopt},
        {"middle of the frame", frame.center(), std::nullopt},
        {"into the bottom zone", {frame.center().x(), bottom - 20}, Qt::BottomToolBarArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the top dock. Pending events are then processed, so that the bar
        // has its final place before the gripper is measured.
        m_frame->DockControlBar(&Bar(), CBRS_ALIGN_TOP);
        QApplication::processEvents();
        QToolBar* bar = Docked();
        // The style decides where the gripper is, so it is asked with options that describe a
        // movable, horizontal bar at the top, instead of assuming a position.
        QStyleOptionToolBar option;
        option.initFrom(bar);
        option.features = QStyleOptionToolBar::Movable;
        option.toolBarArea = Qt::TopToolBarArea;
        option.state |= QStyle::State_Horizontal;
        const QPoint from =
            bar->mapToGlobal(bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).center());
        // Qt floats the bar under the pointer; once the button is let go ours takes over.
        SendMouse(bar, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Ten even steps, unlike the single move elsewhere: the bar is first dragged loose and
        // then followed. Step 10 lands exactly on the drop point, since the way is multiplied
        // before it is divided.
        for (int step = 1; step <= 10; ++step)
            SendMouse(bar, QEvent::MouseMove, from + (c.drop - from) * step / 10, Qt::LeftButton);
        // Puts the real pointer at the drop point as well, so code that asks for the cursor and
        // code that reads the event get the same place.
        QCursor::setPos(c.drop);
        SendMouse(bar, QEvent::MouseButtonRelease, c.drop, Qt::NoButton);
        // Waits in steps of 10 ms, at most 100 times or about a second, and stops as soon as Qt's
        // own floating state has ended.
        for (int wait = 0; wait < 100 && bar->isFloating(); ++wait) QTest::qWait(10);  // the hand-over is queued
        EXPECT_FALSE(bar->isFloating());
        if (c.docked) {
            ASSERT_FALSE(Bar().IsFloating());
            EXPECT_TRUE(bar->isVisible());
            EXPECT_EQ(Window()->toolBarArea(bar), *c.docked);
            continue;
        }
        ASSERT_TRUE(Bar().IsFloating());
        EXPECT_TRUE(Floating()->isVisible());
        EXPECT_FALSE(bar->isVisible());  // parked in its dock for when it docks again

        DoubleClick(Floating(), CaptionPoint());
        // The row docked the bar at the top before the drag, so that is where the double click has
        // to return it.
        EXPECT_TRUE(IsDockedAt(Qt::TopToolBarArea));
    }
}

}  // namespace
