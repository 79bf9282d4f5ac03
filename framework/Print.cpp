/*
 * Takes a view through a print job on one QPrinter, made at first use. AfxPrintView lets the view
 * prepare a CPrintInfo; PrintPages then opens a painter on the printer and calls OnBeginPrinting,
 * AfxPrintPage for each page and OnEndPrinting, in that order. Printing runs as background work on
 * its own copy of the info, while the preview runs PrintPages from a modal dialog on the local
 * one.
 */
#include "framework/Print.h"

#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

#include "framework/BackgroundWork.h"
#include "framework/QtSurface.h"
#include "framework/View.h"
#include "framework/WinApp.h"
#include "platform/JobProgress.h"

namespace {

constexpr double kViewDpi = 96.0;

std::unique_ptr<QPrinter>& PrinterSlot() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

void ReleasePrinter() { PrinterSlot().reset(); }

QWidget* MainWidget() {
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->GetWidget() : nullptr;
}

void PrintPages(CView& view, QPrinter& printer, CPrintInfo& info) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // Pictures go to the page as they are: Qt's PDF output would otherwise store them as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    CQtSurface surface(painter);
    view.OnBeginPrinting(&surface, &info);
    for (info.m_nCurPage = info.m_nMinPage; info.m_nCurPage <= info.m_nMaxPage; ++info.m_nCurPage) {
        talo::JobCheckpoint();
        // A printer starts on its first page, so newPage runs only between pages; calling it
        // before the first would put out a blank sheet.
        if (info.m_nCurPage != info.m_nMinPage) printer.newPage();
        AfxPrintPage(view, painter, info);
    }
    view.OnEndPrinting(&surface, &info);
    painter.end();
}

}  // namespace

QPrinter& AfxGetPrinter() {
    std::unique_ptr<QPrinter>& printer = PrinterSlot();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The printer must go before the application object that it talks through.
        qAddPostRoutine(ReleasePrinter);
    }
    return *printer;
}

PageFit FitOnPage(CSize content, const QRect& page) {
    PageFit fit;
    // Empty content or an empty page keeps scale 1, which also avoids dividing by zero.
    if (content.cx > 0 && content.cy > 0 && !page.isEmpty()) {
        fit.scale = std::min(
            {1.0, static_cast<double>(page.width()) / content.cx, static_cast<double>(page.height()) / content.cy});
    }
    // Content 400 x 2000 on an 800 x 1000 page at (0, 0) gets scale 0.5, is 200 wide and starts at
    // x = 300, y = 0.
    fit.origin = QPointF(page.left() + (page.width() - content.cx * fit.scale) / 2.0, page.top());
    return fit;
}

void AfxPrintPage(CView& view, QPainter& painter, CPrintInfo& info) {
    const QPaintDevice* device = painter.device();
    // At 1200 dpi the scale is 12.5, so a device 9600 pixels wide gives a m_rectDraw 768 units
    // wide.
    const double scale = device->logicalDpiX() / kViewDpi;
    const double scaleY = device->logicalDpiY() / kViewDpi;
    painter.save();
    painter.scale(scale, scaleY);
    info.m_rectDraw =
        QRect(0, 0, static_cast<int>(device->width() / scale), static_cast<int>(device->height() / scaleY));
    painter.setClipRect(info.m_rectDraw);
    view.OnPrepareDC(painter, &info);
    CQtSurface surface(painter);
    view.OnPrint(&surface, &info);
    painter.restore();
}

void AfxPrintView(CView& view, PrintMode mode) {
    CPrintInfo info;
    info.m_pPrinter = &AfxGetPrinter();
    info.m_bDirect = mode == PrintMode::Direct;
    info.m_bPreview = mode == PrintMode::Preview;
    if (!view.OnPreparePrinting(&info)) return;

    if (mode != PrintMode::Preview) {
        // The pages are made beside the window, whose picture commands wait meanwhile;
        // a cancelled job prints nothing.
        auto job = std::make_shared<CPrintInfo>(info);
        // The work shares ownership of job because info ends with this function; view is held by
        // reference and must outlive the work.
        CBackgroundWork::Start(
            "인쇄하는 중",
            [&view, job](talo::JobProgress&) {
                try {
                    PrintPages(view, *job->m_pPrinter, *job);
                } catch (const talo::JobCancelled&) {
                    job->m_pPrinter->abort();
                }
            },
            {}, view.GetWidget());
        return;
    }
    QPrintPreviewDialog preview(info.m_pPrinter, MainWidget());
    // The dialog may ask for the pages more than once; PrintPages restarts at m_nMinPage each
    // time. The captured references hold because exec blocks until the dialog closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&view, &info](QPrinter* printer) { PrintPages(view, *printer, info); });
    preview.exec();
}

void AfxPrinterSetup(QWidget* parent) {
    QPageSetupDialog dialog(&AfxGetPrinter(), parent != nullptr ? parent : MainWidget());
    dialog.setWindowTitle(QStringLiteral("인쇄 설정"));
    dialog.exec();
}
