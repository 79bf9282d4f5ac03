#pragma once
// CFrameWnd: the main window of a single-document program. It is created from a
// resource id (menu, accelerators, icon, title), builds its client view from a
// creation context, and routes commands: active view (then its document), itself,
// then the application.

#include <memory>
#include <string>

#include "framework/Wnd.h"

class CView;
class CDocument;
class CControlBar;
class QAction;
class QMainWindow;
class QPoint;

class CFrameWnd : public CWnd {
    TALO_DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Builds the window from resource resourceId and runs PreCreateWindow and OnCreate.
    // False when either refuses; the window is then not shown and may be deleted.
    virtual bool LoadFrame(unsigned resourceId, CCreateContext* context);
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    // 0 to go on, -1 to abandon the frame. The base creates the client view.
    virtual int OnCreate(CREATESTRUCT* cs);
    virtual bool OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const;
    // Frame caption: "<document title> - <window title>".
    virtual void OnUpdateFrameTitle();

    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    // The frame's widget, host of menu bar, bars and the view as central widget.
    QMainWindow* GetMainWindow() const;
    // Runs a command along the route if some target there handles it and enables it.
    // Exceptions out of a handler are told to the user in a message box; the program goes on.
    void OnCommand(unsigned id);
    // One update pass: every menu item, button, accelerator and pane asks the route
    // whether its command is handled, enabled and checked.
    void OnIdleUpdateCmdUI();
    // The menu item of a command (the first one), or null.
    QAction* FindMenuAction(unsigned id) const;

    // Control bars register themselves on creation; the View toggles find them by id.
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    CControlBar* GetControlBar(unsigned id) const;
    void ShowControlBar(CControlBar* bar, bool show);
    // Sides (CBRS_ALIGN_* bits) where this frame takes docked bars.
    void EnableDocking(unsigned long sides);
    unsigned long GetDockingSides() const { return m_dockingSides; }
    // Docks the bar at the side its style names (dockBarId 0) or the side given.
    void DockControlBar(CControlBar* bar, unsigned long dockSide = 0);
    // Floats the bar in a window of its own with its top-left corner at this screen point.
    void FloatControlBar(CControlBar* bar, const QPoint& topLeft);
    // The side (a CBRS_ALIGN_* bit) whose docking zone holds this screen point: a strip
    // along that edge inside the frame, between menu bar and status bar. 0 outside every
    // zone and for sides where the frame takes no bars.
    unsigned long DockSideAt(const QPoint& global) const;
    // Shows text in the status bar's message pane; empty brings back the idle text.
    void SetMessageText(const std::string& text);

    // The window is being closed by the user or by the exit command.
    virtual void OnClose();
    // Deletes the window with its menus, bars and view; the view's pointer goes with it.
    void DestroyWindow() override;

    // The framework's own commands: bar toggles and the lock-key panes.
    void OnViewToolBar();
    void OnViewStatusBar();
    void OnUpdateControlBarMenu(CCmdUI* ui);
    void OnUpdateKeyIndicator(CCmdUI* ui);

    TALO_DECLARE_COMMAND_TABLE()

protected:
    unsigned m_nIDResource = 0;
    CView* m_pActiveView = nullptr;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    unsigned long m_dockingSides = 0;
};
