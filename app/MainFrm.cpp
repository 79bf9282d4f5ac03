#include "app/MainFrm.h"

#include <iterator>

#include "app/BmpDecoder.h"
#include "framework/ToolBarImages.h"
#include "framework/core/Trace.h"
#include "framework/core/StandardIds.h"
#include "res/Resource.h"

TALO_IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

// Window creation is the frame's one message; it arrives as OnCreate.
TALO_BEGIN_COMMAND_TABLE(CMainFrame, CFrameWnd)
TALO_END_COMMAND_TABLE()

namespace {

// The status bar's panes: message pane, then the three lock keys.
constexpr unsigned kIndicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

constexpr unsigned long kToolBarStyle = 0x50402834;  // child, visible, gripper, top, border, fly-by, tips, sizable
constexpr unsigned long kStatusBarStyle = 0x50008200;  // child, visible, bottom, border

CMainFrame::BarFailure g_injectedFailure = CMainFrame::BarFailure::None;

bool Injected(CMainFrame::BarFailure step) { return g_injectedFailure == step; }

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

void CMainFrame::InjectBarFailure(BarFailure failure) { g_injectedFailure = failure; }

void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }

void CMainFrame::Dump(std::ostream& out) const { CFrameWnd::Dump(out); }

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return CFrameWnd::PreCreateWindow(cs); }

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;

    // The strip is read by our own BMP reader, which the framework does not link.
    SetToolBarBitmapDecoder(DecodeBmp);

    const bool toolBarBuilt = !Injected(BarFailure::ToolBarCreate) &&
                              m_toolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect{}, AFX_IDW_TOOLBAR) &&
                              !Injected(BarFailure::ToolBarLoad) && m_toolBar.LoadToolBar(IDR_MAINFRAME);
    if (!toolBarBuilt) {
        TaloTrace("%s", "Failed to create toolbar\n");
        return -1;
    }

    const bool statusBarBuilt = !Injected(BarFailure::StatusBarCreate) &&
                                m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) &&
                                !Injected(BarFailure::StatusBarIndicators) &&
                                m_statusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)));
    if (!statusBarBuilt) {
        TaloTrace("%s", "Failed to create status bar\n");
        return -1;
    }

    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
}
