/*
 * Builds a toolbar from a resource and moves it between two forms, a QToolBar docked in the main
 * window and a FloatingToolWindow, both showing the same actions. m_floating says which form is
 * current, and the docked bar stays hidden in its dock while the other is in use. Qt's own
 * floating state is only a passing stage: once the mouse button is up, TakeOverQtFloat replaces it
 * with the floating window or docks the bar again. m_dockSide keeps the last docked side, so it
 * has to be recorded before the bar leaves its dock. CreateEx comes first, since LoadToolBar fails
 * without the widget.
 */
#include "framework/ToolBar.h"

#include <functional>
#include <utility>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>

#include "framework/CommandStrings.h"
#include "framework/CommandUi.h"
#include "framework/FloatingToolWindow.h"
#include "framework/FrameWnd.h"
#include "framework/ResourceTables.h"
#include "framework/ToolBarImages.h"

TALO_IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// Where a bar floats the first time, from its docked place.
constexpr QPoint kFirstFloatOffset(24, 24);

// A floating bar's caption: its own title, or else the label of the frame's menu item
// that shows and hides it ("도구 모음(&T)" gives "도구 모음").
QString FloatingCaption(const QToolBar& bar, const CFrameWnd* frame, unsigned id) {
    if (!bar.windowTitle().isEmpty() || frame == nullptr) return bar.windowTitle();
    const QAction* item = frame->FindMenuAction(id);
    if (item == nullptr) return {};
    // Menu text may carry a shortcut after a tab; only the part before it is the label.
    QString label = item->text().section(QLatin1Char('\t'), 0, 0);
    label.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
    // Handles labels with the mnemonic inside the word: "&Toolbar" becomes "Toolbar".
    return label.remove(QLatin1Char('&')).trimmed();
}

// Translates a mask of sides, so several may be set; a mask without side bits gives an empty set,
// which ApplyDockingSides tests for.
Qt::ToolBarAreas AreasFor(unsigned long sides) {
    Qt::ToolBarAreas areas;
    if (sides & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (sides & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (sides & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (sides & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    return areas;
}

// Picks a single side from a mask. With several bits set, bottom wins over left and left over
// right; anything else, including 0, means top. SideFor(AreaFor(x)) therefore reduces any mask to
// exactly one side bit.
Qt::ToolBarArea AreaFor(unsigned long side) {
    if (side & CBRS_ALIGN_BOTTOM) return Qt::BottomToolBarArea;
    if (side & CBRS_ALIGN_LEFT) return Qt::LeftToolBarArea;
    if (side & CBRS_ALIGN_RIGHT) return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

unsigned long SideFor(Qt::ToolBarArea area) {
    switch (area) {
        case Qt::BottomToolBarArea: return CBRS_ALIGN_BOTTOM;
        case Qt::LeftToolBarArea: return CBRS_ALIGN_LEFT;
        case Qt::RightToolBarArea: return CBRS_ALIGN_RIGHT;
        default: return CBRS_ALIGN_TOP;
    }
}

// Watches the docked bar's own mouse events (its gripper and the space between
// buttons; the buttons get theirs): a press starts a possible drag off the dock, a
// release may end one, a double click floats the bar.
class DockedBarWatcher : public QObject {
public:
    DockedBarWatcher(QToolBar* bar, std::function<void()> onPress, std::function<void()> onRelease,
                     std::function<void()> onDoubleClick)
        : QObject(bar),
          m_onPress(std::move(onPress)),
          m_onRelease(std::move(onRelease)),
          m_onDoubleClick(std::move(onDoubleClick)) {
        bar->installEventFilter(this);
    }

    // Presses and releases return false so that QToolBar still gets them and can run its own
    // gripper drag. A left double click is consumed, because the callback has dealt with it.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: m_onPress(); return false;
            case QEvent::MouseButtonRelease: m_onRelease(); return false;
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                m_onDoubleClick();
                return true;
            default: return false;
        }
    }

private:
    std::function<void()> m_onPress;
    std::function<void()> m_onRelease;
    std::function<void()> m_onDoubleClick;
};

}  // namespace

CToolBar::CToolBar() = default;

// The base's destructor would reach only the base's DestroyWindow.
CToolBar::~CToolBar() { DestroyWindow(); }

bool CToolBar::CreateEx(CWnd* parent, unsigned long ctrlStyle, unsigned long style, const CRect& /*borders*/,
                        unsigned id) {
    // Fails before anything is created unless the parent is a frame that already has its main
    // window.
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (frame == nullptr || frame->GetMainWindow() == nullptr) return false;
    QMainWindow* window = frame->GetMainWindow();

    auto* bar = new QToolBar(window);  // owned through AttachWidget
    // The name is built from the bar's id, so bars with different ids can be told apart by
    // QMainWindow when it saves or restores its layout.
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
    bar->setMovable((style & CBRS_GRIPPER) != 0);  // the gripper is Qt's move handle
    bar->setFloatable(true);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 15));
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    (void)ctrlStyle;  // Qt's tool buttons are flat (raised only under the pointer) already
    AttachWidget(bar);
    if (!AttachToFrame(parent, style, id)) {
        DestroyWindow();
        return false;
    }
    m_dockSide = SideFor(AreaFor(style));
    bar->setAllowedAreas(AreaFor(m_dockSide));  // fixed where it starts until docking is enabled
    window->addToolBar(AreaFor(m_dockSide), bar);
    bar->setVisible((style & WS_VISIBLE) != 0);

    // The floating window shows the bar's buttons; it goes with them.
    QObject::connect(bar, &QObject::destroyed, [this] {
        m_floatWindow.reset();
        m_floating = false;
    });
    // Qt reports here when its own drag lifts the bar off the dock or puts it back.
    QObject::connect(bar, &QToolBar::topLevelChanged, bar, [this, bar](bool floating) {
        if (!floating) {
            RememberDockArea();  // Qt put it at another side
            return;
        }
        // Deferred until control is back in the event loop, so the bar is not re-docked from
        // inside Qt's own change of state. With the bar as context, the call is dropped if the bar
        // dies first.
        QTimer::singleShot(0, bar, [this] { TakeOverQtFloat(); });
    });
    // The release handler is what normally completes a drag: the check queued when the bar left
    // its dock can run while the button is still down, and then does nothing.
    new DockedBarWatcher(  // owned by the bar
        bar, [this] { RememberDockArea(); }, [this, bar] { QTimer::singleShot(0, bar, [this] { TakeOverQtFloat(); }); },
        [this] { OnDockedDoubleClick(); });
    return true;
}

bool CToolBar::LoadToolBar(unsigned resourceId) {
    QToolBar* bar = GetToolBarWidget();
    if (bar == nullptr) return false;
    const talo::res::ToolBar* resource = talo::res::FindToolBar(resourceId);
    if (resource == nullptr) return false;

    // Separators take no picture from the strip: button, separator, button needs two images.
    // Everything is checked and loaded before the clear below, so a failure leaves the present
    // buttons in place.
    int buttons = 0;
    for (const unsigned id : resource->items) buttons += id != talo::res::kToolBarSeparator ? 1 : 0;
    const auto images = LoadToolBarImages(resourceId, resource->buttonWidth, resource->buttonHeight, buttons);
    if (!images) return false;

    bar->clear();
    m_items.clear();
    bar->setIconSize(QSize(resource->buttonWidth, resource->buttonHeight));
    const bool flyBy = (m_dwStyle & CBRS_FLYBY) != 0;
    const bool tooltips = (m_dwStyle & CBRS_TOOLTIPS) != 0;
    std::size_t image = 0;
    for (const unsigned id : resource->items) {
        if (id == talo::res::kToolBarSeparator) {
            m_items.push_back({id, bar->addSeparator()});
            continue;
        }
        // The image index advances for buttons only, which keeps pictures and commands in step
        // across separators.
        QAction* action = bar->addAction(QIcon((*images)[image++]), QString());
        action->setData(id);
        if (tooltips) action->setToolTip(QString::fromStdString(CommandTooltip(id)));
        if (flyBy) action->setStatusTip(QString::fromStdString(CommandPrompt(id)));
        // The frame is captured by value, so the button keeps sending to the frame the bar had
        // when it was loaded.
        CFrameWnd* frame = m_pDockSite;
        QObject::connect(action, &QAction::triggered, bar, [frame, id] { frame->OnCommand(id); });
        m_items.push_back({id, action});
    }
    // A floating window built earlier still has the previous actions and needs the new list.
    if (m_floatWindow) {
        std::vector<QAction*> actions;
        for (const Item& item : m_items) actions.push_back(item.action);
        m_floatWindow->SetActions(actions);
    }
    // Sets the new buttons' states at once instead of leaving them until the next update pass.
    if (m_pDockSite != nullptr) OnUpdateCmdUI(m_pDockSite);
    return true;
}

// The sides are stored even without a frame; with one, they are combined with the frame's at once.
void CToolBar::EnableDocking(unsigned long sides) {
    m_dockingSides = sides & CBRS_ALIGN_ANY;
    if (m_pDockSite != nullptr) ApplyDockingSides(m_pDockSite->GetDockingSides());
}

void CToolBar::ApplyDockingSides(unsigned long frameSides) {
    QToolBar* bar = GetToolBarWidget();
    if (bar == nullptr) return;
    // Only sides both allow count: top and left here with top and bottom in the frame leaves top.
    const Qt::ToolBarAreas areas = AreasFor(m_dockingSides & frameSides);
    // Until both sides agree the bar stays where it was put.
    if (areas != Qt::NoToolBarArea) bar->setAllowedAreas(areas);
}

unsigned CToolBar::GetItemID(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return m_items[static_cast<std::size_t>(index)].id;
}

QAction* CToolBar::GetItemAction(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].action;
}

// The cast relies on CreateEx having attached a QToolBar; before that the result is null.
QToolBar* CToolBar::GetToolBarWidget() const { return static_cast<QToolBar*>(m_widget); }

bool CToolBar::IsVisible() const {
    // The docked bar is hidden while floating, so its visibility would give the wrong answer.
    if (m_floating) return m_floatWindow && !m_floatWindow->isHidden();
    return CControlBar::IsVisible();
}

void CToolBar::ShowBar(bool show) {
    if (m_floating && m_floatWindow) {
        m_floatWindow->setVisible(show);
        return;
    }
    CControlBar::ShowBar(show);
}

bool CToolBar::FloatAt(const QPoint& topLeft) {
    QToolBar* bar = GetToolBarWidget();
    if (bar == nullptr || m_pDockSite == nullptr || m_pDockSite->GetMainWindow() == nullptr) return false;
    // Read before the docked bar is hidden, so that a hidden bar floats hidden and a shown one
    // shown.
    const bool shown = IsVisible();
    if (!m_floating) {
        // These two cover both starting states. For a docked bar the first records its side and
        // the second does nothing; for one that Qt floats the first does nothing and the second
        // docks it at the recorded side. A bar already in our window skips this and is just moved.
        RememberDockArea();
        ParkInDock();
        bar->hide();
    }
    ShowFloating(topLeft, shown);
    return true;
}

bool CToolBar::DockAt(unsigned long side) {
    QToolBar* bar = GetToolBarWidget();
    QMainWindow* window = m_pDockSite != nullptr ? m_pDockSite->GetMainWindow() : nullptr;
    if (bar == nullptr || window == nullptr) return false;
    // Has to come before m_floating is cleared, because IsVisible uses that flag to choose which
    // form to ask.
    const bool shown = IsVisible();
    if (m_floating) {
        m_floating = false;
        if (m_floatWindow) m_floatWindow->hide();  // it keeps its place and size for the next float
    }
    m_dockSide = SideFor(AreaFor(side));
    // The style's alignment bits are replaced, not added to, so it names one side only.
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | m_dockSide;
    window->addToolBar(AreaFor(m_dockSide), bar);
    bar->setVisible(shown);
    return true;
}

void CToolBar::DestroyWindow() {
    m_floatWindow.reset();
    m_floating = false;
    CControlBar::DestroyWindow();
}

FloatingToolWindow& CToolBar::FloatingWindow() {
    // Built on first use and kept while the bar is docked, so later floats reuse it. Building it
    // needs both the frame and the docked widget.
    if (m_floatWindow) return *m_floatWindow;
    const QToolBar* bar = GetToolBarWidget();
    m_floatWindow = std::make_unique<FloatingToolWindow>(m_pDockSite->GetMainWindow(), bar->iconSize());
    m_floatWindow->setWindowTitle(FloatingCaption(*bar, m_pDockSite, GetDlgCtrlID()));
    std::vector<QAction*> actions;
    for (const Item& item : m_items) actions.push_back(item.action);
    m_floatWindow->SetActions(actions);
    m_floatWindow->onMoved = [this](const QPoint& global) { OnFloatingMoved(global); };
    // Docking and closing go through the frame rather than straight to DockAt or ShowBar.
    m_floatWindow->onDoubleClick = [this] {
        if (m_pDockSite != nullptr) m_pDockSite->DockControlBar(this, m_dockSide);
    };
    m_floatWindow->onClose = [this] {
        if (m_pDockSite != nullptr) m_pDockSite->ShowControlBar(this, false);
    };
    return *m_floatWindow;
}

void CToolBar::ShowFloating(const QPoint& topLeft, bool shown) {
    FloatingToolWindow& window = FloatingWindow();
    m_floating = true;
    // Moved before it is shown, so it does not appear at its former place first.
    window.move(topLeft);
    window.setVisible(shown);
}

void CToolBar::ParkInDock() {
    QToolBar* bar = GetToolBarWidget();
    QMainWindow* window = m_pDockSite != nullptr ? m_pDockSite->GetMainWindow() : nullptr;
    if (bar == nullptr || window == nullptr || !bar->isFloating()) return;
    window->addToolBar(AreaFor(m_dockSide), bar);
}

void CToolBar::TakeOverQtFloat() {
    QToolBar* bar = GetToolBarWidget();
    if (bar == nullptr || m_floating || !bar->isFloating()) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) return;  // still being dragged
    // Position and visibility are read first, since parking and hiding the bar change both.
    const QPoint where = bar->mapToGlobal(QPoint(0, 0));
    const bool shown = !bar->isHidden();
    ParkInDock();
    bar->hide();
    // Let go over a docking zone of ours (wider than Qt's), it docks as our window would.
    const unsigned long side = m_pDockSite != nullptr ? m_pDockSite->DockSideAt(QCursor::pos()) & m_dockingSides : 0;
    if (side != 0) {
        // m_floating is still false here, so the docked widget's own visibility is what IsVisible
        // reports; it is restored before the frame docks the bar.
        bar->setVisible(shown);
        m_pDockSite->DockControlBar(this, side);
        return;
    }
    ShowFloating(where, shown);
}

void CToolBar::OnFloatingMoved(const QPoint& global) {
    if (m_pDockSite == nullptr) return;
    // Sides this bar may not dock at are masked out; 0 leaves it floating.
    const unsigned long side = m_pDockSite->DockSideAt(global) & m_dockingSides;
    if (side != 0) m_pDockSite->DockControlBar(this, side);
}

void CToolBar::OnDockedDoubleClick() {
    const QToolBar* bar = GetToolBarWidget();
    if (m_pDockSite == nullptr || bar == nullptr || m_floating || bar->isFloating()) return;
    // A first float opens slightly inside the docked place: a bar at (100, 50) on the screen
    // floats at (124, 74).
    const QPoint where = m_floatWindow ? m_floatWindow->pos() : bar->mapToGlobal(kFirstFloatOffset);
    m_pDockSite->FloatControlBar(this, where);
}

void CToolBar::RememberDockArea() {
    const QToolBar* bar = GetToolBarWidget();
    QMainWindow* window = m_pDockSite != nullptr ? m_pDockSite->GetMainWindow() : nullptr;
    // A bar that Qt floats has no dock side to read, so the last one is kept.
    if (bar == nullptr || window == nullptr || bar->isFloating()) return;
    m_dockSide = SideFor(window->toolBarArea(bar));
    m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | m_dockSide;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target) {
    for (const Item& item : m_items) {
        // Separators have no command, and the QPointer turns null if its action has been deleted.
        if (item.id == talo::res::kToolBarSeparator || item.action.isNull()) continue;
        UpdateActionFromRoute(*target, item.id, *item.action);
    }
}
