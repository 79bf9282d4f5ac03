#pragma once
// CView: a window showing a document; it paints through OnDraw and takes commands
// before its document does.

#include "framework/Wnd.h"

class CDocument;
class CDrawingSurface;
class CPrintInfo;
class CFrameWnd;

class CView : public CWnd {
    TALO_DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    // Creates the view's widget as a child of the frame's client area.
    virtual bool Create(CFrameWnd* parent, CCreateContext* context);
    virtual bool PreCreateWindow(CREATESTRUCT& cs);

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* document) { m_pDocument = document; }

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender);
    virtual void OnDraw(CDrawingSurface* dc) = 0;

    // Printing hooks.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDrawingSurface* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDrawingSurface* dc, CPrintInfo* info);

    // The view first, then its document.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    TALO_DECLARE_COMMAND_TABLE()

protected:
    CDocument* m_pDocument = nullptr;
};
