// Routing and enabling of commands through a frame: active view (then its document),
// the frame, the application; exceptions out of handlers become message boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/FrameWnd.h"
#include "framework/MessageBox.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "platform/File.h"
#include "framework/StandardIds.h"
#include "res/Resource.h"
#include "tests/framework/qt/QtTestApp.h"

namespace {

// The tests send command ids into a real CFrameWnd whose view is a RoutingView and whose
// application is a RoutingApp. Handlers that succeed append a word to g_calls, so the list tells
// which class's table answered and how many times. The fixture swaps in a message box hook that
// stores text and style in m_boxes. The Qt application has to exist before a frame is loaded, and
// g_calls has to be emptied before a command whose calls are compared.
constexpr unsigned kShared = 40001;  // in both the view's and the application's table
constexpr unsigned kAppOnly = 40002;
constexpr unsigned kNowhere = 40003;
constexpr unsigned kThrowsMemory = 40010;
constexpr unsigned kThrowsFile = 40011;
constexpr unsigned kThrowsOther = 40012;

// Global because the frame makes the view itself from its runtime class, so a test has no chance
// to hand the view a list of its own.
std::vector<std::string> g_calls;

class RoutingView : public CView {
    TALO_DECLARE_DYNCREATE(RoutingView)
    TALO_DECLARE_COMMAND_TABLE()
public:
    void OnDraw(CDrawingSurface*) override {}
    void OnShared() { g_calls.push_back("view"); }
    void OnHistogram() { g_calls.push_back("view histogram"); }
};

// The view lists only two ids, both of which the application lists too; the remaining test ids
// must get past it.
TALO_IMPLEMENT_DYNCREATE(RoutingView, CView)
TALO_BEGIN_COMMAND_TABLE(RoutingView, CView)
    TALO_COMMAND(kShared, &RoutingView::OnShared)
    TALO_COMMAND(ID_HISTOGRAM, &RoutingView::OnHistogram)
TALO_END_COMMAND_TABLE()

class RoutingApp : public CWinApp {
    TALO_DECLARE_COMMAND_TABLE()
public:
    RoutingApp() : CWinApp("RoutingTest") {}
    bool InitInstance() override { return true; }
    // Also bound to ID_HISTOGRAM in the application's table, so a histogram command that skipped
    // the view would log "app" instead of "view histogram".
    void OnShared() { g_calls.push_back("app"); }
    void OnAppOnly() { g_calls.push_back("app only"); }
    void OnThrowsMemory() { throw std::bad_alloc(); }
    // The path holds non-ASCII characters and must arrive in the message unchanged; the code 5 and
    // "read failed" are not part of the expected text.
    void OnThrowsFile() { throw CFileException("/tmp/사진.bmp", 5, "read failed"); }
    void OnThrowsOther() { throw std::runtime_error("broken"); }
};

TALO_BEGIN_COMMAND_TABLE(RoutingApp, CWinApp)
    TALO_COMMAND(kShared, &RoutingApp::OnShared)
    TALO_COMMAND(ID_HISTOGRAM, &RoutingApp::OnShared)
    TALO_COMMAND(kAppOnly, &RoutingApp::OnAppOnly)
    TALO_COMMAND(kThrowsMemory, &RoutingApp::OnThrowsMemory)
    TALO_COMMAND(kThrowsFile, &RoutingApp::OnThrowsFile)
    TALO_COMMAND(kThrowsOther, &RoutingApp::OnThrowsOther)
TALO_END_COMMAND_TABLE()

struct Shown {
    std::string text;
    unsigned style;
};

class CommandRouting : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureQtApp();
        g_calls.clear();
        // The hook answers IDOK itself, so no modal box waits for a user. It captures this, which
        // is why TearDown must put the earlier hook back before the fixture is destroyed.
        m_previousHook = SetMessageBoxHook([this](const std::string& text, unsigned style) {
            m_boxes.push_back({text, style});
            return IDOK;
        });
        CCreateContext context;
        context.m_pNewViewClass = TALO_RUNTIME_CLASS(RoutingView);
        // A failed ASSERT here ends SetUp and googletest skips the test body, but TearDown still
        // runs and so must cope with a half-finished setup.
        ASSERT_TRUE(m_frame.LoadFrame(IDR_MAINFRAME, &context));
        m_app.m_pMainWnd = &m_frame;
        ASSERT_NE(m_frame.GetActiveView(), nullptr);
    }

    void TearDown() override {
        // The frame is a member and is destroyed after TearDown, before m_app, so the application
        // must not keep pointing at it.
        m_app.m_pMainWnd = nullptr;
        SetMessageBoxHook(m_previousHook);
    }

    // Asks with a CCmdUI instead of running the command. Both halves count: an id with no handler
    // and an id whose handler disables the item both give false.
    bool Handled(unsigned id) {
        CCmdUI ui(id);
        return m_frame.OnCmdMsg(id, &ui) && ui.m_enabled;
    }

    RoutingApp m_app;
    CFrameWnd m_frame;
    MessageBoxHook m_previousHook;
    std::vector<Shown> m_boxes;
};

TEST_F(CommandRouting, FirstTableOnTheRouteHandlesTheCommand) {
    struct Case {
        const char* name;
        unsigned id;
        bool handled;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"in view and application: the view", kShared, true, {"view"}},
        {"only in the application", kAppOnly, true, {"app only"}},
        {"in no table: nothing runs", kNowhere, false, {}},
        {"bar toggle: the frame", ID_VIEW_TOOLBAR, false, {}},  // no bar here: disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        // Asking must not run the handler: g_calls was emptied before this line, so a handler run
        // by the query would leave two entries, not the single one expected below.
        EXPECT_EQ(Handled(c.id), c.handled);
        m_frame.OnCommand(c.id);
        EXPECT_EQ(g_calls, c.calls);
    }
}

TEST_F(CommandRouting, MenuItemsFollowTheRoute) {
    // The enabled state of the menu items is brought up to date here; the checks and trigger()
    // calls below depend on it.
    m_frame.OnIdleUpdateCmdUI();
    QAction* histogram = m_frame.FindMenuAction(ID_HISTOGRAM);
    QAction* copy = m_frame.FindMenuAction(ID_EDIT_COPY);
    ASSERT_NE(histogram, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(histogram->isEnabled());
    EXPECT_FALSE(copy->isEnabled());

    histogram->trigger();
    copy->trigger();  // disabled: Qt drops it, and so would the frame
    m_frame.OnCommand(ID_EDIT_COPY);
    EXPECT_EQ(g_calls, std::vector<std::string>{"view histogram"});
}

TEST_F(CommandRouting, ExceptionsFromHandlersAreToldAndTheProgramGoesOn) {
    struct Case {
        const char* name;
        unsigned id;
        std::string text;
    };
    const Case cases[] = {
        {"out of memory", kThrowsMemory, "메모리가 부족합니다."},
        {"file error names the file", kThrowsFile, "파일 오류가 발생했습니다: /tmp/사진.bmp"},
        {"any other error", kThrowsOther, "오류가 발생했습니다: broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        g_calls.clear();
        m_frame.OnCommand(c.id);
        // Fatal, because the next lines index m_boxes[0].
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, c.text);
        EXPECT_EQ(m_boxes[0].style, MB_ICONSTOP);
        // A normal command straight after the exception shows that the frame still routes.
        m_frame.OnCommand(kAppOnly);
        EXPECT_EQ(g_calls, std::vector<std::string>{"app only"});
    }
}

// A frame whose creation fails after its view was made.
class RefusingFrame : public CFrameWnd {
public:
    int OnCreate(CREATESTRUCT* cs) override {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        // Recorded while the view still exists. Without it the test could pass simply because no
        // view had ever been made.
        viewWasMade = GetActiveView() != nullptr;
        // Creation is refused only after the base class has succeeded, so LoadFrame has a window
        // and a view to undo.
        return -1;
    }
    bool viewWasMade = false;
};

TEST(FrameCreation, AnAbandonedFrameKeepsNeitherWindowNorView) {
    EnsureQtApp();
    RoutingApp app;
    RefusingFrame frame;
    CCreateContext context;
    context.m_pNewViewClass = TALO_RUNTIME_CLASS(RoutingView);
    EXPECT_FALSE(frame.LoadFrame(IDR_MAINFRAME, &context));
    EXPECT_TRUE(frame.viewWasMade);
    EXPECT_EQ(frame.GetWidget(), nullptr);
    EXPECT_EQ(frame.GetActiveView(), nullptr);
    g_calls.clear();
    frame.OnCommand(kShared);  // reaches the application now, not a deleted view
    EXPECT_EQ(g_calls, std::vector<std::string>{"app"});
}

}  // namespace
