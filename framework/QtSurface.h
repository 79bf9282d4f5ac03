#pragma once
// CQtSurface: a drawing surface on a QPainter (a window, a printer page, a preview
// page or an offscreen QImage). A stretch converts only the part of the destination
// rectangle that the painter can show, so the cost of a paint follows the exposed
// area, never the size of the bitmap.
//
// On a screen or an image the bitmap is resampled once, straight to device pixels,
// whatever the device pixel ratio: at a whole ratio each bitmap pixel becomes an
// exact block of device pixels. Enlarging picks the nearest source pixel, with the
// same rule as CMemorySurface, and never smooths; shrinking does the same unless the
// surface is told to average, when each device pixel is the mean of the source area
// it covers. On a printer the source pixels themselves go to the page, scaled by the
// painter (averaged down where the page could not show them all), so that a lossless
// painter hands the page exactly the picture's pixels.

#include "framework/core/DrawingSurface.h"

class QPainter;

class CQtSurface : public CDrawingSurface {
public:
    explicit CQtSurface(QPainter& painter) : m_painter(painter) {}
    CQtSurface(const CQtSurface&) = delete;
    CQtSurface& operator=(const CQtSurface&) = delete;

    int StretchDib(const DibStretch& stretch) override;
    QPainter& GetPainter() const { return m_painter; }

    // Shrunk bitmaps: the mean of each device pixel's area (true) or its nearest pixel.
    void SetShrinkByAverage(bool average) { m_average = average; }
    bool GetShrinkByAverage() const { return m_average; }

private:
    QPainter& m_painter;
    bool m_average = false;
};
