/*
 * Ties a bar to its frame: attaching records the frame and registers the bar there, and destroying
 * undoes both before the window itself goes.
 */
#include "framework/ControlBar.h"

#include <QWidget>

#include "framework/FrameWnd.h"

TALO_IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() { DestroyWindow(); }

bool CControlBar::AttachToFrame(CWnd* parent, unsigned long style, unsigned id) {
    auto* frame = dynamic_cast<CFrameWnd*>(parent);
    if (frame == nullptr || frame->GetWidget() == nullptr) return false;
    m_pDockSite = frame;
    m_dwStyle = style;
    m_nID = id;
    frame->AddControlBar(this);
    return true;
}

void CControlBar::DestroyWindow() {
    if (m_pDockSite != nullptr) m_pDockSite->RemoveControlBar(this);
    // Cleared so that a second call, such as the destructor's, does not unregister again.
    m_pDockSite = nullptr;
    CWnd::DestroyWindow();
}

// isHidden looks at the bar's own state, so a bar in a frame not yet shown counts as visible.
bool CControlBar::IsVisible() const { return m_widget != nullptr && !m_widget->isHidden(); }

void CControlBar::ShowBar(bool show) {
    // Qt keeps a hidden bar's dock side and place, so it comes back where it was.
    if (m_widget != nullptr) m_widget->setVisible(show);
}
