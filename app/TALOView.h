#pragma once
// CTALOView: the program's one view, a scroll view over what it draws (CViewLayout):
// the opened picture at the top-left corner at the current zoom and, in a row
// directly under it, the red, green and blue histogram charts at their own size. The
// scrollable extent is exactly that, nothing while there is no picture. It opens
// pictures with its own dialog, shows the file of a document that the framework
// opens, saves the picture as a 24-bit BMP file and builds the charts on command.
//
// A picture that cannot be opened changes nothing shown: the old picture, its charts
// and the window's title stay. The status bar shows the zoom, the picture's size and
// stored encoding, and the picture pixel under the pointer with its RGB and YCbCr
// values. Around the charts its histogram workbench (app/HistogramWorkbench.h) adds
// ticks and statistics, other scales, Y/Cb/Cr, a region, one plane of the picture,
// export and copy. Printed pages show the picture and charts (without the ticks and
// statistics) shrunk to fit the page when they are larger.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/HistogramWorkbench.h"
#include "app/PicturePyramid.h"
#include "app/ViewLayout.h"
#include "framework/ScrollView.h"
#include "image/RgbImage.h"

class CTALODoc;

class CTALOView : public CScrollView {
    TALO_DECLARE_DYNCREATE(CTALOView)
public:
    CTALOView();
    ~CTALOView() override;

    CTALODoc* GetDocument() const;

    void AssertValid() const override;
    void Dump(std::ostream& out) const override;
    bool PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    // The picture at the zoom, the three charts at 256 x 256 under it.
    // On screen also the selection, and ticks and statistics under the charts; the
    // picture may be one plane of it.
    void OnDraw(CDrawingSurface* dc) override;
    // A page shows the picture and the charts alone.
    void OnPrint(CDrawingSurface* dc, CPrintInfo* info) override;
    // The workbench first, then the view's own table and the rest of the route.
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override;
    // On a printed page: scaled down to fit the page, never up, centred across its top.
    void OnPrepareDC(QPainter& painter, CPrintInfo* info = nullptr) override;
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDrawingSurface* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDrawingSurface* dc, CPrintInfo* info) override;

    void OnFileOpen();
    // Save and save as: the picture to a file chosen in the save dialog; disabled while
    // there is no picture. A failure is told with the file's name.
    void OnFileSave();
    void OnUpdateFileSave(CCmdUI* ui);
    // Rebuilds the charts from the picture.
    void OnHistogram();
    // The commands that read or replace the picture, greyed while work runs on it.
    void OnUpdatePictureWork(CCmdUI* ui);
    // Esc: stops the running load, save or count; enabled while one runs.
    void OnCancelWork();
    void OnUpdateCancelWork(CCmdUI* ui);
    // The next and previous picture of the shown picture's folder, in name order.
    void OnNextPicture();
    void OnPreviousPicture();
    void OnUpdateNextPicture(CCmdUI* ui);

    // Zoom: steps in and out about the window's centre, 100 %, and the largest zoom
    // (at most 100 %) that shows the whole picture in the window.
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomActual();
    void OnZoomFit();
    void OnUpdateZoom(CCmdUI* ui);
    // Sets the zoom keeping the view point under the window point where it is.
    void ZoomAbout(double zoom, double windowX, double windowY);
    double GetZoom() const { return m_zoom; }

    // The status bar's panes.
    void OnUpdatePixelPane(CCmdUI* ui);
    void OnUpdatePicturePane(CCmdUI* ui);
    void OnUpdateZoomPane(CCmdUI* ui);

    // Read access for tests and tools.
    const CRgbImage& GetImage() const { return *m_image; }
    const CRgbImage& GetRedChart() const { return m_workbench.Pane().Chart(0); }
    const CRgbImage& GetGreenChart() const { return m_workbench.Pane().Chart(1); }
    const CRgbImage& GetBlueChart() const { return m_workbench.Pane().Chart(2); }
    CHistogramWorkbench& GetWorkbench() { return m_workbench; }
    const CHistogramWorkbench& GetWorkbench() const { return m_workbench; }
    // What the screen shows, the charts' ticks and statistics included; a page shows
    // the same without them.
    CViewLayout GetLayout() const;
    CViewLayout GetPageLayout() const;

    // The size of what OnDraw paints: the picture at the zoom, and the row of charts
    // with their ticks and statistics under it once built.
    CSize GetDrawnSize() const;
    // The extent after the picture, the charts or the zoom changed.
    void UpdateExtent();

    TALO_DECLARE_COMMAND_TABLE()

protected:
    void OnPointerMoved(std::optional<CPoint> viewPoint) override;
    void OnWheelZoom(int steps, CPoint windowPoint) override;
    // A dropped file opens as the program's document, as a file named on the command line.
    bool OnDropFiles(const std::vector<std::string>& paths) override;

    // Who asked for a picture: the framework's document (its title and recent list),
    // or the view's own commands (open, next, previous), whose title is the path.
    enum class LoadOrigin { Document, Command };
    // Reads path into a new picture off the UI thread and, when that succeeds, shows it
    // in place of the old one with no charts; otherwise tells the user and keeps
    // everything shown as it was. A cancelled load changes nothing. False when other
    // work runs and nothing was started.
    bool LoadPicture(const std::string& path, LoadOrigin origin);
    void StepPicture(int direction);
    // The picture (or its plane) and the charts, at the places of layout.
    void DrawPictureAndCharts(CDrawingSurface* dc, const CViewLayout& layout) const;

    std::unique_ptr<CRgbImage> m_image;
    CPicturePyramid m_pyramid;
    CHistogramWorkbench m_workbench;
    // The file m_image was read from, which the save dialog offers; empty while none.
    std::string m_picturePath;
    // How the file stored the picture, for the status bar.
    std::string m_storedEncoding;
    double m_zoom = 1.0;
    std::optional<CPoint> m_pointer;  // view point under the pointer
    // What the window said while the shown picture was new, and the document's file
    // then: a document whose picture cannot be read gets both back.
    std::string m_shownCaption;
    std::string m_shownDocumentPath;
    bool m_closing = false;  // the view is being destroyed: finished work shows nothing
};
