#pragma once
// CScrollView: a view with a total scrollable extent in logical units. With the
// text mapping mode one unit is one pixel and y grows downward. The view paints in
// logical coordinates; the scroll position is applied before OnDraw, and only the
// exposed part of the window is repainted, also when scrolling. Home and End (also
// with Ctrl) scroll to the top-left and the bottom-right of the extent. The pointer's
// moves, Ctrl with the wheel and files dropped on the window reach the view through
// the hooks below.

#include <optional>
#include <string>
#include <vector>

#include "framework/View.h"

inline constexpr int MM_TEXT = 1;

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

// Page and line steps left to the view: a tenth of the extent, and a tenth of that.
inline constexpr CSize sizeDefault = {0, 0};

class QAbstractScrollArea;

class CScrollView : public CView {
    TALO_DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    void SetScrollSizes(int mapMode, CSize total, CSize page = sizeDefault, CSize line = sizeDefault);
    int GetMapMode() const { return m_nMapMode; }
    CSize GetTotalSize() const { return m_totalLog; }
    CSize GetPageSize() const { return m_pageLog; }
    CSize GetLineSize() const { return m_lineLog; }

    CPoint GetScrollPosition() const;
    void ScrollToPosition(CPoint position);

    // Screen paints start at the scroll position; printed pages at the origin.
    void OnPrepareDC(QPainter& painter, CPrintInfo* info = nullptr) override;

    TALO_DECLARE_COMMAND_TABLE()

protected:
    // The view point under the pointer (logical, scroll position included), none once
    // the pointer has left the window.
    virtual void OnPointerMoved(std::optional<CPoint> viewPoint);
    // The wheel turned with Ctrl held: steps up (positive) or down, at a window point.
    // Without Ctrl the wheel scrolls.
    virtual void OnWheelZoom(int steps, CPoint windowPoint);
    // Local files dropped on the window, as byte paths; false refuses the drop. The
    // default refuses every drop.
    virtual bool OnDropFiles(const std::vector<std::string>& paths);

    QWidget* CreateViewWidget(QWidget* parent) override;
    QAbstractScrollArea* ScrollArea() const;
    // Fits the scroll bars to the extent and the window's current size.
    void UpdateBars();

    friend class ScrollViewWidget;

    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_pageLog;
    CSize m_lineLog;
};
