#pragma once
// CRegionSelection: the rectangle the user drags on the picture. A press on the
// picture away from the selection starts a new one, anchored there; a press on its
// edge or corner moves that edge or corner, and a press inside moves it whole. It
// always lies inside the picture; a click that drags nothing clears it.
//
// Points are picture pixels, top-down; they may lie outside the picture while
// dragging, and are held to it.

#include <optional>

#include "analysis/PixelRegion.h"

class QPainter;

struct PicturePoint {
    int x = 0;
    int y = 0;
};

class CRegionSelection {
public:
    // What a press at a point takes hold of.
    enum class Grip { None, Inside, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

    // A press: starts a drag when the point is on the picture of width x height or
    // on a grip of the selection; returns whether it did.
    bool Press(PicturePoint point, int width, int height);
    // The pointer moved during a drag; returns whether the selection changed.
    bool Drag(PicturePoint point);
    // The drag ends; returns whether the selection is other than before the press.
    bool Release(PicturePoint point);
    // No selection; returns whether there was one.
    bool Clear();
    // Selects region as it is, ending any drag; the caller holds it to the picture.
    void Set(const PixelRegion& region);

    bool Dragging() const { return m_grip != Grip::None; }
    const std::optional<PixelRegion>& Region() const { return m_region; }
    // The grip under a point, for the pointer's shape.
    Grip GripAt(PicturePoint point) const;

    // A dashed outline with small squares at the corners and the middles of the edges,
    // in picture pixels scaled by `scale` and offset by (left, top).
    void Paint(QPainter& painter, double scale = 1.0, int left = 0, int top = 0) const;

private:
    void Update(PicturePoint point);

    int m_width = 0;
    int m_height = 0;
    Grip m_grip = Grip::None;
    bool m_new = false;     // the drag makes a new selection
    PicturePoint m_anchor;  // where the drag started
    PixelRegion m_start;    // the selection when the drag started
    std::optional<PixelRegion> m_region;
    std::optional<PixelRegion> m_before;  // the selection before the press
};
