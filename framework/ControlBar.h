#pragma once
// CControlBar: a bar docked to a frame (toolbar, status bar). It has a window id by
// which the frame finds it, a style of CBRS_* bits, and updates its own items in the
// frame's update pass.

#include <QPoint>

#include "framework/Wnd.h"

class CFrameWnd;

// Window and bar style bits.
inline constexpr unsigned long WS_CHILD = 0x40000000;
inline constexpr unsigned long WS_VISIBLE = 0x10000000;
inline constexpr unsigned long CBRS_GRIPPER = 0x00400000;
inline constexpr unsigned long CBRS_ALIGN_LEFT = 0x1000;
inline constexpr unsigned long CBRS_ALIGN_TOP = 0x2000;
inline constexpr unsigned long CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr unsigned long CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr unsigned long CBRS_ALIGN_ANY = 0xF000;
inline constexpr unsigned long CBRS_BORDER_TOP = 0x0200;
inline constexpr unsigned long CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr unsigned long CBRS_FLYBY = 0x0020;
inline constexpr unsigned long CBRS_TOOLTIPS = 0x0010;
inline constexpr unsigned long CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr unsigned long CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr unsigned long CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr unsigned long TBSTYLE_FLAT = 0x0800;

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class CControlBar : public CWnd {
    TALO_DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    unsigned GetDlgCtrlID() const { return m_nID; }
    unsigned long GetBarStyle() const { return m_dwStyle; }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    // Shown, docked or floating (hidden bars keep their place for when they come back).
    virtual bool IsVisible() const;
    // Hides or shows the bar in whichever form it has now.
    virtual void ShowBar(bool show);
    virtual bool IsFloating() const { return false; }
    // Bars that float and dock: the frame's FloatControlBar and DockControlBar land here.
    // side is one CBRS_ALIGN_* bit. False when the bar does neither.
    virtual bool FloatAt(const QPoint& /*topLeft*/) { return false; }
    virtual bool DockAt(unsigned long /*side*/) { return false; }

    // Sets enabled/checked states of the bar's items from the frame's route.
    virtual void OnUpdateCmdUI(CFrameWnd* target) = 0;
    // The frame's docking sides changed or the bar was docked; bars that dock adapt.
    virtual void ApplyDockingSides(unsigned long /*frameSides*/) {}

    void DestroyWindow() override;

protected:
    // Registers with the frame; called by the derived Create once its widget exists.
    bool AttachToFrame(CWnd* parent, unsigned long style, unsigned id);

    unsigned m_nID = 0;
    unsigned long m_dwStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
};
