#pragma once
// CMainFrame: the program's main window. On creation it lets the framework build the
// view as its client, then builds a dockable toolbar and a status bar with the
// message pane and the three lock-key panes. It has no commands of its own.

#include "framework/FrameWnd.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

class CMainFrame : public CFrameWnd {
    TALO_DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    void AssertValid() const override;
    void Dump(std::ostream& out) const override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;

    const CStatusBar& GetStatusBar() const { return m_statusBar; }
    CStatusBar& GetStatusBar() { return m_statusBar; }
    const CToolBar& GetToolBar() const { return m_toolBar; }

    TALO_DECLARE_COMMAND_TABLE()

protected:
    // The steps of building the bars, in this order; the first that fails abandons
    // the frame with a trace line.
    virtual bool CreateToolBarWindow();
    virtual bool LoadToolBarButtons();
    virtual bool CreateStatusBarWindow();
    virtual bool SetStatusBarPanes();

    CStatusBar m_statusBar;
    CToolBar m_toolBar;
};
