#pragma once
// CQtSurface: a drawing surface on a QPainter (a window, a printer page, a preview
// page or an offscreen QImage). A stretch converts only the part of the destination
// rectangle that the painter can show, so the cost of a paint follows the exposed
// area, never the size of the bitmap. Scaling picks the nearest source pixel, with
// the same rule as CMemorySurface, and never smooths.

#include "framework/core/DrawingSurface.h"

class QPainter;

class CQtSurface : public CDrawingSurface {
public:
    explicit CQtSurface(QPainter& painter) : m_painter(painter) {}
    CQtSurface(const CQtSurface&) = delete;
    CQtSurface& operator=(const CQtSurface&) = delete;

    int StretchDib(const DibStretch& stretch) override;
    QPainter& GetPainter() const { return m_painter; }

private:
    QPainter& m_painter;
};
