/*
 * Draws and drives a frameless tool window that shows a toolbar's actions as wrapped rows of
 * buttons. SetActions turns the actions into buttons in the FlowLayout, and SizeForWidth and
 * SizeForHeight ask that layout which sizes fit, so a resize snaps to whole buttons. A left press
 * records the pointer, the geometry and the edges hit; moves work from that record until the
 * release ends the drag. The owner hears of moves, double clicks and closing through three
 * callbacks, each of which may be left empty.
 */
#include "framework/FloatingToolWindow.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWindow>
#include <qdrawutil.h>

#include "framework/FlowLayout.h"

namespace {

constexpr int kBorder = 3;          // the raised frame around the window
// Two pixels wider than the drawn frame: x = 4 still grips the left edge, x = 5 is already inside.
constexpr int kGrip = kBorder + 2;  // how near an edge a press resizes
constexpr int kGroupGap = 6;        // a separator between two groups of buttons

// The close box's cross, in the caption's text colour so that it shows on the caption.
QIcon CloseGlyph(int side, const QColor& colour) {
    QPixmap glyph(side, side);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    const qreal inset = side / 4.0;
    painter.drawLine(QPointF(inset, inset), QPointF(side - inset, side - inset));
    painter.drawLine(QPointF(side - inset, inset), QPointF(inset, side - inset));
    return QIcon(glyph);
}

// The resize cursor for the border or corner under the pointer.
Qt::CursorShape CursorFor(Qt::Edges edges) {
    // Expects at least one edge. With none it would answer SizeVerCursor, so mouseMoveEvent deals
    // with the empty case before calling.
    const bool sideways = (edges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
    const bool upDown = (edges & (Qt::TopEdge | Qt::BottomEdge)) != 0;
    if (!sideways) return Qt::SizeVerCursor;
    if (!upDown) return Qt::SizeHorCursor;
    const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
}

}  // namespace

// The frame is not the Qt parent, so it does not delete this window; m_frame is a QPointer that
// turns null if the frame goes first.
FloatingToolWindow::FloatingToolWindow(QWidget* frame, QSize iconSize)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), m_frame(frame), m_iconSize(iconSize) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);                  // the resize cursors follow the pointer along the border
    auto* flow = new FlowLayout(kGroupGap);  // owned by this widget from setLayout on
    // The top margin reserves the caption and one pixel below it, so the layout's size hints are
    // already sizes of the whole window.
    flow->setContentsMargins(kBorder, kBorder + CaptionHeight() + 1, kBorder, kBorder);
    // The window sizes itself to an arrangement of the buttons; Qt is not to.
    flow->setSizeConstraint(QLayout::SetNoConstraint);
    setLayout(flow);
    m_flow = flow;

    m_close = new QToolButton(this);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setIcon(CloseGlyph(CaptionHeight() - 2, palette().color(QPalette::HighlightedText)));
    QObject::connect(m_close, &QToolButton::clicked, this, [this] { close(); });
}

FloatingToolWindow::~FloatingToolWindow() = default;

void FloatingToolWindow::SetActions(const std::vector<QAction*>& actions) {
    // deleteLater keeps a button alive until control returns to the event loop, so a click on that
    // button may itself lead here. A null pointer is a button already destroyed elsewhere.
    for (const QPointer<QToolButton>& button : m_buttons) {
        if (!button.isNull()) button->deleteLater();
    }
    m_buttons.clear();
    while (m_flow->count() > 0) {
        // takeAt hands over ownership, so the unique_ptr frees the layout item; the button it
        // wrapped is deleted separately above.
        const std::unique_ptr<QLayoutItem> gone(m_flow->takeAt(0));
    }

    for (QAction* action : actions) {
        if (action == nullptr) continue;
        if (action->isSeparator()) {
            m_flow->AddGap();
            continue;
        }
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);  // flat, raised only under the pointer, as on the docked bar
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(m_iconSize);
        m_flow->addWidget(button);
        m_buttons.emplace_back(button);
    }
    resize(SizeForWidth(m_flow->sizeHint().width()));
}

QToolButton* FloatingToolWindow::ButtonFor(const QAction* action) const {
    for (const QPointer<QToolButton>& button : m_buttons) {
        if (!button.isNull() && button->defaultAction() == action) return button;
    }
    return nullptr;
}

int FloatingToolWindow::RowCount() const { return m_flow->RowCount(width()); }

QSize FloatingToolWindow::SizeForWidth(int width) const {
    // The caption keeps room for its close box even without buttons.
    const int least = std::max(m_flow->minimumSize().width(), 2 * kBorder + 2 * CaptionHeight());
    // UsedWidth shrinks the request to the widest row it produces. Laying out again at that width
    // keeps the same rows, so the height taken from it matches.
    const int used = std::max(m_flow->UsedWidth(std::max(width, least)), least);
    return {used, m_flow->heightForWidth(used)};
}

QSize FloatingToolWindow::SizeForHeight(int height) const {
    // The narrowest arrangement that is no taller than asked.
    const int oneRow = m_flow->sizeHint().width();
    // Tries widths pixel by pixel from the widest button upwards. A height too small for even one
    // row runs through the loop and ends with the single row.
    for (int width = m_flow->minimumSize().width(); width < oneRow; ++width) {
        if (m_flow->heightForWidth(width) <= height) return SizeForWidth(width);
    }
    return SizeForWidth(oneRow);
}

int FloatingToolWindow::CaptionHeight() const { return fontMetrics().height() + 2; }

QRect FloatingToolWindow::CaptionRect() const { return {kBorder, kBorder, width() - 2 * kBorder, CaptionHeight()}; }

// A point near a corner gets two edges, one in the middle none. The last pixel is at width() - 1,
// so in a window 100 wide x from 95 on grips the right edge.
Qt::Edges FloatingToolWindow::EdgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (pos.x() < kGrip) edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kGrip) edges |= Qt::RightEdge;
    if (pos.y() < kGrip) edges |= Qt::TopEdge;
    if (pos.y() >= height() - kGrip) edges |= Qt::BottomEdge;
    return edges;
}

void FloatingToolWindow::ResizeTo(const QPoint& global) {
    // Measured from the press and not from the last move, so that snapping to a size does not add
    // up to a drift between window and pointer.
    const QPoint delta = global - m_pressGlobal;
    QRect wanted = m_pressGeometry;
    if (m_edges & Qt::LeftEdge) wanted.setLeft(wanted.left() + delta.x());
    if (m_edges & Qt::RightEdge) wanted.setRight(wanted.right() + delta.x());
    if (m_edges & Qt::TopEdge) wanted.setTop(wanted.top() + delta.y());
    if (m_edges & Qt::BottomEdge) wanted.setBottom(wanted.bottom() + delta.y());
    const bool sideways = (m_edges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
    // A corner drag follows the width alone, since the width already decides the rows and with
    // them the height.
    const QSize size = sideways ? SizeForWidth(wanted.width()) : SizeForHeight(wanted.height());
    // The edge opposite the one dragged stays put.
    const int x = (m_edges & Qt::LeftEdge) ? m_pressGeometry.right() + 1 - size.width() : m_pressGeometry.left();
    // bottom() is top + height - 1, hence the + 1. Pressed at top 50 with height 40, the bottom is
    // 89; a new height of 30 gives y = 60 and the bottom stays 89.
    const int y = (m_edges & Qt::TopEdge) ? m_pressGeometry.bottom() + 1 - size.height() : m_pressGeometry.top();
    setGeometry(QRect(QPoint(x, y), size));
}

bool FloatingToolWindow::event(QEvent* event) {
    // A prompt stops at the window it starts in; ours belong to the frame's status bar.
    if (event->type() == QEvent::StatusTip && !m_frame.isNull()) {
        QCoreApplication::sendEvent(m_frame, event);
        return true;
    }
    return QWidget::event(event);
}

void FloatingToolWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QBrush face = palette().brush(QPalette::Window);
    qDrawWinPanel(&painter, rect(), palette(), false, &face);
    const QRect caption = CaptionRect();
    painter.fillRect(caption, palette().color(QPalette::Highlight));
    const QRect text = caption.adjusted(3, 0, -caption.height(), 0);
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(windowTitle(), Qt::ElideRight, text.width()));
}

void FloatingToolWindow::resizeEvent(QResizeEvent* event) {
    const QRect caption = CaptionRect();
    const int side = caption.height() - 2;
    // right() is the last pixel inside the caption, so one pixel stays free to the right of the
    // box, as above and below it.
    m_close->setGeometry(caption.right() - side, caption.top() + 1, side, side);
    QWidget::resizeEvent(event);
}

void FloatingToolWindow::showEvent(QShowEvent* event) {
    // Kept above the frame, as a tool window of it.
    if (!m_frame.isNull() && m_frame->windowHandle() != nullptr && windowHandle() != nullptr) {
        windowHandle()->setTransientParent(m_frame->windowHandle());
    }
    QWidget::showEvent(event);
}

void FloatingToolWindow::closeEvent(QCloseEvent* event) {
    if (onClose) onClose();
    event->accept();
}

void FloatingToolWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_edges = EdgesAt(event->position().toPoint());
    m_drag = m_edges ? Drag::Resize : Drag::Move;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
}

void FloatingToolWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    switch (m_drag) {
        case Drag::Move: move(m_pressGeometry.topLeft() + (global - m_pressGlobal)); return;
        case Drag::Resize: ResizeTo(global); return;
        case Drag::None: break;
    }
    // Reached with no button held thanks to mouse tracking; during a drag the returns above leave
    // the cursor as it is.
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (edges == Qt::Edges()) {
        unsetCursor();
        return;
    }
    setCursor(CursorFor(edges));
}

void FloatingToolWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The drag ends before the callback, so onMoved may rearrange or hide this window with no drag
    // still running. A release at the very point of the press is not reported.
    const Drag drag = std::exchange(m_drag, Drag::None);
    const QPoint global = event->globalPosition().toPoint();
    if (drag == Drag::Move && global != m_pressGlobal && onMoved) onMoved(global);
}

// QWidget's own handler would pass the second press on to mousePressEvent. It is not called, so no
// move starts and the release that follows finds Drag::None.
void FloatingToolWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_drag = Drag::None;
    if (event->button() != Qt::LeftButton || EdgesAt(event->position().toPoint())) return;
    if (onDoubleClick) onDoubleClick();
}
