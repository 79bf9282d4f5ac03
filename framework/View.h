#pragma once
// CView: a window showing a document; it paints through OnDraw and takes commands
// before its document does. Screen, printer pages and print preview all paint
// through OnPrepareDC and OnDraw on a CQtSurface.

#include <QMetaObject>

#include "framework/Wnd.h"

class CDocument;
class CDrawingSurface;
class CPrintInfo;
class CFrameWnd;
class QPainter;

class CView : public CWnd {
    TALO_DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    // Creates the view's widget as a child of the frame's client area and joins the
    // context's document.
    virtual bool Create(CFrameWnd* parent, CCreateContext* context);
    virtual bool PreCreateWindow(CREATESTRUCT& cs);

    // From now on the view object is deleted with its window, as the frame's client is.
    void DeleteWithWindow();

    CDocument* GetDocument() const { return m_pDocument; }
    void SetDocument(CDocument* document) { m_pDocument = document; }

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender);
    virtual void OnDraw(CDrawingSurface* dc) = 0;

    // Sets the painter up for one paint: origin, scroll position. info is null on screen.
    virtual void OnPrepareDC(QPainter& painter, CPrintInfo* info = nullptr);
    // Paints onto painter as the screen shows the view (OnPrepareDC, then OnDraw).
    void PaintOn(QPainter& painter, CPrintInfo* info = nullptr);

    // Printing hooks.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDrawingSurface* dc, CPrintInfo* info);
    virtual void OnPrint(CDrawingSurface* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDrawingSurface* dc, CPrintInfo* info);
    // The default preparation: the print dialog, unless printing directly or previewing.
    bool DoPreparePrinting(CPrintInfo* info);

    // The framework's print commands, for the tables of derived views.
    void OnFilePrint();
    void OnFilePrintDirect();
    void OnFilePrintPreview();

    // The view first, then its document.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;

    TALO_DECLARE_COMMAND_TABLE()

protected:
    // Builds the widget that shows the view; CView's paints its whole area through PaintOn.
    virtual QWidget* CreateViewWidget(QWidget* parent);

    CDocument* m_pDocument = nullptr;

private:
    QMetaObject::Connection m_deleteWithWindow;
};
