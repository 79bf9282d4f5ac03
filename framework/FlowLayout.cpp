/*
 * Packs items into rows in one computation, Place, which heightForWidth, sizeHint, setGeometry,
 * RowCount and UsedWidth each run afresh, so that their answers agree for the same width. Widths
 * passed to the public methods and sizes they return include the contents margins, while Place
 * works without them. Gaps sit in m_entries beside the buttons, so count and the indexes cover
 * both.
 */
#include "framework/FlowLayout.h"

#include <algorithm>
#include <climits>

#include <QSpacerItem>

FlowLayout::FlowLayout(int gapWidth) : m_gapWidth(gapWidth) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

FlowLayout::~FlowLayout() = default;

void FlowLayout::addItem(QLayoutItem* item) {
    if (item == nullptr) return;
    m_entries.push_back({std::unique_ptr<QLayoutItem>(item), false});
    invalidate();
}

void FlowLayout::AddGap() {
    m_entries.push_back({std::make_unique<QSpacerItem>(m_gapWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), true});
    invalidate();
}

int FlowLayout::count() const { return static_cast<int>(m_entries.size()); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return m_entries[static_cast<std::size_t>(index)].item.get();
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    const auto at = m_entries.begin() + index;
    // Released before the erase, which would otherwise delete the item the caller is about to own.
    QLayoutItem* item = at->item.release();
    m_entries.erase(at);
    invalidate();
    return item;
}

// Fills rows greedily. With buttons A and B of 20, a gap of 6, buttons C and D of 20 and a width
// of 70, C ends at 66 and D would end at 86. The scan returns to the gap, and C and D form row 1.
std::vector<FlowLayout::Placement> FlowLayout::Place(int contentsWidth) const {
    const int n = count();
    std::vector<Placement> out(static_cast<std::size_t>(n), Placement{QRect(), 0});
    // First pass: rows and x positions. A full row goes back to its last gap and
    // starts the next row after it.
    int row = 0;
    int x = 0;
    int lastGap = -1;  // a gap of this row with a button before it
    for (int i = 0; i < n; ++i) {
        const Entry& entry = m_entries[static_cast<std::size_t>(i)];
        Placement& place = out[static_cast<std::size_t>(i)];
        if (entry.gap) {
            place = {QRect(), row};
            // A gap counts only after a button of the same row. Each return to lastGap therefore
            // leaves at least one button behind in the finished row, and the loop ends.
            if (x > 0) {
                lastGap = i;
                x += m_gapWidth;
            }
            continue;
        }
        const QSize size = entry.item->sizeHint();
        // The x > 0 test lets an item wider than the row stand alone in it instead of leaving an
        // empty row before it.
        if (x > 0 && x + size.width() > contentsWidth) {
            ++row;
            x = 0;
            if (lastGap >= 0) {
                out[static_cast<std::size_t>(lastGap)] = {QRect(), row};
                // The loop's ++i goes on with the item after the gap, whose earlier place in the
                // full row is then overwritten.
                i = lastGap;
                lastGap = -1;
                continue;
            }
        }
        place = {QRect(QPoint(x, 0), size), row};
        x += size.width();
    }
    // Second pass: each row as tall as its tallest button.
    std::vector<int> heights(static_cast<std::size_t>(row) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const Placement& place = out[static_cast<std::size_t>(i)];
        if (m_entries[static_cast<std::size_t>(i)].gap) continue;
        int& height = heights[static_cast<std::size_t>(place.row)];
        height = std::max(height, place.rect.height());
    }
    std::vector<int> tops(heights.size(), 0);
    for (std::size_t r = 1; r < heights.size(); ++r) tops[r] = tops[r - 1] + heights[r - 1];
    for (int i = 0; i < n; ++i) {
        Placement& place = out[static_cast<std::size_t>(i)];
        if (!m_entries[static_cast<std::size_t>(i)].gap) place.rect.moveTop(tops[static_cast<std::size_t>(place.row)]);
    }
    return out;
}

QSize FlowLayout::ContentsSize(const std::vector<Placement>& placements) const {
    int right = 0;
    int bottom = 0;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (m_entries[i].gap) continue;
        right = std::max(right, placements[i].rect.x() + placements[i].rect.width());
        bottom = std::max(bottom, placements[i].rect.y() + placements[i].rect.height());
    }
    return {right, bottom};
}

int FlowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return ContentsSize(Place(width - m.left() - m.right())).height() + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const {
    const QMargins m = contentsMargins();
    // Wide enough that no row fills in practice, and half of INT_MAX leaves room to add an item's
    // width to x without overflow.
    return ContentsSize(Place(INT_MAX / 2)).grownBy(m);
}

// The height is that of the tallest item alone; what the wrapped rows need at a narrow width comes
// from heightForWidth.
QSize FlowLayout::minimumSize() const {
    QSize widest;
    for (const Entry& entry : m_entries) {
        if (!entry.gap) widest = widest.expandedTo(entry.item->sizeHint());
    }
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect contents = rect.marginsRemoved(contentsMargins());
    const std::vector<Placement> placements = Place(contents.width());
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.gap) continue;
        entry.item->setGeometry(placements[i].rect.translated(contents.topLeft()));
    }
}

int FlowLayout::RowCount(int width) const {
    const QMargins m = contentsMargins();
    const std::vector<Placement> placements = Place(width - m.left() - m.right());
    int rows = 0;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        if (!m_entries[i].gap) rows = std::max(rows, placements[i].row + 1);
    }
    return rows;
}

// With the buttons of the example at Place and side margins of 3, a width of 76 leaves 70 for the
// rows; both take 40, so the result is 46.
int FlowLayout::UsedWidth(int width) const {
    const QMargins m = contentsMargins();
    return ContentsSize(Place(width - m.left() - m.right())).width() + m.left() + m.right();
}
