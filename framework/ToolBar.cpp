#include "framework/ToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include "framework/CommandStrings.h"
#include "framework/CommandUi.h"
#include "framework/FrameWnd.h"
#include "framework/ToolBarImages.h"
#include "res/ResourceTables.h"

TALO_IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

Qt::ToolBarAreas AreasFor(unsigned long sides) {
    Qt::ToolBarAreas areas;
    if (sides & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
    if (sides & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
    if (sides & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
    if (sides & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
    return areas;
}

}  // namespace

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

bool CToolBar::CreateEx(CWnd* parent, unsigned long ctrlStyle, unsigned long style, const CRect& /*borders*/,
                        unsigned id) {
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (frame == nullptr || frame->GetMainWindow() == nullptr) return false;
    QMainWindow* window = frame->GetMainWindow();

    auto* bar = new QToolBar(window);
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
    const Qt::ToolBarArea start = (style & CBRS_ALIGN_BOTTOM)  ? Qt::BottomToolBarArea
                                  : (style & CBRS_ALIGN_LEFT)  ? Qt::LeftToolBarArea
                                  : (style & CBRS_ALIGN_RIGHT) ? Qt::RightToolBarArea
                                                               : Qt::TopToolBarArea;
    bar->setAllowedAreas(start);  // fixed where it starts until docking is enabled
    window->addToolBar(start, bar);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CToolBar::LoadToolBar(unsigned resourceId) {
    QToolBar* bar = GetToolBarWidget();
    if (bar == nullptr) return false;
    const talo::res::ToolBar* resource = talo::res::FindToolBar(resourceId);
    if (resource == nullptr) return false;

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
        QAction* action = bar->addAction(QIcon((*images)[image++]), QString());
        action->setData(id);
        if (tooltips) action->setToolTip(QString::fromStdString(CommandTooltip(id)));
        if (flyBy) action->setStatusTip(QString::fromStdString(CommandPrompt(id)));
        CFrameWnd* frame = m_pDockSite;
        QObject::connect(action, &QAction::triggered, bar, [frame, id] { frame->OnCommand(id); });
        m_items.push_back({id, action});
    }
    if (m_pDockSite != nullptr) OnUpdateCmdUI(m_pDockSite);
    return true;
}

void CToolBar::EnableDocking(unsigned long sides) {
    m_dockingSides = sides & CBRS_ALIGN_ANY;
    if (m_pDockSite != nullptr) ApplyDockingSides(m_pDockSite->GetDockingSides());
}

void CToolBar::ApplyDockingSides(unsigned long frameSides) {
    QToolBar* bar = GetToolBarWidget();
    if (bar == nullptr) return;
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

QToolBar* CToolBar::GetToolBarWidget() const { return static_cast<QToolBar*>(m_widget); }

void CToolBar::OnUpdateCmdUI(CFrameWnd* target) {
    for (const Item& item : m_items) {
        if (item.id == talo::res::kToolBarSeparator || item.action.isNull()) continue;
        UpdateActionFromRoute(*target, item.id, *item.action);
    }
}
