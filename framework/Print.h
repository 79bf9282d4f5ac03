#pragma once
// Printing on Qt's print support. One printer object serves the whole program, so
// that the choices made in the printer-setup dialog hold for later print jobs.
// Pages show the view as the screen does, one view pixel per 1/96 inch; a view
// whose drawing is larger than the printable area shrinks it to fit (FitOnPage).

#include <QPointF>
#include <QRect>

#include "framework/ScrollView.h"

class CView;
class QPainter;
class QPrinter;
class QWidget;

class CPrintInfo {
public:
    bool m_bDirect = false;   // no print dialog
    bool m_bPreview = false;  // pages go to the preview window
    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 1;
    unsigned m_nCurPage = 1;
    QRect m_rectDraw;  // the printable page in view units
    QPrinter* m_pPrinter = nullptr;

    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
};

enum class PrintMode { WithDialog, Direct, Preview };

// Where a drawing of size content (view units, from its origin) goes on page (the
// printable area in view units): drawn at origin, scaled by scale.
struct PageFit {
    double scale = 1.0;
    QPointF origin;
};
// Scaled down uniformly to fit the page when it is larger, never scaled up; centred
// across the page and put at its top.
PageFit FitOnPage(CSize content, const QRect& page);

// The program's printer.
QPrinter& AfxGetPrinter();

// Runs a whole print job of the view: preparation, pages by OnPrint, end. Printing
// (with the dialog or directly) makes its pages off the UI thread, as background work
// (framework/BackgroundWork.h) that Esc cancels; the preview paints in its window.
void AfxPrintView(CView& view, PrintMode mode);

// Paints page info.m_nCurPage of the view onto a painter open on info's printer
// (or any device whose size stands for the page).
void AfxPrintPage(CView& view, QPainter& painter, CPrintInfo& info);

// The printer-setup dialog: paper size and orientation, printing nothing; its
// choices stay with the program's printer.
void AfxPrinterSetup(QWidget* parent);
