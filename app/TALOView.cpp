#include "app/TALOView.h"

#include <QFile>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cassert>

#include "analysis/Histogram.h"
#include "app/PictureFile.h"
#include "app/TALODoc.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/Print.h"
#include "framework/StandardIds.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "platform/Trace.h"
#include "res/Resource.h"

TALO_IMPLEMENT_DYNCREATE(CTALOView, CScrollView)

namespace {

constexpr int kViewExtent = 1024;
constexpr int kChartSide = 256;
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

}  // namespace

TALO_BEGIN_COMMAND_TABLE(CTALOView, CScrollView)
    TALO_COMMAND(ID_FILE_OPEN, &CTALOView::OnFileOpen)
    TALO_COMMAND(ID_HISTOGRAM, &CTALOView::OnHistogram)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_SAVE, &CTALOView::OnFileSave, &CTALOView::OnUpdateFileSave)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_SAVE_AS, &CTALOView::OnFileSave, &CTALOView::OnUpdateFileSave)
    TALO_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    TALO_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect)
    TALO_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
TALO_END_COMMAND_TABLE()

CTALOView::CTALOView() = default;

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
    SetScrollSizes(MM_TEXT, CSize{kViewExtent, kViewExtent});
    // A document the framework opened from a file (command line, recent-file entry)
    // shows that file's picture; the frame's caption stays the framework's.
    const CTALODoc* document = GetDocument();
    if (document == nullptr || document->GetPathName().empty()) return;
    LoadPicture(document->GetPathName());
    Invalidate(true);
}

CSize CTALOView::GetDrawnSize() const {
    const bool charts = m_histRed.GetWidth() > 0;
    const int width = std::max<int>(m_image.GetWidth(), charts ? 3 * kChartSide : 0);
    return {width, m_image.GetHeight() + (charts ? kChartSide : 0)};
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
    const std::int32_t w = m_image.GetWidth();
    const std::int32_t h = m_image.GetHeight();
    m_image.Draw(dc, 0, 0, w, h);
    m_histRed.Draw(dc, 0, h, kChartSide, kChartSide);
    m_histGreen.Draw(dc, kChartSide, h, kChartSide, kChartSide);
    m_histBlue.Draw(dc, 2 * kChartSide, h, kChartSide, kChartSide);
}

bool CTALOView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CTALOView::OnBeginPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CTALOView::OnEndPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CTALOView::OnFileOpen() {
    CFileDialog dialog(true, "*.*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPictureOpenFilter);
    if (dialog.DoModal() == IDCANCEL) return;
    const std::string lowered = LoadPicture(dialog.GetPathName());
    if (CWnd* main = AfxGetMainWnd()) main->SetWindowText(lowered);
    Invalidate(true);
}

std::string CTALOView::LoadPicture(const std::string& path) {
    m_image.Clear();
    m_histRed.Clear();
    m_histGreen.Clear();
    m_histBlue.Clear();
    m_picturePath.clear();

    // The caption uses the lower-cased path; the file itself is opened by the name
    // given, since letter case matters in file names here. The content decides the
    // format, whatever the name.
    const std::string lowered = QFile::decodeName(path.c_str()).toLower().toStdString();
    const std::int32_t earlierWidth = m_image.GetWidth();
    const std::int32_t earlierHeight = m_image.GetHeight();
    const FormatResult result = [&] {
        const CWaitCursor busy;
        return ReadPictureFile(path, m_image);
    }();
    if (!result.IsOk()) {
        // What a refused reader left in the buffer is not shown: the picture stays
        // blank at its earlier size.
        m_image.Create(earlierWidth, earlierHeight);
        m_image.Clear();
        AfxMessageBox(CannotOpenPictureMessage(path, result), MB_ICONSTOP, 0);
        return lowered;
    }
    m_picturePath = path;
    return lowered;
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
        return m_image.SaveBmp(target.c_str());
    }();
    // SaveBmp leaves an existing file as it was when it fails.
    if (!saved) AfxMessageBox(std::string(kCannotSave) + "\n" + target, MB_ICONSTOP, 0);
}

void CTALOView::OnUpdateFileSave(CCmdUI* ui) { ui->Enable(m_image.GetWidth() > 0 && m_image.GetHeight() > 0); }

void CTALOView::OnHistogram() {
    const CWaitCursor busy;
    BuildHistogramCharts(m_image, m_histRed, m_histGreen, m_histBlue);
}
