#include "app/TALOView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/PictureFile.h"
#include "app/TALODoc.h"
#include "formats/ImageCodec.h"
#include "framework/BackgroundWork.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/Print.h"
#include "framework/QtSurface.h"
#include "framework/RecentFileList.h"
#include "framework/StandardIds.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "image/ColorFormulas.h"
#include "platform/JobProgress.h"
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
    TALO_COMMAND_WITH_UPDATE(ID_FILE_OPEN, &CTALOView::OnFileOpen, &CTALOView::OnUpdatePictureWork)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM, &CTALOView::OnHistogram, &CTALOView::OnUpdatePictureWork)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_SAVE, &CTALOView::OnFileSave, &CTALOView::OnUpdateFileSave)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_SAVE_AS, &CTALOView::OnFileSave, &CTALOView::OnUpdateFileSave)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_PRINT, &CView::OnFilePrint, &CTALOView::OnUpdatePictureWork)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_PRINT_DIRECT, &CView::OnFilePrintDirect, &CTALOView::OnUpdatePictureWork)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview, &CTALOView::OnUpdatePictureWork)
    TALO_COMMAND_WITH_UPDATE(ID_WORK_CANCEL, &CTALOView::OnCancelWork, &CTALOView::OnUpdateCancelWork)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_NEXT_PICTURE, &CTALOView::OnNextPicture, &CTALOView::OnUpdateNextPicture)
    TALO_COMMAND_WITH_UPDATE(ID_FILE_PREV_PICTURE, &CTALOView::OnPreviousPicture, &CTALOView::OnUpdateNextPicture)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_IN, &CTALOView::OnZoomIn, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_OUT, &CTALOView::OnZoomOut, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_ACTUAL, &CTALOView::OnZoomActual, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_ZOOM_FIT, &CTALOView::OnZoomFit, &CTALOView::OnUpdateZoom)
    TALO_COMMAND_WITH_UPDATE(ID_INDICATOR_PIXEL, nullptr, &CTALOView::OnUpdatePixelPane)
    TALO_COMMAND_WITH_UPDATE(ID_INDICATOR_PICTURE, nullptr, &CTALOView::OnUpdatePicturePane)
    TALO_COMMAND_WITH_UPDATE(ID_INDICATOR_ZOOM, nullptr, &CTALOView::OnUpdateZoomPane)
TALO_END_COMMAND_TABLE()

CTALOView::CTALOView() : m_image(std::make_unique<CRgbImage>()), m_workbench(*this) {}

CTALOView::~CTALOView() {
    // Work on this view's pictures ends before they go (a save is finished).
    m_closing = true;
    CBackgroundWork::CancelForExit();
    CBackgroundWork::WaitForIdle();
}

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
    m_workbench.Attach(GetWidget());
    UpdateExtent();
    // A document the framework opened from a file (command line, recent-file entry)
    // shows that file's picture; the frame's caption stays the framework's.
    const CTALODoc* document = GetDocument();
    if (document == nullptr || document->GetPathName().empty()) return;
    LoadPicture(document->GetPathName(), LoadOrigin::Document);
}

CViewLayout CTALOView::GetLayout() const {
    return CViewLayout(m_image->GetWidth(), m_image->GetHeight(), m_workbench.Pane().Shown(), m_zoom,
                       CHistogramPane::LabelsHeight());
}

CViewLayout CTALOView::GetPageLayout() const {
    return CViewLayout(m_image->GetWidth(), m_image->GetHeight(), m_workbench.Pane().Shown(), m_zoom);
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
    const ViewRect page = GetPageLayout().Extent();
    const PageFit fit = FitOnPage({ToInt(page.width), ToInt(page.height)}, info->m_rectDraw);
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
    DrawPictureAndCharts(dc, layout);
    if (auto* qt = dynamic_cast<CQtSurface*>(dc)) m_workbench.Paint(qt->GetPainter(), layout);
}

void CTALOView::OnPrint(CDrawingSurface* dc, CPrintInfo* /*info*/) { DrawPictureAndCharts(dc, GetPageLayout()); }

void CTALOView::DrawPictureAndCharts(CDrawingSurface* dc, const CViewLayout& layout) const {
    const ViewRect picture = layout.Picture();
    auto* qt = dynamic_cast<CQtSurface*>(dc);
    // A shrunk picture is averaged, from the pyramid level just larger than it shows;
    // a plane shown in its place is averaged from its own pixels.
    const CRgbImage* source = &m_workbench.ShownPicture();
    if (qt != nullptr) {
        qt->SetShrinkByAverage(true);
        const double ratio = qt->GetPainter().device()->devicePixelRatioF();
        if (source == m_image.get()) {
            if (const CRgbImage* level = m_pyramid.LevelFor(m_zoom * ratio)) source = level;
        }
    }
    source->Draw(dc, 0, 0, ToInt(picture.width), ToInt(picture.height));
    if (qt != nullptr) qt->SetShrinkByAverage(false);
    for (int i = 0; i < CViewLayout::kCharts; ++i) {
        const ViewRect r = layout.Chart(i);
        m_workbench.Pane().Chart(i).Draw(dc, ToInt(r.x), ToInt(r.y), ToInt(r.width), ToInt(r.height));
    }
}

bool CTALOView::OnCmdMsg(unsigned id, CCmdUI* ui) {
    if (m_workbench.OnCmdMsg(id, ui)) return true;
    return CScrollView::OnCmdMsg(id, ui);
}

bool CTALOView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CTALOView::OnBeginPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CTALOView::OnEndPrinting(CDrawingSurface* /*dc*/, CPrintInfo* /*info*/) {}

void CTALOView::OnFileOpen() {
    CFileDialog dialog(true, "*.*", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kPictureOpenFilter);
    if (dialog.DoModal() == IDCANCEL) return;
    LoadPicture(dialog.GetPathName(), LoadOrigin::Command);
}

namespace {

// One load: what the worker reads into, handed to the UI thread when it is done.
struct LoadJob {
    std::string path;
    std::unique_ptr<CRgbImage> picture = std::make_unique<CRgbImage>();
    CPicturePyramid pyramid;
    ImageFacts facts;
    FormatResult result;
};

std::string ShownName(const std::string& path) { return QFile::decodeName(path.c_str()).toStdString(); }

std::string BaseName(const std::string& path) {
    return QFileInfo(QFile::decodeName(path.c_str())).fileName().toStdString();
}

}  // namespace

bool CTALOView::LoadPicture(const std::string& path, LoadOrigin origin) {
    // The framework's document (a recent entry, a dropped file) waits for running work;
    // the view's own commands are greyed meanwhile.
    if (origin == LoadOrigin::Document) CBackgroundWork::WaitForIdle();
    auto job = std::make_shared<LoadJob>();
    job->path = path;
    const auto work = [job](talo::JobProgress& progress) {
        const QFileInfo file(QFile::decodeName(job->path.c_str()));
        if (file.isFile()) progress.SetTotal(static_cast<std::uint64_t>(file.size()));
        job->result = ReadPictureFile(job->path, *job->picture, &job->facts);
        if (progress.IsCancelled()) return;
        if (job->result.IsOk()) job->pyramid.Build(*job->picture);
    };
    const auto done = [this, job, origin](bool cancelled) {
        // Nothing shown changes on a cancel, nor while the view goes.
        if (cancelled || m_closing) return;
        CTALODoc* document = GetDocument();
        if (!job->result.IsOk()) {
            AfxMessageBox(CannotOpenPictureMessage(job->path, job->result), MB_ICONSTOP, 0);
            if (origin == LoadOrigin::Document && document != nullptr) {
                // The framework named the document before its picture was read: a file
                // that shows nothing leaves the recent list, and the window its name.
                if (CRecentFileList* recent = AfxGetApp()->GetRecentFileList()) {
                    for (int i = recent->GetCount() - 1; i >= 0; --i) {
                        if ((*recent)[i] == document->GetPathName()) recent->Remove(i);
                    }
                    AfxGetApp()->UpdateRecentFileMenu();
                }
                if (m_shownDocumentPath.empty()) {
                    AfxGetApp()->OnFileNew();
                } else {
                    document->SetPathName(m_shownDocumentPath, false);
                }
                if (CWnd* main = AfxGetMainWnd(); main != nullptr && !m_shownCaption.empty()) {
                    main->SetWindowText(m_shownCaption);
                }
            }
            return;
        }
        m_image = std::move(job->picture);
        m_pyramid = std::move(job->pyramid);
        m_picturePath = job->path;
        m_storedEncoding = DescribeStoredPicture(job->facts);
        CWnd* main = AfxGetMainWnd();
        // The open command's title names the file as it was chosen; the document's is
        // the framework's.
        if (origin == LoadOrigin::Command && main != nullptr) main->SetWindowText(ShownName(job->path));
        m_shownCaption = main != nullptr ? main->GetWindowText() : std::string();
        m_shownDocumentPath = document != nullptr ? document->GetPathName() : std::string();
        // The charts are blanked, or counted again when that is asked for after an open.
        m_workbench.PictureOpened();
        UpdateExtent();
        Invalidate(true);
    };
    return CBackgroundWork::Start("여는 중: " + BaseName(path), work, done, GetWidget());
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
    // The picture stays put while the save runs: the commands that would replace it are greyed.
    CRgbImage* picture = m_image.get();
    auto saved = std::make_shared<bool>(false);
    const auto work = [picture, target, saved](talo::JobProgress& progress) {
        progress.SetTotal(picture->GetBufferSize());
        // SaveBmp leaves an existing file as it was when it fails or is cancelled.
        *saved = picture->SaveBmp(target.c_str());
    };
    const auto done = [target, saved](bool cancelled) {
        if (!cancelled && !*saved) AfxMessageBox(std::string(kCannotSave) + "\n" + target, MB_ICONSTOP, 0);
    };
    CBackgroundWork::Start("저장하는 중: " + BaseName(target), work, done, GetWidget(),
                           CBackgroundWork::AtExit::Finish);
}

void CTALOView::OnUpdateFileSave(CCmdUI* ui) {
    ui->Enable(m_image->GetWidth() > 0 && m_image->GetHeight() > 0 && !CBackgroundWork::IsRunning());
}

void CTALOView::OnUpdatePictureWork(CCmdUI* ui) { ui->Enable(!CBackgroundWork::IsRunning()); }

void CTALOView::OnCancelWork() { CBackgroundWork::CancelRunning(); }

void CTALOView::OnUpdateCancelWork(CCmdUI* ui) { ui->Enable(CBackgroundWork::IsRunning()); }

void CTALOView::OnHistogram() { m_workbench.CountRgb(); }

bool CTALOView::OnDropFiles(const std::vector<std::string>& paths) {
    if (paths.empty() || CBackgroundWork::IsRunning()) return false;
    // The first file, as "talo FILE" opens it.
    return AfxGetApp()->OpenDocumentFile(paths.front().c_str()) != nullptr;
}

namespace {

// The order a file manager lists names in: runs of digits by their value, letters
// without regard to case, then the plain order to break ties.
bool NameBefore(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Leading zeros aside, a longer run is a larger number.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0') da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0') db = db.mid(1);
            if (da.size() != db.size()) return da.size() < db.size();
            if (const int c = da.compare(db); c != 0) return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;
}

// A file of the folder by its name's bytes, which need not be UTF-8, and the name as
// it is shown and ordered.
struct FolderName {
    std::string bytes;
    QString shown;
};

bool FolderNameBefore(const FolderName& a, const FolderName& b) {
    if (NameBefore(a.shown, b.shown)) return true;
    if (NameBefore(b.shown, a.shown)) return false;
    return a.bytes < b.bytes;  // names that look alike, each different bytes
}

// The files of folder that the window opens by name, in a file manager's order. The
// folder is read as bytes: a name decoded to text and encoded back would not always be
// the file's.
std::vector<FolderName> PicturesOf(const std::filesystem::path& folder) {
    static constexpr const char* kEndings[] = {".bmp", ".png", ".jpg", ".jpeg", ".jpe", ".pnm", ".ppm", ".pgm"};
    std::vector<FolderName> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (!it->is_regular_file(kind) || ::access(it->path().c_str(), R_OK) != 0) continue;
        std::string bytes = it->path().filename().native();
        const QString shown = QFile::decodeName(bytes.c_str());
        for (const char* ending : kEndings) {
            if (shown.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) {
                names.push_back({std::move(bytes), shown});
                break;
            }
        }
    }
    std::sort(names.begin(), names.end(), FolderNameBefore);
    return names;
}

}  // namespace

void CTALOView::StepPicture(int direction) {
    if (m_picturePath.empty() || CBackgroundWork::IsRunning()) return;
    const std::filesystem::path shownPath(m_picturePath);
    const FolderName shown{shownPath.filename().native(), QFile::decodeName(shownPath.filename().c_str())};
    const std::filesystem::path folder = shownPath.has_parent_path() ? shownPath.parent_path() : ".";
    const std::vector<FolderName> names = PicturesOf(folder);
    const auto same = [&shown](const FolderName& name) { return name.bytes == shown.bytes; };
    auto at = static_cast<std::ptrdiff_t>(std::find_if(names.begin(), names.end(), same) - names.begin());
    // A shown picture that has gone from the folder still has neighbours by name.
    if (at == static_cast<std::ptrdiff_t>(names.size())) {
        at = std::lower_bound(names.begin(), names.end(), shown, FolderNameBefore) - names.begin();
        if (direction > 0) --at;
    }
    const std::ptrdiff_t next = at + direction;
    if (next < 0 || next >= static_cast<std::ptrdiff_t>(names.size())) {
        QApplication::beep();  // the first or the last picture of the folder
        return;
    }
    LoadPicture((folder / names[static_cast<std::size_t>(next)].bytes).native(), LoadOrigin::Command);
}

void CTALOView::OnNextPicture() { StepPicture(+1); }

void CTALOView::OnPreviousPicture() { StepPicture(-1); }

void CTALOView::OnUpdateNextPicture(CCmdUI* ui) { ui->Enable(!m_picturePath.empty() && !CBackgroundWork::IsRunning()); }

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
