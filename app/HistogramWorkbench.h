#pragma once
// CHistogramWorkbench: what the view offers around its histogram. It takes the
// commands of the charts (RGB or Y/Cb/Cr, their scale, recounting after an open,
// export), of the picture shown as one plane, and of copying; it keeps the region the
// user drags on the picture, whose pixels the charts then count; and it tells in the
// status bar the value and count under the pointer and which region is counted.
// The scale and the recounting after an open are kept in the settings.
//
// The view owns it, asks it first for every command, and paints what it returns.

#include <optional>
#include <string>

#include <QPointer>

#include "analysis/ChannelPlane.h"
#include "analysis/ChartScale.h"
#include "app/HistogramPane.h"
#include "app/RegionSelection.h"
#include "app/ViewLayout.h"
#include "framework/core/CmdTarget.h"
#include "image/RgbImage.h"

class CTALOView;
class QEvent;
class QObject;
class QPainter;
class QWidget;

class CHistogramWorkbench : public CCmdTarget {
public:
    explicit CHistogramWorkbench(CTALOView& view);
    ~CHistogramWorkbench() override;
    CHistogramWorkbench(const CHistogramWorkbench&) = delete;
    CHistogramWorkbench& operator=(const CHistogramWorkbench&) = delete;

    // Starts following the pointer and the keys over the view's window.
    void Attach(QWidget* viewWidget);

    // An open brought a new picture: the selection is dropped, the plane shown made
    // afresh, and the charts blanked, or counted again when recounting after an open
    // is on.
    void PictureOpened();

    // What the view shows in the picture's place: the picture, or one plane of it.
    const CRgbImage& ShownPicture() const;
    const CHistogramPane& Pane() const { return m_pane; }
    const std::optional<PixelRegion>& Selection() const { return m_selection.Region(); }
    ChartScale Scale() const { return m_scale; }
    std::optional<PictureChannel> Channel() const { return m_channel; }
    bool AutoRefresh() const { return m_autoRefresh; }

    // Counts the picture (the selection, when there is one) into the charts, and repaints.
    void CountRgb();
    void CountYCbCr();

    // Selection and ticks, statistics, where the layout puts the picture and charts.
    void Paint(QPainter& painter, const CViewLayout& layout) const;

    // Selects a region, as a drag ends, or clears it (nullopt), as Esc does; the
    // charts follow when they are shown. Nothing changes while background work runs.
    void Select(const std::optional<PixelRegion>& region);
    // What the status bar says for the pointer at this point of the view (its units,
    // scroll position included); empty when the point is on no chart.
    std::string ReadoutAt(int x, int y) const;

    // Pointer and key events of the view's window; true when taken.
    bool HandleEvent(QObject* watched, QEvent* event);

    void OnHistogramYCbCr();
    // Greyed while other work runs.
    void OnUpdatePictureWork(CCmdUI* ui);
    template <ChartScale S>
    void OnScale();
    template <ChartScale S>
    void OnUpdateScale(CCmdUI* ui);
    template <int C>
    void OnChannel();
    template <int C>
    void OnUpdateChannel(CCmdUI* ui);
    void OnAutoRefresh();
    void OnUpdateAutoRefresh(CCmdUI* ui);
    void OnExport();
    void OnUpdateExport(CCmdUI* ui);
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* ui);

    TALO_DECLARE_COMMAND_TABLE()

private:
    void Count(HistogramKind kind);
    // Makes a plane of the picture and counts its charts, either or both, off the UI
    // thread, and shows them when done.
    void Run(std::optional<PictureChannel> plane, std::optional<HistogramKind> count);
    void ShowChannel(std::optional<PictureChannel> channel);
    void Repaint() const;
    void SetStatusText(const std::string& text) const;
    void SaveSettings() const;
    // The picture pixel under a position of the viewport, also outside the picture.
    PicturePoint PointAt(int viewportX, int viewportY) const;

    CTALOView& m_view;
    CHistogramPane m_pane;
    CRegionSelection m_selection;
    ChartScale m_scale = ChartScale::Range;
    bool m_autoRefresh = false;
    HistogramKind m_kind = HistogramKind::Rgb;  // what the charts count when recounted
    std::optional<PictureChannel> m_channel;    // nullopt: the whole picture
    CRgbImage m_plane;                          // the plane shown, made when chosen
    QPointer<QObject> m_filter;
    bool m_readoutShown = false;  // the message pane shows a readout
};
