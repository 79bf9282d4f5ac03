/*
 * Wraps a QMainWindow as the program's main frame and sends menu items, shortcuts and state
 * queries down one route, OnCmdMsg. LoadFrame attaches the widget, so nothing that needs
 * GetMainWindow works before it; the actions it collects trigger OnCommand, and OnIdleUpdateCmdUI
 * walks the same lists to refresh them. Control bars are plain pointers in a shared list that the
 * View toggles, the status text and the docking test search by id. DestroyWindow empties the
 * action lists and forgets the view before the widgets go.
 */
#include "framework/FrameWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QRect>
#include <QScreen>
#include <algorithm>

#include "framework/AcceleratorBuilder.h"
#include "framework/CommandStrings.h"
#include "framework/CommandUi.h"
#include "framework/ControlBar.h"
#include "framework/Document.h"
#include "framework/IconResource.h"
#include "framework/LockKeys.h"
#include "framework/MenuBuilder.h"
#include "framework/ResourceTables.h"
#include "framework/StandardIds.h"
#include "framework/StatusBar.h"
#include "framework/TellFailures.h"
#include "framework/View.h"
#include "framework/WinApp.h"

TALO_IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

TALO_BEGIN_COMMAND_TABLE(CFrameWnd, CWnd)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_TOOLBAR, &CFrameWnd::OnViewToolBar, &CFrameWnd::OnUpdateControlBarMenu)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar, &CFrameWnd::OnUpdateControlBarMenu)
    TALO_COMMAND_UPDATE(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    TALO_COMMAND_UPDATE(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    TALO_COMMAND_UPDATE(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
TALO_END_COMMAND_TABLE()

namespace {

// Overlapped window with caption, system menu, sizing border, minimise and maximise
// boxes; the document's title is added to the caption.
constexpr unsigned long kDefaultFrameStyle = 0x00CF8000;
constexpr QSize kDefaultFrameSize(800, 600);

class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(CFrameWnd& owner) : m_owner(owner) {}

    // No menu of bar toggles on a right click: the View menu has them.
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    // OnClose runs while the widget still exists. It returns nothing, so the close is accepted
    // whatever an override does there.
    void closeEvent(QCloseEvent* event) override {
        m_owner.OnClose();
        event->accept();
    }

private:
    CFrameWnd& m_owner;
};

// Field 0 of the document string: the window title.
std::string WindowTitleFor(unsigned resourceId) {
    const std::string text = LoadResourceString(resourceId);
    if (text.empty()) {
        const CWinApp* app = AfxGetApp();
        return app != nullptr ? app->m_pszAppName : std::string();
    }
    // "Draw\nDoc" has its newline at 4 and yields "Draw"; without a newline find gives npos and
    // the whole text is taken. Text that starts with a newline gives an empty title, since only a
    // wholly empty string falls back to the application's name.
    return text.substr(0, text.find('\n'));
}

// One side out of a style or a side argument, top when it names none.
unsigned long SideOf(unsigned long bits) {
    // The order of the tests decides when several bits are set: left and top together give top.
    if (bits & CBRS_ALIGN_TOP) return CBRS_ALIGN_TOP;
    if (bits & CBRS_ALIGN_BOTTOM) return CBRS_ALIGN_BOTTOM;
    if (bits & CBRS_ALIGN_LEFT) return CBRS_ALIGN_LEFT;
    if (bits & CBRS_ALIGN_RIGHT) return CBRS_ALIGN_RIGHT;
    return CBRS_ALIGN_TOP;
}

// How deep into the frame a bar let go of docks at that edge: about a toolbar's depth.
constexpr int kDockZone = 32;

}  // namespace

struct CFrameWnd::Impl {
    // The window's own part of the caption, kept apart so that OnUpdateFrameTitle can rebuild the
    // caption for each document.
    std::string title;
    std::vector<CommandAction> menuItems;
    std::vector<CommandAction> shortcuts;
    // Not owned. Bars stay in the order they were added, which is also the order of updates and
    // lookups.
    std::vector<CControlBar*> bars;
};

CFrameWnd::CFrameWnd() : m_impl(std::make_unique<Impl>()) {}

// DestroyWindow uses m_impl, which is gone once this body ends, so the call cannot be left to the
// base destructor.
CFrameWnd::~CFrameWnd() {
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    // The widgets go first: their signals reach into this object.
    DestroyWindow();
}

QMainWindow* CFrameWnd::GetMainWindow() const { return static_cast<QMainWindow*>(m_widget); }

bool CFrameWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return true; }

bool CFrameWnd::LoadFrame(unsigned resourceId, CCreateContext* context) {
    m_nIDResource = resourceId;
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    cs.style = kDefaultFrameStyle;
    cs.lpszName = WindowTitleFor(resourceId);
    if (!PreCreateWindow(cs)) return false;

    auto* window = new FrameWidget(*this);  // owned through AttachWidget
    AttachWidget(window);
    // Read from cs only now, because PreCreateWindow receives it by reference and may have changed
    // the title.
    m_impl->title = cs.lpszName;
    window->setWindowTitle(QString::fromStdString(cs.lpszName));
    window->setWindowIcon(IconFromResource(resourceId));
    // No larger than the screen leaves room for, with its frame: a small or HiDPI
    // screen may have fewer logical pixels than the default.
    QSize size = kDefaultFrameSize;
    // Each dimension is capped on its own: an available area of 1024 by 600 allows about 922 by
    // 540, so the frame opens at 800 by 540.
    if (const QScreen* screen = window->screen()) size = size.boundedTo(screen->availableSize() * 9 / 10);
    window->resize(size);

    const auto onCommand = [this](unsigned id) { OnCommand(id); };
    // Menu actions are built before OnCreate, so creation steps can already find them through
    // FindMenuAction.
    if (const talo::res::Menu* menu = talo::res::FindMenu(resourceId)) {
        m_impl->menuItems = BuildMenuBar(*menu, *window->menuBar(), onCommand, [this] { OnIdleUpdateCmdUI(); });
    }
    if (OnCreate(&cs) == -1) {
        DestroyWindow();
        return false;
    }
    // The local pointer would dangle in that case and cannot be tested itself, so the attached
    // widget is asked before the shortcuts use *window.
    if (GetMainWindow() == nullptr) return false;  // a creation step tore the window down
    if (const talo::res::AcceleratorTable* table = talo::res::FindAcceleratorTable(resourceId)) {
        m_impl->shortcuts = BuildShortcuts(*table, *window, onCommand);
    }
    OnIdleUpdateCmdUI();
    return true;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
    if (!OnCreateClient(cs, cs != nullptr ? cs->lpCreateParams : nullptr)) return -1;
    return 0;
}

void CFrameWnd::SetActiveView(CView* view) {
    m_pActiveView = view;
    if (view != nullptr && view->GetWidget() != nullptr) view->GetWidget()->setFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const {
    return m_pActiveView != nullptr ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle() {
    const CDocument* document = GetActiveDocument();
    if (document == nullptr || document->GetTitle().empty()) {
        SetWindowText(m_impl->title);
        return;
    }
    SetWindowText(document->GetTitle() + " - " + m_impl->title);
}

// A non-null ui only asks for the command's state; a null ui runs it. The first target that
// returns true ends the search, so a view can take over a command that the frame also handles.
bool CFrameWnd::OnCmdMsg(unsigned id, CCmdUI* ui) {
    // The view passes what it does not handle to its document.
    if (m_pActiveView != nullptr && m_pActiveView->OnCmdMsg(id, ui)) return true;
    if (CWnd::OnCmdMsg(id, ui)) return true;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, ui);
}

void CFrameWnd::OnCommand(unsigned id) {
    // The state is asked afresh because the last update pass may be out of date by the time a menu
    // item or shortcut fires.
    CCmdUI state(id);
    if (!OnCmdMsg(id, &state) || !state.m_enabled) return;  // nobody takes it: nothing happens
    AfxTellFailures([this, id] { OnCmdMsg(id, nullptr); });
}

void CFrameWnd::OnIdleUpdateCmdUI() {
    for (const CommandAction& item : m_impl->menuItems) {
        if (!item.action.isNull()) UpdateActionFromRoute(*this, item.id, *item.action);
    }
    for (const CommandAction& item : m_impl->shortcuts) {
        if (!item.action.isNull()) UpdateActionFromRoute(*this, item.id, *item.action);
    }
    // A copy: an update handler may add or remove bars.
    const std::vector<CControlBar*> bars = m_impl->bars;
    for (CControlBar* bar : bars) bar->OnUpdateCmdUI(this);
}

QAction* CFrameWnd::FindMenuAction(unsigned id) const {
    for (const CommandAction& item : m_impl->menuItems) {
        // The first entry with the id decides, even if its action has since been deleted; the
        // result is then null.
        if (item.id == id) return item.action;
    }
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
    // Keeping out null and duplicates lets the loops over the list dereference every entry and
    // update each bar once per pass.
    if (bar == nullptr || std::ranges::find(m_impl->bars, bar) != m_impl->bars.end()) return;
    m_impl->bars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { std::erase(m_impl->bars, bar); }

CControlBar* CFrameWnd::GetControlBar(unsigned id) const {
    for (CControlBar* bar : m_impl->bars) {
        if (bar->GetDlgCtrlID() == id) return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show) {
    if (bar != nullptr) bar->ShowBar(show);
}

void CFrameWnd::EnableDocking(unsigned long sides) {
    // Remembered as well as applied, so that DockControlBar can hand the same sides to a bar
    // docked later.
    m_dockingSides = sides & CBRS_ALIGN_ANY;
    for (CControlBar* bar : m_impl->bars) bar->ApplyDockingSides(m_dockingSides);
}

void CFrameWnd::DockControlBar(CControlBar* bar, unsigned long dockSide) {
    if (bar == nullptr || GetMainWindow() == nullptr) return;
    const unsigned long side = dockSide != 0 ? dockSide : bar->GetBarStyle();
    if (!bar->DockAt(SideOf(side))) return;
    bar->ApplyDockingSides(m_dockingSides);
}

void CFrameWnd::FloatControlBar(CControlBar* bar, const QPoint& topLeft) {
    if (bar != nullptr && GetMainWindow() != nullptr) bar->FloatAt(topLeft);
}

unsigned long CFrameWnd::DockSideAt(const QPoint& global) const {
    const QMainWindow* window = GetMainWindow();
    if (window == nullptr || !window->isVisible()) return 0;
    // The frame's inside below the menu bar and above the status bar, on the screen.
    QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (const QWidget* menu = window->menuWidget(); menu != nullptr && menu->isVisible()) {
        // setTop moves only the top edge and keeps the bottom, so the rectangle shrinks instead of
        // sliding down.
        inside.setTop(inside.top() + menu->height());
    }
    const CControlBar* statusBar = GetControlBar(AFX_IDW_STATUS_BAR);
    if (const QWidget* status = statusBar != nullptr ? statusBar->GetWidget() : nullptr;
        status != nullptr && status->isVisible()) {
        inside.setBottom(inside.bottom() - status->height());
    }
    // Past this test all four distances below are zero or more.
    if (!inside.contains(global)) return 0;
    struct Zone {
        unsigned long side;
        int distance;
    };
    // With inside running from (100,124) to (899,679), the point (110,140) is 16 from the top and
    // 10 from the left, so left wins if the frame takes bars there, otherwise top.
    const Zone zones[] = {
        {CBRS_ALIGN_TOP, global.y() - inside.top()},
        {CBRS_ALIGN_BOTTOM, inside.bottom() - global.y()},
        {CBRS_ALIGN_LEFT, global.x() - inside.left()},
        {CBRS_ALIGN_RIGHT, inside.right() - global.x()},
    };
    const Zone* nearest = nullptr;
    for (const Zone& zone : zones) {
        if ((m_dockingSides & zone.side) == 0 || zone.distance >= kDockZone) continue;
        // The strict comparison leaves a tie with the earlier entry, so the exact top-left corner
        // docks at the top. Distances 0 to 31 count as inside a zone.
        if (nearest == nullptr || zone.distance < nearest->distance) nearest = &zone;
    }
    return nearest != nullptr ? nearest->side : 0;
}

void CFrameWnd::SetMessageText(const std::string& text) {
    // Without a bar under that id, or with one that is not a CStatusBar, the text is dropped.
    if (auto* statusBar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR))) statusBar->SetMessageText(text);
}

void CFrameWnd::OnClose() {}

// Can run twice, once when LoadFrame abandons the frame and again from the destructor, so each
// step has to bear repeating.
void CFrameWnd::DestroyWindow() {
    // The view is deleted with its widget, a child of ours.
    m_pActiveView = nullptr;
    m_impl->menuItems.clear();
    m_impl->shortcuts.clear();
    CWnd::DestroyWindow();
}

void CFrameWnd::OnViewToolBar() {
    CControlBar* bar = GetControlBar(AFX_IDW_TOOLBAR);
    if (bar != nullptr) ShowControlBar(bar, !bar->IsVisible());
}

void CFrameWnd::OnViewStatusBar() {
    CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR);
    if (bar != nullptr) ShowControlBar(bar, !bar->IsVisible());
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui) {
    // The command id doubles as the bar id, which lets one handler serve both toggles. It relies
    // on ID_VIEW_TOOLBAR equalling AFX_IDW_TOOLBAR, and likewise for the status bar.
    const CControlBar* bar = GetControlBar(ui->m_nID);
    if (bar == nullptr) {
        ui->Enable(false);
        return;
    }
    ui->SetCheck(bar->IsVisible());
}

// Enabled here means that the lock is on. Nothing is stored between passes, so a pane follows its
// key only when an update pass runs.
void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui) {
    const LockKeyState keys = CurrentLockKeys();
    switch (ui->m_nID) {
        case ID_INDICATOR_CAPS: ui->Enable(keys.caps); break;
        case ID_INDICATOR_NUM: ui->Enable(keys.num); break;
        case ID_INDICATOR_SCRL: ui->Enable(keys.scroll); break;
        default: ui->Enable(false); break;
    }
}
