/*
 * Turns presses and pointer moves into a rectangle of picture pixels and draws it with its
 * handles. Press records the picture's size, the earlier selection, the grip and a starting
 * rectangle. Drag and Release recompute the region from that starting rectangle rather than from
 * the last move, so holding it to the picture does not add up errors. A grip other than None means
 * a drag is under way.
 */
#include "app/RegionSelection.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kGripReach = 4;  // pixels around an edge that still take hold of it
constexpr int kHandleSide = 5;

// std::clamp needs low <= high, so high is raised first: Clamp(3, 0, -1) gives 0.
int Clamp(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

// The rectangle spanned by two pixels, both included.
PixelRegion Spanned(int x0, int y0, int x1, int y1) {
    // Both end pixels count, and either may come first: x0 = 7 and x1 = 3 give x = 3 and width 5.
    // A dragged edge can therefore cross the fixed one.
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1};
}

}  // namespace

CRegionSelection::Grip CRegionSelection::GripAt(PicturePoint p) const {
    if (!m_region) return Grip::None;
    const PixelRegion& r = *m_region;
    const int left = r.x, right = r.x + r.width - 1, top = r.y, bottom = r.y + r.height - 1;
    // Without this test a point far above the selection but in line with its left edge would pass
    // for the Left grip.
    if (p.x < left - kGripReach || p.x > right + kGripReach || p.y < top - kGripReach || p.y > bottom + kGripReach) {
        return Grip::None;
    }
    const bool nearLeft = std::abs(p.x - left) <= kGripReach, nearRight = std::abs(p.x - right) <= kGripReach;
    const bool nearTop = std::abs(p.y - top) <= kGripReach, nearBottom = std::abs(p.y - bottom) <= kGripReach;
    // A small selection is all edges: the nearer edge wins.
    const bool atLeft = nearLeft && (!nearRight || std::abs(p.x - left) < std::abs(p.x - right));
    // A tie goes to the right, and below to the bottom, so pressing a one-pixel selection takes
    // BottomRight.
    const bool atRight = nearRight && !atLeft;
    const bool atTop = nearTop && (!nearBottom || std::abs(p.y - top) < std::abs(p.y - bottom));
    const bool atBottom = nearBottom && !atTop;
    // Corners come before edges, because a point on a corner also passes both edge tests.
    if (atTop && atLeft) return Grip::TopLeft;
    if (atTop && atRight) return Grip::TopRight;
    if (atBottom && atLeft) return Grip::BottomLeft;
    if (atBottom && atRight) return Grip::BottomRight;
    if (atLeft) return Grip::Left;
    if (atRight) return Grip::Right;
    if (atTop) return Grip::Top;
    if (atBottom) return Grip::Bottom;
    return Grip::Inside;
}

bool CRegionSelection::Press(PicturePoint point, int width, int height) {
    m_width = width;
    m_height = height;
    m_before = m_region;
    m_grip = GripAt(point);
    m_new = m_grip == Grip::None;
    if (m_grip != Grip::None) {
        m_anchor = point;
        m_start = *m_region;
        return true;
    }
    // Tested after the grips, so an edge lying on the picture's border can still be taken from up
    // to 4 pixels outside.
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height) return false;
    // A new selection: its fixed corner is the press, the moving one follows the pointer.
    m_grip = Grip::BottomRight;
    m_anchor = point;
    m_start = {point.x, point.y, 1, 1};
    m_region.reset();
    return true;
}

void CRegionSelection::Update(PicturePoint p) {
    const int maxX = m_width - 1, maxY = m_height - 1;
    const int x = Clamp(p.x, 0, maxX), y = Clamp(p.y, 0, maxY);
    int left = m_start.x, top = m_start.y;
    int right = m_start.x + m_start.width - 1, bottom = m_start.y + m_start.height - 1;
    switch (m_grip) {
        case Grip::None: return;
        case Grip::Inside: {
            // The shift is limited, not the edges, so the size is kept. In a picture 100 wide, a
            // selection over 10 to 29 can move by -10 to 70.
            const int dx = Clamp(p.x - m_anchor.x, -left, maxX - right);
            const int dy = Clamp(p.y - m_anchor.y, -top, maxY - bottom);
            m_region = PixelRegion{left + dx, top + dy, m_start.width, m_start.height};
            return;
        }
        case Grip::Left: left = x; break;
        case Grip::Right: right = x; break;
        case Grip::Top: top = y; break;
        case Grip::Bottom: bottom = y; break;
        case Grip::TopLeft: left = x, top = y; break;
        case Grip::TopRight: right = x, top = y; break;
        case Grip::BottomLeft: left = x, bottom = y; break;
        case Grip::BottomRight: right = x, bottom = y; break;
    }
    m_region = Spanned(left, top, right, bottom);
}

bool CRegionSelection::Drag(PicturePoint point) {
    if (!Dragging()) return false;
    const std::optional<PixelRegion> old = m_region;
    Update(point);
    return m_region != old;
}

bool CRegionSelection::Release(PicturePoint point) {
    if (!Dragging()) return false;
    // The pointer may have moved since the last Drag, so the release point is applied too.
    Update(point);
    // A click that starts a new selection and drags nothing selects nothing.
    if (m_new && m_anchor.x == point.x && m_anchor.y == point.y) m_region.reset();
    m_grip = Grip::None;
    // Compared with the state before the press, so a click that drops an earlier selection counts
    // as a change.
    return m_region != m_before;
}

// This also abandons a drag; the selection from before the press is not brought back.
bool CRegionSelection::Clear() {
    m_grip = Grip::None;
    const bool had = m_region.has_value();
    m_region.reset();
    return had;
}

void CRegionSelection::Set(const PixelRegion& region) {
    m_grip = Grip::None;
    m_region = region;
}

void CRegionSelection::Paint(QPainter& painter, double scale, int left, int top) const {
    if (!m_region) return;
    const PixelRegion& r = *m_region;
    // The - 1 puts the right and bottom lines on the region's last pixel: x = 10 and width 20 at
    // scale 2 cover 20 to 59, and the line falls on 59.
    const QRectF outline(left + r.x * scale, top + r.y * scale, r.width * scale - 1, r.height * scale - 1);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // White under black dashes, so the outline shows on any picture.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(outline);
    QPen dashes(Qt::black, 1, Qt::DashLine);
    painter.setPen(dashes);
    painter.drawRect(outline);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    const double xs[] = {outline.left(), outline.center().x(), outline.right()};
    const double ys[] = {outline.top(), outline.center().y(), outline.bottom()};
    for (const double hx : xs) {
        for (const double hy : ys) {
            if (hx == xs[1] && hy == ys[1]) continue;
            painter.drawRect(QRectF(hx - kHandleSide / 2.0, hy - kHandleSide / 2.0, kHandleSide, kHandleSide));
        }
    }
    painter.restore();
}
