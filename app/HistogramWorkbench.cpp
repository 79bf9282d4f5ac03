/*
 * Connects the histogram pane, the region selection and the channel view to the window's commands
 * and pointer events. Commands and finished drags lead to Run, which makes a channel plane, counts
 * a histogram or does both in one background job, and takes over the results when the job ends.
 * Opening a picture drops the selection, counts and plane of the one before it. Scale changes need
 * no job, since the pane redraws from its kept counts. Other work is held back while a job runs,
 * because the job reads the view's picture in place and only one job may run at a time.
 */
#include "app/HistogramWorkbench.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/HistogramExport.h"
#include "app/MainFrm.h"
#include "app/TALOView.h"
#include "framework/BackgroundWork.h"
#include "framework/FileDialog.h"
#include "framework/MessageBox.h"
#include "framework/StandardIds.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "platform/JobProgress.h"
#include "res/Resource.h"

namespace {

// Pairs of shown name and pattern split by bars, with a double bar closing the list. The name the
// user ends up with, not the chosen filter, decides the form in ExportHistogram.
constexpr const char* kExportFilter = "CSV 파일(*.csv)|*.csv|PNG 파일(*.png)|*.png||";
constexpr const char* kCannotExport = "히스토그램을 내보낼 수 없습니다.";
// Both keys are read in the constructor and written by SaveSettings; changing one would make
// choices saved under the old key fall back to the default.
constexpr const char* kScaleKey = "Histogram/Scale";
constexpr const char* kAutoRefreshKey = "Histogram/AutoRefresh";

// The channel commands in id order: the whole picture, then R, G, B, Y, Cb, Cr.
constexpr int kWholePicture = -1;

// Takes -1 to 5; there is no range check, so a command's template argument must stay within that.
std::optional<PictureChannel> ChannelOf(int c) {
    if (c == kWholePicture) return std::nullopt;
    return kPictureChannels[static_cast<std::size_t>(c)];
}

// The program's settings, where the recent-file list is kept too.
std::unique_ptr<QSettings> OpenSettings() {
    // Null when there is no application object; callers then keep their defaults or save nothing.
    const CWinApp* app = AfxGetApp();
    return app != nullptr ? app->OpenProfile() : nullptr;
}

// Forwards the pointer and key events of the view's window to the workbench.
class PointerFilter : public QObject {
public:
    // The parent owns the filter as a QObject, while the workbench is held by reference and must
    // outlive it; the workbench's destructor deletes the filter for that reason.
    PointerFilter(CHistogramWorkbench& workbench, QObject* parent) : QObject(parent), m_workbench(workbench) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return m_workbench.HandleEvent(watched, event); }

private:
    CHistogramWorkbench& m_workbench;
};

// The pointer's shape over a grip of the selection: the way that grip moves.
Qt::CursorShape ShapeFor(CRegionSelection::Grip grip) {
    switch (grip) {
        case CRegionSelection::Grip::None: return Qt::ArrowCursor;
        case CRegionSelection::Grip::Inside: return Qt::SizeAllCursor;
        case CRegionSelection::Grip::Left:
        case CRegionSelection::Grip::Right: return Qt::SizeHorCursor;
        case CRegionSelection::Grip::Top:
        case CRegionSelection::Grip::Bottom: return Qt::SizeVerCursor;
        case CRegionSelection::Grip::TopLeft:
        case CRegionSelection::Grip::BottomRight: return Qt::SizeFDiagCursor;
        case CRegionSelection::Grip::TopRight:
        case CRegionSelection::Grip::BottomLeft: return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

// The region's pixels, top row first; a null image when it cannot be had.
QImage ToQImage(const CRgbImage& picture, const PixelRegion& region) {
    // Stored rows hold blue, green, red: Qt's BGR888 takes them as they are.
    QImage image(region.width, region.height, QImage::Format_BGR888);
    // Null when Qt cannot allocate the pixels; OnEditCopy turns that into bad_alloc.
    if (image.isNull()) return image;
    const std::size_t rowBytes = std::size_t(region.width) * 3;
    for (int y = 0; y < region.height; ++y) {
        // Stored rows run from the bottom up: in a picture 200 high, a region starting at y = 10
        // takes its first row from stored row 189. The region must already be clipped to the
        // picture, as nothing here checks it.
        const std::size_t stored = std::size_t(picture.GetHeight() - 1 - (region.y + y));
        const std::uint8_t* from =
            picture.GetPixels() + stored * std::size_t(picture.GetStride()) + std::size_t(region.x) * 3;
        // Copied row by row because QImage pads its rows to four bytes and the picture has a
        // stride of its own.
        std::memcpy(image.scanLine(y), from, rowBytes);
    }
    return image;
}

}  // namespace

// Scale and channel commands share template handlers, with the scale or channel number fixed by
// the template argument. The numbers 0 to 5 are indexes into kPictureChannels, so the ids here and
// that table must keep the same order.
TALO_BEGIN_COMMAND_TABLE(CHistogramWorkbench, CCmdTarget)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM_YCBCR, &CHistogramWorkbench::OnHistogramYCbCr,
                             &CHistogramWorkbench::OnUpdatePictureWork)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM_SCALE_RANGE, &CHistogramWorkbench::OnScale<ChartScale::Range>,
                             &CHistogramWorkbench::OnUpdateScale<ChartScale::Range>)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM_SCALE_MAX, &CHistogramWorkbench::OnScale<ChartScale::Max>,
                             &CHistogramWorkbench::OnUpdateScale<ChartScale::Max>)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM_SCALE_LOG, &CHistogramWorkbench::OnScale<ChartScale::Log>,
                             &CHistogramWorkbench::OnUpdateScale<ChartScale::Log>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_ALL, &CHistogramWorkbench::OnChannel<kWholePicture>,
                             &CHistogramWorkbench::OnUpdateChannel<kWholePicture>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_RED, &CHistogramWorkbench::OnChannel<0>,
                             &CHistogramWorkbench::OnUpdateChannel<0>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_GREEN, &CHistogramWorkbench::OnChannel<1>,
                             &CHistogramWorkbench::OnUpdateChannel<1>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_BLUE, &CHistogramWorkbench::OnChannel<2>,
                             &CHistogramWorkbench::OnUpdateChannel<2>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_Y, &CHistogramWorkbench::OnChannel<3>,
                             &CHistogramWorkbench::OnUpdateChannel<3>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_CB, &CHistogramWorkbench::OnChannel<4>,
                             &CHistogramWorkbench::OnUpdateChannel<4>)
    TALO_COMMAND_WITH_UPDATE(ID_VIEW_CHANNEL_CR, &CHistogramWorkbench::OnChannel<5>,
                             &CHistogramWorkbench::OnUpdateChannel<5>)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM_AUTO_REFRESH, &CHistogramWorkbench::OnAutoRefresh,
                             &CHistogramWorkbench::OnUpdateAutoRefresh)
    TALO_COMMAND_WITH_UPDATE(ID_HISTOGRAM_EXPORT, &CHistogramWorkbench::OnExport, &CHistogramWorkbench::OnUpdateExport)
    TALO_COMMAND_WITH_UPDATE(ID_EDIT_COPY, &CHistogramWorkbench::OnEditCopy, &CHistogramWorkbench::OnUpdateEditCopy)
TALO_END_COMMAND_TABLE()

CHistogramWorkbench::CHistogramWorkbench(CTALOView& view) : m_view(view) {
    const auto settings = OpenSettings();
    if (settings == nullptr) return;
    const std::string word = settings->value(kScaleKey, QStringLiteral("range")).toString().toStdString();
    // A stored word that names no scale counts as Range instead of failing the start.
    m_scale = ChartScaleFromWord(word).value_or(ChartScale::Range);
    m_autoRefresh = settings->value(kAutoRefreshKey, false).toBool();
}

// The filter goes with the workbench, so that no later event reaches it.
CHistogramWorkbench::~CHistogramWorkbench() { delete m_filter.data(); }

void CHistogramWorkbench::Attach(QWidget* viewWidget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(viewWidget);
    // A second call does nothing, so that no event is handled twice.
    if (area == nullptr || m_filter) return;
    m_filter = new PointerFilter(*this, area);  // owned by the view's window
    area->installEventFilter(m_filter);
    // Both widgets are watched because Qt sends pointer events to the viewport, while key presses
    // go to the scroll area that holds the focus.
    area->viewport()->installEventFilter(m_filter);
    // Without tracking Qt reports moves only while a button is down, and neither the grip cursors
    // nor the chart readout would follow the pointer.
    area->viewport()->setMouseTracking(true);
}

void CHistogramWorkbench::SaveSettings() const {
    const auto settings = OpenSettings();
    if (settings == nullptr) return;
    settings->setValue(kScaleKey, QString::fromUtf8(ChartScaleWord(m_scale).data(), ChartScaleWord(m_scale).size()));
    settings->setValue(kAutoRefreshKey, m_autoRefresh);
}

const CRgbImage& CHistogramWorkbench::ShownPicture() const {
    // The plane counts as made only when it has the picture's size; the test for a width above
    // zero keeps an empty plane from matching an empty picture. Until then the whole picture is
    // shown, even with a channel chosen.
    const bool planeMade = m_plane.GetWidth() == m_view.GetImage().GetWidth() &&
                           m_plane.GetHeight() == m_view.GetImage().GetHeight() && m_plane.GetWidth() > 0;
    return m_channel && planeMade ? m_plane : m_view.GetImage();
}

void CHistogramWorkbench::PictureOpened() {
    // Cleared before Run, which reads the selection: a refresh after opening therefore counts the
    // whole new picture and not a region of the old one.
    m_selection.Clear();
    m_pane.Blank();
    // Emptied outright, since a plane of an earlier picture with the same size would still pass
    // the size test in ShownPicture.
    m_plane = CRgbImage();
    SetStatusText({});
    if (m_channel || m_autoRefresh) {
        // One call for both tasks, because a second job could not start beside the first. An
        // automatic count uses the kind counted last.
        Run(m_channel, m_autoRefresh ? std::optional<HistogramKind>(m_kind) : std::nullopt);
    }
}

void CHistogramWorkbench::CountRgb() { Count(HistogramKind::Rgb); }

void CHistogramWorkbench::CountYCbCr() { Count(HistogramKind::YCbCr); }

void CHistogramWorkbench::Count(HistogramKind kind) {
    // Kept for the recounts after a drag, a Select or an opened picture, which repeat the last
    // kind.
    m_kind = kind;
    Run(std::nullopt, kind);
}

// Starts one job for the plane, the count or both; nullopt leaves that part out. The job writes
// only to Results, and done moves them into the members, so painting never meets a half-counted
// pane. A cancelled job leaves the old plane and charts as they were.
void CHistogramWorkbench::Run(std::optional<PictureChannel> plane, std::optional<HistogramKind> count) {
    struct Results {
        CRgbImage plane;
        CHistogramPane pane;
    };
    // The picture stays put while the job runs: the commands that would replace it are greyed.
    const CRgbImage* picture = &m_view.GetImage();
    // Region and scale are copied for the job, so that later changes to the members cannot reach
    // it while it runs.
    const std::optional<PixelRegion> region = m_selection.Region();
    const ChartScale scale = m_scale;
    // Shared by both lambdas, so the results live on after Run has returned.
    auto results = std::make_shared<Results>();
    const auto work = [picture, region, scale, plane, count, results](talo::JobProgress&) {
        if (plane) results->plane = ChannelPlane(*picture, *plane);
        if (count) results->pane.Count(*picture, region, *count, scale);
    };
    const auto done = [this, plane, count, results](bool cancelled) {
        if (cancelled) return;
        // A plane is taken over only if its channel is still the chosen one; otherwise it would be
        // shown under another channel's check mark.
        if (plane && m_channel == plane) m_plane = results->plane;
        if (count) {
            m_pane = results->pane;
            m_pane.SetScale(m_scale);  // as it may have been chosen meanwhile
            SetStatusText(m_pane.CountedText());
            m_view.UpdateExtent();
        }
        Repaint();
    };
    const char* what = count ? "히스토그램을 세는 중" : "채널을 만드는 중";
    CBackgroundWork::Start(what, work, done, m_view.GetWidget());
}

void CHistogramWorkbench::Select(const std::optional<PixelRegion>& region) {
    if (CBackgroundWork::IsRunning()) return;  // as a drag: the region is counted as it changes
    if (region) {
        // Held to the picture, as a drag holds it.
        const PixelRegion r = ClipRegion(*region, m_view.GetImage().GetWidth(), m_view.GetImage().GetHeight());
        // Cleared first, so a region lying wholly outside the picture ends as no selection rather
        // than leaving the previous one.
        m_selection.Clear();
        if (!r.Empty()) m_selection.Set(r);
    } else {
        m_selection.Clear();
    }
    // With charts built, the recount repaints when it is done; without them nothing is counted and
    // only the selection's outline has to be drawn again.
    if (m_pane.Built()) {
        Count(m_kind);
        return;
    }
    Repaint();
}

void CHistogramWorkbench::Paint(QPainter& painter, const CViewLayout& layout) const {
    // The first chart's corner is the origin of the whole row; the pane finds the other two charts
    // from it.
    const ViewRect chart = layout.Chart(0);
    m_pane.PaintLabels(painter, static_cast<int>(chart.x), static_cast<int>(chart.y));
    m_selection.Paint(painter, layout.Zoom());
}

std::string CHistogramWorkbench::ReadoutAt(int x, int y) const {
    if (!m_pane.Built()) return {};
    const ViewRect chart = m_view.GetLayout().Chart(0);
    // x and y are positions in the whole drawing, scroll included; taking off the first chart's
    // corner gives the row's own pixels that HitTest expects.
    const auto hit = CHistogramPane::HitTest(x - static_cast<int>(chart.x), y - static_cast<int>(chart.y));
    if (!hit) return {};
    return m_pane.Readout(*hit);
}

PicturePoint CHistogramWorkbench::PointAt(int viewportX, int viewportY) const {
    const CPoint scroll = m_view.GetScrollPosition();
    const ViewRect picture = m_view.GetLayout().Picture();
    const CRgbImage& image = m_view.GetImage();
    // A picture with no drawn area would make the divisions below meaningless; (-1, -1) lies
    // outside any picture.
    if (picture.width == 0 || picture.height == 0) return {-1, -1};
    // The pixel whose area holds the middle of the window pixel, as the drawing spreads
    // the picture's pixels over its rectangle; outside the picture too.
    const double x = (viewportX + scroll.x + 0.5) * image.GetWidth() / static_cast<double>(picture.width);
    const double y = (viewportY + scroll.y + 0.5) * image.GetHeight() / static_cast<double>(picture.height);
    // Floor rather than a plain cast, so that -0.25 becomes -1 and stays outside instead of
    // landing in column 0. The clamp comes before the cast because converting a double beyond
    // int's range is undefined.
    const auto clampToInt = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
    return {clampToInt(x), clampToInt(y)};
}

// Returning true ends the event here; false lets the widget handle it as usual. A press starts a
// drag if the selection takes it, moves extend the drag or update cursor and readout, and the
// release ends it and recounts.
bool CHistogramWorkbench::HandleEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A new region could not be counted while other work runs (one job at a
            // time), and the charts would then count another region than the one drawn.
            if (mouse->button() != Qt::LeftButton || CBackgroundWork::IsRunning()) return false;
            const QPoint at = mouse->position().toPoint();
            const PicturePoint p = PointAt(at.x(), at.y());
            const bool taken = m_selection.Press(p, m_view.GetImage().GetWidth(), m_view.GetImage().GetHeight());
            if (taken) Repaint();
            return taken;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const PicturePoint p = PointAt(at.x(), at.y());
            if (m_selection.Dragging()) {
                if (m_selection.Drag(p)) Repaint();
                // A drag keeps the move even when the region did not change, so that neither
                // cursor nor readout changes in the middle of it.
                return true;
            }
            if (auto* widget = qobject_cast<QWidget*>(watched)) widget->setCursor(ShapeFor(m_selection.GripAt(p)));
            // ReadoutAt wants the scroll added, whereas PointAt adds it itself; passing either the
            // other's coordinates would shift the result in a scrolled window.
            const CPoint scroll = m_view.GetScrollPosition();
            const std::string readout = ReadoutAt(at.x() + scroll.x, at.y() + scroll.y);
            // Off the charts the pane says again what the charts count.
            if (!readout.empty() || m_readoutShown) SetStatusText(readout.empty() ? m_pane.CountedText() : readout);
            // Remembers that a readout is on display, so the counted text is written once when the
            // pointer leaves the charts, and further moves leave other status messages alone.
            m_readoutShown = !readout.empty();
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !m_selection.Dragging()) return false;
            const QPoint at = mouse->position().toPoint();
            // Charts are recounted only when Release returns true and there are charts to keep in
            // step; otherwise a repaint is enough.
            if (m_selection.Release(PointAt(at.x(), at.y())) && m_pane.Built()) {
                Count(m_kind);
            } else {
                Repaint();
            }
            return true;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Without a selection Escape is passed on, so it keeps any other meaning it has in the
            // window.
            if (key->key() != Qt::Key_Escape || !m_selection.Region()) return false;
            Select(std::nullopt);
            return true;
        }
        default: return false;
    }
}

void CHistogramWorkbench::Repaint() const { m_view.Invalidate(true); }

void CHistogramWorkbench::SetStatusText(const std::string& text) const {
    CWnd* main = AfxGetMainWnd();
    // The type is checked before the cast below; with no main window, or one of another class, the
    // text is simply dropped.
    if (main == nullptr || !main->IsKindOf(TALO_RUNTIME_CLASS(CMainFrame))) return;
    static_cast<CMainFrame*>(main)->GetStatusBar().SetMessageText(text);
}

void CHistogramWorkbench::OnHistogramYCbCr() { CountYCbCr(); }

template <ChartScale S>
void CHistogramWorkbench::OnScale() {
    // Allowed while a count runs: the old charts are redrawn at once, and the job's done step
    // reads m_scale again for the new ones.
    m_scale = S;
    m_pane.SetScale(S);
    SaveSettings();
    Repaint();
}

template <ChartScale S>
void CHistogramWorkbench::OnUpdateScale(CCmdUI* ui) {
    ui->SetCheck(m_scale == S);
}

template <int C>
void CHistogramWorkbench::OnChannel() {
    ShowChannel(ChannelOf(C));
}

template <int C>
void CHistogramWorkbench::OnUpdateChannel(CCmdUI* ui) {
    // Greyed during a job because choosing a channel starts one. The whole picture is nullopt on
    // both sides of the comparison below, so its entry is checked when no channel is chosen.
    ui->Enable(!CBackgroundWork::IsRunning());
    ui->SetCheck(m_channel == ChannelOf(C));
}

void CHistogramWorkbench::OnUpdatePictureWork(CCmdUI* ui) { ui->Enable(!CBackgroundWork::IsRunning()); }

void CHistogramWorkbench::ShowChannel(std::optional<PictureChannel> channel) {
    if (channel == m_channel) return;
    // Set before Run, whose done step compares the finished plane's channel with this member. The
    // old plane is dropped as well, since it has the right size but shows another channel.
    m_channel = channel;
    m_plane = CRgbImage();
    // The whole picture shows until the plane is made.
    if (channel) Run(channel, std::nullopt);
    Repaint();
}

void CHistogramWorkbench::OnAutoRefresh() {
    // Takes effect at the next PictureOpened; turning it on does not count the present picture.
    m_autoRefresh = !m_autoRefresh;
    SaveSettings();
}

void CHistogramWorkbench::OnUpdateAutoRefresh(CCmdUI* ui) { ui->SetCheck(m_autoRefresh); }

void CHistogramWorkbench::OnExport() {
    CFileDialog dialog(false, "csv", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kExportFilter);
    if (dialog.DoModal() == IDCANCEL) return;
    const std::string target = dialog.GetPathName();
    // The lambda bounds the wait cursor's life, so the pointer is back to normal before the
    // message box opens.
    const bool written = [&] {
        const CWaitCursor busy;
        return ExportHistogram(m_pane, target);
    }();
    // The old file, if any, is as it was.
    if (!written) AfxMessageBox(std::string(kCannotExport) + "\n" + target, MB_ICONSTOP, 0);
}

// A blanked pane still has its charts but only zero counts, so being shown is not enough for an
// export.
void CHistogramWorkbench::OnUpdateExport(CCmdUI* ui) { ui->Enable(m_pane.Built()); }

void CHistogramWorkbench::OnEditCopy() {
    // Copies what the window shows: with a channel chosen and its plane made, the plane rather
    // than the picture. The selection is clipped to it, and without one the whole is copied.
    const CRgbImage& shown = ShownPicture();
    const PixelRegion whole = WholePicture(shown.GetWidth(), shown.GetHeight());
    const PixelRegion region =
        m_selection.Region() ? ClipRegion(*m_selection.Region(), whole.width, whole.height) : whole;
    if (region.Empty()) return;
    const QImage image = ToQImage(shown, region);
    if (image.isNull()) throw std::bad_alloc();  // told to the user as any allocation failure
    QGuiApplication::clipboard()->setImage(image);
}

void CHistogramWorkbench::OnUpdateEditCopy(CCmdUI* ui) {
    // Tests the document's picture, not the plane; copying stays available during a job, as it
    // only reads pixels.
    ui->Enable(m_view.GetImage().GetWidth() > 0 && m_view.GetImage().GetHeight() > 0);
}
