/*
 * Ties a view to its Qt widget, its document and the print commands. A paint event goes from
 * ViewWidget to PaintOn, which prepares the painter and hands OnDraw a surface over it; the
 * default print hook ends in the same OnDraw. Create builds the widget before joining the
 * document, and the destructor leaves the document before deleting the widget. Commands try the
 * view's own tables first, then the document.
 */
#include "framework/View.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QWidget>

#include "framework/Document.h"
#include "framework/FrameWnd.h"
#include "framework/Print.h"
#include "framework/QtSurface.h"

TALO_IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

// A plain view's widget: each paint event paints the exposed area through the view.
class ViewWidget : public QWidget {
public:
    ViewWidget(CView& view, QWidget* parent) : QWidget(parent), m_view(view) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setClipRect(event->rect());
        m_view.PaintOn(painter);
    }

private:
    CView& m_view;
};

}  // namespace

// The print commands are the framework's; derived views list them in their own tables.
TALO_BEGIN_COMMAND_TABLE(CView, CWnd)
TALO_END_COMMAND_TABLE()

CView::CView() = default;

CView::~CView() {
    // Cut first, since DestroyWindow below deletes the widget and its destroyed signal would
    // otherwise delete this object a second time.
    QObject::disconnect(m_deleteWithWindow);
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
    DestroyWindow();
}

// Works only once there is a widget to watch, so after Create, and the view must come from new.
// The connection test keeps a second call from adding a second delete.
void CView::DeleteWithWindow() {
    if (m_widget == nullptr || m_deleteWithWindow) return;
    m_deleteWithWindow = QObject::connect(m_widget, &QObject::destroyed, [this] {
        // Cleared so that the destructor's DestroyWindow does not delete a widget that is already
        // being destroyed.
        m_widget = nullptr;
        delete this;
    });
}

bool CView::PreCreateWindow(CREATESTRUCT& /*cs*/) { return true; }

bool CView::Create(CFrameWnd* parent, CCreateContext* context) {
    CREATESTRUCT cs;
    cs.lpCreateParams = context;
    if (!PreCreateWindow(cs)) return false;
    AttachWidget(CreateViewWidget(parent != nullptr ? parent->GetWidget() : nullptr));
    if (m_widget == nullptr) return false;
    if (context != nullptr && context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
    return true;
}

QWidget* CView::CreateViewWidget(QWidget* parent) { return new ViewWidget(*this, parent); }

void CView::OnInitialUpdate() { OnUpdate(nullptr); }

void CView::OnUpdate(CView* /*sender*/) { Invalidate(true); }

void CView::OnPrepareDC(QPainter& /*painter*/, CPrintInfo* /*info*/) {}

void CView::PaintOn(QPainter& painter, CPrintInfo* info) {
    OnPrepareDC(painter, info);
    CQtSurface surface(painter);
    OnDraw(&surface);
}

bool CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

bool CView::DoPreparePrinting(CPrintInfo* info) {
    // Direct printing and preview ask the user nothing and count as accepted.
    if (info->m_bDirect || info->m_bPreview) return true;
    QPrintDialog dialog(info->m_pPrinter, m_widget);
    return dialog.exec() == QDialog::Accepted;
}

void CView::OnBeginPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CView::OnPrint(CDrawingSurface* dc, CPrintInfo* /*info*/) { OnDraw(dc); }

void CView::OnEndPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CView::OnFilePrint() { AfxPrintView(*this, PrintMode::WithDialog); }

void CView::OnFilePrintDirect() { AfxPrintView(*this, PrintMode::Direct); }

void CView::OnFilePrintPreview() { AfxPrintView(*this, PrintMode::Preview); }

bool CView::OnCmdMsg(unsigned id, CCmdUI* ui) {
    if (CWnd::OnCmdMsg(id, ui)) return true;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, ui);
}
