#pragma once
// FloatingToolWindow: the small window a floating toolbar lives in. It has a caption
// with a close box and a raised border by which the user resizes it; the bar's
// buttons sit in a FlowLayout that re-flows them to the window's width. The buttons
// carry the toolbar's own actions, so that enabling, tooltips and fly-by prompts are
// those of the docked bar; prompts go to the frame's status bar.
//
// Sizes snap to an arrangement of the buttons: dragging a side edge picks the rows
// for that width, dragging the top or bottom edge the columns for that height, and
// the window always takes just the space its buttons need.

#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

class FlowLayout;
class QAction;
class QToolButton;

class FloatingToolWindow : public QWidget {
public:
    // frame: the window this one stays above and sends prompts to.
    FloatingToolWindow(QWidget* frame, QSize iconSize);
    ~FloatingToolWindow() override;

    // One button per action, in order; separators become gaps between groups.
    void SetActions(const std::vector<QAction*>& actions);
    QToolButton* ButtonFor(const QAction* action) const;
    // Rows the buttons take at the window's present width.
    int RowCount() const;

    // The window size that fits the buttons at about this width, or this height.
    QSize SizeForWidth(int width) const;
    QSize SizeForHeight(int height) const;
    // The caption strip, in the window's coordinates.
    QRect CaptionRect() const;

    // The user let go of the window after moving it, the pointer at this screen point.
    std::function<void(const QPoint& global)> onMoved;
    // A double click on the caption or between the buttons.
    std::function<void()> onDoubleClick;
    // The close box or the window manager's close.
    std::function<void()> onClose;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    int CaptionHeight() const;
    Qt::Edges EdgesAt(const QPoint& pos) const;
    void ResizeTo(const QPoint& global);

    QPointer<QWidget> m_frame;
    QSize m_iconSize;
    FlowLayout* m_flow = nullptr;    // owned by this widget as its layout
    QToolButton* m_close = nullptr;  // a child
    std::vector<QPointer<QToolButton>> m_buttons;

    Drag m_drag = Drag::None;
    Qt::Edges m_edges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};
