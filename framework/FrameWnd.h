#pragma once
// CFrameWnd: the main window of a single-document program. It is created from a
// resource id (menu, accelerators, icon, title), builds its client view from a
// creation context, and routes commands: active view (then its document), itself,
// then the application.

#include "framework/Wnd.h"

class CView;
class CDocument;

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

    TALO_DECLARE_COMMAND_TABLE()

protected:
    unsigned m_nIDResource = 0;
    CView* m_pActiveView = nullptr;
};
