#include "app/MainFrm.h"

#include <iterator>

#include "app/BmpDecoder.h"
#include "framework/StandardIds.h"
#include "framework/ToolBarImages.h"
#include "platform/Trace.h"
#include "res/Resource.h"

TALO_IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

// Window creation is the frame's one message; it arrives as OnCreate.
TALO_BEGIN_COMMAND_TABLE(CMainFrame, CFrameWnd)
TALO_END_COMMAND_TABLE()

namespace {

// The status bar's panes: message pane, the pixel under the pointer, the picture's
// facts and the zoom, then the three lock keys.
constexpr unsigned kIndicators[] = {
    ID_SEPARATOR,      ID_INDICATOR_PIXEL, ID_INDICATOR_PICTURE, ID_INDICATOR_ZOOM,
    ID_INDICATOR_CAPS, ID_INDICATOR_NUM,   ID_INDICATOR_SCRL,
};

constexpr unsigned long kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr unsigned long kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;
// The bars keep these exact style words; the names must add up to them.
static_assert(kToolBarStyle == 0x50402834);
static_assert(kStatusBarStyle == 0x50008200);

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }

void CMainFrame::Dump(std::ostream& out) const { CFrameWnd::Dump(out); }

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;

    // The strip is read by our own BMP reader, which the framework does not link.
    SetToolBarBitmapDecoder(DecodeBmp);

    if (!CreateToolBarWindow() || !LoadToolBarButtons()) {
        TaloTrace("%s", "Failed to create toolbar\n");
        return -1;
    }

    if (!CreateStatusBarWindow() || !SetStatusBarPanes()) {
        TaloTrace("%s", "Failed to create status bar\n");
        return -1;
    }

    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}

bool CMainFrame::CreateToolBarWindow() {
    return m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect{}, AFX_IDW_TOOLBAR);
}

bool CMainFrame::LoadToolBarButtons() { return m_toolBar.LoadToolBar(IDR_MAINFRAME); }

bool CMainFrame::CreateStatusBarWindow() { return m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR); }

bool CMainFrame::SetStatusBarPanes() {
    return m_statusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)));
}
