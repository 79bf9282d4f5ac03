#pragma once
// Printing on Qt's print support. One printer object serves the whole program, so
// that the choices made in the printer-setup dialog hold for later print jobs.
// Pages show the view as the screen does, one view pixel per 1/96 inch.

#include <QRect>

class CView;
class QPainter;
class QPrinter;
class QWidget;

class CPrintInfo {
public:
    bool m_bDirect = false;    // no print dialog
    bool m_bPreview = false;   // pages go to the preview window
    unsigned m_nMinPage = 1;
    unsigned m_nMaxPage = 1;
    unsigned m_nCurPage = 1;
    QRect m_rectDraw;          // the printable page in view units
    QPrinter* m_pPrinter = nullptr;

    void SetMaxPage(unsigned page) { m_nMaxPage = page; }
};

enum class PrintMode { WithDialog, Direct, Preview };

// The program's printer.
QPrinter& AfxGetPrinter();

// Runs a whole print job of the view: preparation, pages by OnPrint, end.
void AfxPrintView(CView& view, PrintMode mode);

// Paints page info.m_nCurPage of the view onto a painter open on info's printer
// (or any device whose size stands for the page).
void AfxPrintPage(CView& view, QPainter& painter, CPrintInfo& info);

// The printer-setup dialog; its choices stay with the program's printer.
void AfxPrinterSetup(QWidget* parent);
