#include "app/TALOView.h"

#include <QFile>
#include <QString>

#include <cassert>

#include "analysis/Histogram.h"
#include "app/TALODoc.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/core/Trace.h"
#include "framework/WinApp.h"
#include "framework/core/StandardIds.h"
#include "res/Resource.h"

TALO_IMPLEMENT_DYNCREATE(CTALOView, CScrollView)

namespace {

constexpr int kViewExtent = 1024;
constexpr int kChartSide = 256;
constexpr const char* kOpenFilter = "Bmp Files(*.bmp)|*.bmp|All Files(*.*)|*.*||";
constexpr const char* kCannotOpen = "영상을 열 수 없습니다.";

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
    CFileDialog dialog(true, "*.*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kOpenFilter);
    if (dialog.DoModal() == IDCANCEL) return;

    m_image.Clear();
    m_histRed.Clear();
    m_histGreen.Clear();
    m_histBlue.Clear();

    // The ".bmp" test and the caption use the lower-cased path; the file itself is
    // opened by the name chosen, since letter case matters in file names here.
    const std::string chosen = dialog.GetPathName();
    const std::string lowered = QFile::decodeName(chosen.c_str()).toLower().toStdString();
    if (lowered.find(".bmp") != std::string::npos && !m_image.LoadBmp(chosen.c_str())) {
        AfxMessageBox(kCannotOpen, MB_ICONSTOP, 0);
    }
    if (CWnd* main = AfxGetMainWnd()) main->SetWindowText(lowered);
    Invalidate(true);
}

void CTALOView::OnHistogram() { BuildHistogramCharts(m_image, m_histRed, m_histGreen, m_histBlue); }
