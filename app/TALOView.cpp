#include "app/TALOView.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QString>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "analysis/Histogram.h"
#include "app/PictureFile.h"
#include "app/TALODoc.h"
#include "formats/ImageCodec.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/Print.h"
#include "framework/QtSurface.h"
#include "framework/StandardIds.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "image/ColorFormulas.h"
#include "platform/Trace.h"
#include "res/Resource.h"

TALO_IMPLEMENT_DYNCREATE(CTALOView, CScrollView)

namespace {

constexpr const char* kSaveFilter = "Bmp Files(*.bmp)|*.bmp||";  // what SaveBmp writes
constexpr const char* kCannotSave = "영상을 저장할 수 없습니다.";

// Debug builds report a failed check against this file, then stop.
void CheckInView(bool condition, const char* what) {
#ifndef NDEBUG
    if (condition) return;
    TaloTrace("%s", (std::string("TALOView: ") + what + "\n").c_str());
    assert(false && "TALOView check failed");
#else
    (void)condition;
    (void)what;
#endif
}

int ToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX)); }

std::string Percent(double zoom) {
    const double percent = zoom * 100.0;
    // Whole percents where they are whole, one decimal below 10 %.
    if (percent >= 10.0 || std::abs(percent - std::round(percent)) < 0.05) {
        return std::to_string(std::lround(percent)) + " %";
    }
    return QString::number(percent, 'f', 1).toStdString() + " %";
}

}  // namespace

TALO_BEGIN_COMMAND_TABLE(CTALOView, CScrollView)
    TALO_COMMAND(ID_FILE_OPEN, &CTALOView::OnFileOpen)
    TALO_COMMAND(ID_HISTOGRAM, &CTALOView::OnHistogram)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_SAVE, &CTALOView::OnFileSave, &CTALOView::OnUpdateFileSave)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_SAVE_AS, &CTALOView::OnFileSave, &CTALOView::OnUpdateFileSave)
    TALO_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    TALO_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect)
    TALO_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_IN, &CTALOView::OnZoomIn, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_OUT, &CTALOView::OnZoomOut, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_ACTUAL, &CTALOView::OnZoomActual, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_FIT, &CTALOView::OnZoomFit, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_INDICATOR_PIXEL, nullptr, &CTALOView::OnUpdatePixelPane)
    TALO_COMMAND_WITH_UPDATE(ID_INDICATOR_PICTURE, nullptr, &CTALOView::OnUpdatePicturePane)
    TALO_COMMAND_WITH_UPDATE(ID_INDICATOR_ZOOM, nullptr, &CTALOView::OnUpdateZoomPane)
TALO_END_COMMAND_TABLE()

CTALOView::CTALOView() : m_image(std::make_unique<CRgbImage>()) {}

CTALOView::~CTALOView() = default;

CTALODoc* CTALOView::GetDocument() const {
    CheckInView(m_pDocument == nullptr || m_pDocument->IsKindOf(TALO_RUNTIME_CLASS(CTALODoc)),
                "the document is not a CTALODoc");
    return static_cast<CTALODoc*>(m_pDocument);
}

void CTALOView::AssertValid() const { CScrollView::AssertValid(); }

void CTALOView::Dump(std::ostream& out) const { CScrollView::Dump(out); }

bool CTALOView::PreCreateWindow(CREATESTRUCT& cs) { return CScrollView::PreCreateWindow(cs); }

void CTALOView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    UpdateExtent();
    // A document the framework opened from a file (command line, recent-file entry)
    // shows that file's picture; the frame's caption stays the framework's.
    const CTALODoc* document = GetDocument();
    if (document == nullptr || document->GetPathName().empty()) return;
    LoadPicture(document->GetPathName());
}

CViewLayout CTALOView::GetLayout() const {
    return CViewLayout(m_image->GetWidth(), m_image->GetHeight(), m_histRed.GetWidth() > 0, m_zoom);
}

CSize CTALOView::GetDrawnSize() const {
    const ViewRect extent = GetLayout().Extent();
    return {ToInt(extent.width), ToInt(extent.height)};
}

void CTALOView::UpdateExtent() {
    const CSize size = GetDrawnSize();
    if (size == GetTotalSize() && GetMapMode() == MM_TEXT) return;
    SetScrollSizes(MM_TEXT, size);
}

void CTALOView::OnPrepareDC(QPainter& painter, CPrintInfo* info) {
    CScrollView::OnPrepareDC(painter, info);
    if (info == nullptr) return;
    const PageFit fit = FitOnPage(GetDrawnSize(), info->m_rectDraw);
    painter.translate(fit.origin);
    painter.scale(fit.scale, fit.scale);
}

void CTALOView::OnDraw(CDrawingSurface* dc) {
#ifndef NDEBUG
    const CTALODoc* document = GetDocument();
    CheckInView(document != nullptr, "the view has no document");
    document->AssertValid();
#endif
    const CViewLayout layout = GetLayout();
    const ViewRect picture = layout.Picture();
    auto* qt = dynamic_cast<CQtSurface*>(dc);
    // A shrunk picture is averaged, from the pyramid level just larger than it shows.
    const CRgbImage* source = m_image.get();
    if (qt != nullptr) {
        qt->SetShrinkByAverage(true);
        const double ratio = qt->GetPainter().device()->devicePixelRatioF();
        if (const CRgbImage* level = m_pyramid.LevelFor(m_zoom * ratio)) source = level;
    }
    source->Draw(dc, 0, 0, ToInt(picture.width), ToInt(picture.height));
    if (qt != nullptr) qt->SetShrinkByAverage(false);
    const CRgbImage* charts[] = {&m_histRed, &m_histGreen, &m_histBlue};
    for (int i = 0; i < CViewLayout::kCharts; ++i) {
        const ViewRect r = layout.Chart(i);
        charts[i]->Draw(dc, ToInt(r.x), ToInt(r.y), ToInt(r.width), ToInt(r.height));
    }
}

bool CTALOView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CTALOView::OnBeginPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CTALOView::OnEndPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CTALOView::OnFileOpen() {
    CFileDialog dialog(true, "*.*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPictureOpenFilter);
    if (dialog.DoModal() == IDCANCEL) return;
    const std::string path = dialog.GetPathName();
    if (!LoadPicture(path)) return;
    // The title names the file as it was chosen.
    if (CWnd* main = AfxGetMainWnd()) main->SetWindowText(QFile::decodeName(path.c_str()).toStdString());
}

bool CTALOView::LoadPicture(const std::string& path) {
    auto picture = std::make_unique<CRgbImage>();
    ImageFacts facts;
    const FormatResult result = [&] {
        const CWaitCursor busy;
        return ReadPictureFile(path, *picture, &facts);
    }();
    if (!result.IsOk()) {
        AfxMessageBox(CannotOpenPictureMessage(path, result), MB_ICONSTOP, 0);
        return false;
    }
    CPicturePyramid pyramid;
    pyramid.Build(*picture);

    m_image = std::move(picture);
    m_pyramid = std::move(pyramid);
    m_histRed.Clear();
    m_histGreen.Clear();
    m_histBlue.Clear();
    m_picturePath = path;
    m_storedEncoding = DescribeStoredPicture(facts);
    UpdateExtent();
    Invalidate(true);
    return true;
}

void CTALOView::OnFileSave() {
    // The dialog always asks: a file is written only when the user names it there. It
    // offers the file of the picture shown, which the open command may have changed
    // since the document was named, when the dialog can show that name as it is: a name
    // that is not UTF-8 would come back changed, naming a new file that looks like it.
    const bool showable = QFile::encodeName(QFile::decodeName(m_picturePath.c_str())).toStdString() == m_picturePath;
    CFileDialog dialog(false, "bmp", showable ? m_picturePath.c_str() : nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kSaveFilter);
    if (dialog.DoModal() == IDCANCEL) return;
    const std::string target = dialog.GetPathName();
    const bool saved = [&] {
        const CWaitCursor busy;
        return m_image->SaveBmp(target.c_str());
    }();
    // SaveBmp leaves an existing file as it was when it fails.
    if (!saved) AfxMessageBox(std::string(kCannotSave) + "\n" + target, MB_ICONSTOP, 0);
}

void CTALOView::OnUpdateFileSave(CCmdUI* ui) { ui->Enable(m_image->GetWidth() > 0 && m_image->GetHeight() > 0); }

void CTALOView::OnHistogram() {
    {
        const CWaitCursor busy;
        BuildHistogramCharts(*m_image, m_histRed, m_histGreen, m_histBlue);
    }
    UpdateExtent();
    Invalidate(true);
}

void CTALOView::ZoomAbout(double zoom, double windowX, double windowY) {
    zoom = std::clamp(zoom, CViewLayout::kMinZoom, CViewLayout::kMaxZoom);
    const CPoint scroll = GetScrollPosition();
    const double factor = zoom / m_zoom;
    const double viewX = (scroll.x + windowX) * factor;
    const double viewY = (scroll.y + windowY) * factor;
    m_zoom = zoom;
    UpdateExtent();
    ScrollToPosition({static_cast<int>(std::lround(viewX - windowX)), static_cast<int>(std::lround(viewY - windowY))});
    Invalidate(true);
}

namespace {

QSize WindowSize(const CScrollView& view) {
    const auto* area = static_cast<const QAbstractScrollArea*>(view.GetWidget());
    return area != nullptr ? area->viewport()->size() : QSize();
}

}  // namespace

void CTALOView::OnZoomIn() {
    const QSize window = WindowSize(*this);
    ZoomAbout(CViewLayout::ZoomIn(m_zoom), window.width() / 2.0, window.height() / 2.0);
}

void CTALOView::OnZoomOut() {
    const QSize window = WindowSize(*this);
    ZoomAbout(CViewLayout::ZoomOut(m_zoom), window.width() / 2.0, window.height() / 2.0);
}

void CTALOView::OnZoomActual() {
    const QSize window = WindowSize(*this);
    ZoomAbout(1.0, window.width() / 2.0, window.height() / 2.0);
}

void CTALOView::OnZoomFit() {
    const auto* area = static_cast<const QAbstractScrollArea*>(GetWidget());
    if (area == nullptr) return;
    // The whole window, as it is without scroll bars, which the fitted picture needs none of.
    const QSize window = area->maximumViewportSize();
    m_zoom = CViewLayout::FitZoom(m_image->GetWidth(), m_image->GetHeight(), window.width(), window.height());
    UpdateExtent();
    ScrollToPosition({0, 0});
    Invalidate(true);
}

void CTALOView::OnUpdateZoom(CCmdUI* ui) {
    const bool picture = m_image->GetWidth() > 0;
    switch (ui->m_nID) {
        case ID_VIEW_ZOOM_IN: ui->Enable(picture && m_zoom < CViewLayout::kMaxZoom); return;
        case ID_VIEW_ZOOM_OUT: ui->Enable(picture && m_zoom > CViewLayout::kMinZoom); return;
        default: ui->Enable(picture); return;
    }
}

void CTALOView::OnWheelZoom(int steps, CPoint windowPoint) {
    if (m_image->GetWidth() == 0 || steps == 0) return;
    double zoom = m_zoom;
    for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? CViewLayout::ZoomIn(zoom) : CViewLayout::ZoomOut(zoom);
    ZoomAbout(zoom, windowPoint.x, windowPoint.y);
}

void CTALOView::OnPointerMoved(std::optional<CPoint> viewPoint) { m_pointer = viewPoint; }

void CTALOView::OnUpdatePixelPane(CCmdUI* ui) {
    const std::optional<ViewPoint> at =
        m_pointer ? GetLayout().PicturePixelAt(m_pointer->x + 0.5, m_pointer->y + 0.5) : std::nullopt;
    if (!at) {
        ui->SetText("");
        return;
    }
    talo::Rgb rgb{};
    m_image->GetPixel(static_cast<std::int32_t>(at->x), static_cast<std::int32_t>(at->y), rgb.red, rgb.green, rgb.blue);
    const talo::Rgb ycc = talo::RgbToYCbCrPixel(rgb);  // Y, Cr, Cb in the red, green, blue slots
    ui->SetText(QString("위치 %1, %2   RGB %3 %4 %5   YCbCr %6 %7 %8")
                    .arg(at->x)
                    .arg(at->y)
                    .arg(rgb.red)
                    .arg(rgb.green)
                    .arg(rgb.blue)
                    .arg(ycc.red)
                    .arg(ycc.blue)
                    .arg(ycc.green)
                    .toStdString());
}

void CTALOView::OnUpdatePicturePane(CCmdUI* ui) {
    if (m_image->GetWidth() == 0) {
        ui->SetText("");
        return;
    }
    ui->SetText(QString("%1 × %2   %3")
                    .arg(m_image->GetWidth())
                    .arg(m_image->GetHeight())
                    .arg(QString::fromStdString(m_storedEncoding))
                    .toStdString());
}

void CTALOView::OnUpdateZoomPane(CCmdUI* ui) {
    ui->SetText(m_image->GetWidth() > 0 ? "배율 " + Percent(m_zoom) : std::string());
}
