/*
 * Joins a Qt scroll area to a CScrollView, so that a view larger than its window can be moved
 * under it. The two scroll bars hold the scroll position itself: painting, pointer reports and
 * GetScrollPosition read it from them. SetScrollSizes and window resizes both end in UpdateBars,
 * which turns the extent and the window's size into bar ranges. Sizes set before there is a window
 * are kept in the members and reach the bars with a later resize event. Input goes the other way,
 * from the widget's event handlers to the view's virtual hooks, whose defaults do nothing.
 */
#include "framework/ScrollView.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>

TALO_IMPLEMENT_DYNAMIC(CScrollView, CView)

TALO_BEGIN_COMMAND_TABLE(CScrollView, CView)
TALO_END_COMMAND_TABLE()

// The scroll view's window: the viewport shows the view; Qt moves the pixels that
// stay visible on scrolling, so only the uncovered strip is painted again.
class ScrollViewWidget : public QAbstractScrollArea {
public:
    ScrollViewWidget(CScrollView& view, QWidget* parent) : QAbstractScrollArea(parent), m_view(view) {
        // The viewport paints its own background: were it opaque to Qt, a repaint
        // request for the whole window (CWnd::Invalidate) would pass it by.
        viewport()->setAutoFillBackground(false);
        viewport()->setBackgroundRole(QPalette::Base);
        // Without tracking, Qt reports moves only while a button is held down.
        viewport()->setMouseTracking(true);
        viewport()->setAcceptDrops(true);
        setFrameShape(QFrame::NoFrame);
        setAcceptDrops(true);
    }

    // The local files a drag carries, as byte paths; empty when it carries none.
    static std::vector<std::string> LocalFiles(const QMimeData* data) {
        std::vector<std::string> paths;
        if (data == nullptr || !data->hasUrls()) return paths;
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
        }
        return paths;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        // Clip and fill come before PaintOn, while the painter is still in window coordinates;
        // OnPrepareDC shifts the origin later.
        painter.setClipRect(event->rect());
        painter.fillRect(event->rect(), viewport()->palette().brush(QPalette::Base));
        m_view.PaintOn(painter);
    }

    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        m_view.UpdateBars();
    }

    // The bars already hold their new values here, so Moved reports the point that has come under
    // the pointer.
    void scrollContentsBy(int dx, int dy) override {
        viewport()->scroll(dx, dy);
        // What lies under a still pointer changes too.
        const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
        if (viewport()->rect().contains(at)) Moved(at);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        Moved(event->position().toPoint());
        QAbstractScrollArea::mouseMoveEvent(event);
    }

    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::Leave) m_view.OnPointerMoved(std::nullopt);
        return QAbstractScrollArea::viewportEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QAbstractScrollArea::wheelEvent(event);
            return;
        }
        // One notch is 120; smooth wheels send parts of one, which add up.
        m_wheel += event->angleDelta().y();
        // Division rounds toward zero and the rest is carried over: three deltas of 50 give 0, 0,
        // then 1 step with 30 left; -150 gives -1 step with -30 left.
        const int steps = m_wheel / 120;
        m_wheel -= steps * 120;
        const QPoint at = event->position().toPoint();
        if (steps != 0) m_view.OnWheelZoom(steps, {at.x(), at.y()});
        event->accept();
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
    }

    void dropEvent(QDropEvent* event) override {
        const std::vector<std::string> paths = LocalFiles(event->mimeData());
        // While dragging, any local file is welcome; the view is first asked here and can still
        // refuse.
        if (!paths.empty() && m_view.OnDropFiles(paths)) event->acceptProposedAction();
    }

    // Home and End, with or without Ctrl, go to the start and the end of the extent.
    void keyPressEvent(QKeyEvent* event) override {
        // The keypad flag is masked out so that Home and End there work too. With Shift or Alt the
        // key goes to the base class.
        const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier);
        if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && others == Qt::NoModifier) {
            const bool end = event->key() == Qt::Key_End;
            for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
                bar->setValue(end ? bar->maximum() : bar->minimum());
            }
            event->accept();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }

private:
    void Moved(QPoint at) {
        const CPoint scroll = m_view.GetScrollPosition();
        // With the bars at (300, 400), window point (10, 20) is reported as (310, 420). The point
        // is not limited to the extent.
        m_view.OnPointerMoved(CPoint{at.x() + scroll.x, at.y() + scroll.y});
    }

    CScrollView& m_view;
    int m_wheel = 0;
};

CScrollView::CScrollView() = default;

// The widget holds a reference to this view, so the window goes while the view's members still
// exist.
CScrollView::~CScrollView() { DestroyWindow(); }

QWidget* CScrollView::CreateViewWidget(QWidget* parent) { return new ScrollViewWidget(*this, parent); }

void CScrollView::OnPointerMoved(std::optional<CPoint> /*viewPoint*/) {}

void CScrollView::OnWheelZoom(int /*steps*/, CPoint /*windowPoint*/) {}

bool CScrollView::OnDropFiles(const std::vector<std::string>& /*paths*/) { return false; }

// The cast is unchecked, so an override of CreateViewWidget must also return a
// QAbstractScrollArea. Null means no window, which callers test for.
QAbstractScrollArea* CScrollView::ScrollArea() const { return static_cast<QAbstractScrollArea*>(m_widget); }

void CScrollView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line) {
    m_nMapMode = mapMode;
    m_totalLog = {std::max(total.cx, 0), std::max(total.cy, 0)};
    m_pageLog = page;
    // An extent of 2000 with default steps gives a page of 200 and a line of 20. An extent of 50
    // gives 5 and 0; UpdateBars raises the 0 to 1.
    if (m_pageLog.cx == 0) m_pageLog.cx = m_totalLog.cx / 10;
    if (m_pageLog.cy == 0) m_pageLog.cy = m_totalLog.cy / 10;
    m_lineLog = line;
    if (m_lineLog.cx == 0) m_lineLog.cx = m_pageLog.cx / 10;
    if (m_lineLog.cy == 0) m_lineLog.cy = m_pageLog.cy / 10;
    UpdateBars();
    Invalidate(true);
}

void CScrollView::UpdateBars() {
    QAbstractScrollArea* area = ScrollArea();
    if (area == nullptr) return;
    // This is the viewport's size as if no bar were shown, so the result does not depend on which
    // bars are visible now, and a bar that appears cannot set off endless resizing.
    const QSize visible = area->maximumViewportSize();
    const bool needH = m_totalLog.cx > visible.width();
    const bool needV = m_totalLog.cy > visible.height();
    // A bar that appears takes room from the other direction.
    const int width = visible.width() - (needV ? area->verticalScrollBar()->sizeHint().width() : 0);
    const int height = visible.height() - (needH ? area->horizontalScrollBar()->sizeHint().height() : 0);

    QScrollBar* h = area->horizontalScrollBar();
    // For an extent of 1000 by 500 in an 800 by 600 window, the horizontal range is 0 to 200 and
    // the vertical one 0 to 0, which hides that bar.
    h->setRange(0, std::max(0, m_totalLog.cx - width));
    h->setPageStep(std::max(1, std::min(m_pageLog.cx, width)));
    h->setSingleStep(std::max(1, m_lineLog.cx));
    QScrollBar* v = area->verticalScrollBar();
    v->setRange(0, std::max(0, m_totalLog.cy - height));
    v->setPageStep(std::max(1, std::min(m_pageLog.cy, height)));
    v->setSingleStep(std::max(1, m_lineLog.cy));
}

CPoint CScrollView::GetScrollPosition() const {
    const QAbstractScrollArea* area = ScrollArea();
    if (area == nullptr) return {};
    return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

void CScrollView::ScrollToPosition(CPoint position) {
    QAbstractScrollArea* area = ScrollArea();
    if (area == nullptr) return;
    // The bars clamp the values to their ranges, so a new extent must be set before scrolling into
    // it.
    area->horizontalScrollBar()->setValue(position.x);
    area->verticalScrollBar()->setValue(position.y);
}

void CScrollView::OnPrepareDC(QPainter& painter, CPrintInfo* info) {
    CView::OnPrepareDC(painter, info);
    // A non-null info means printing, where pages start at the origin whatever the window shows.
    if (info != nullptr) return;
    const CPoint origin = GetScrollPosition();
    painter.translate(-origin.x, -origin.y);
}
