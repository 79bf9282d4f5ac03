#pragma once
// CTALOView: the program's one view, a scroll view of 1024 x 1024 pixels. It owns
// all image data: the opened picture at the top-left corner and, in a row directly
// under it, the red, green and blue histogram charts. It opens BMP files with its own
// dialog (not through the document), shows the file of a document that the framework
// opens, saves the picture as a 24-bit BMP file and builds the charts on command.
// Around the charts its histogram workbench (app/HistogramWorkbench.h) adds ticks and
// statistics, other scales, Y/Cb/Cr, a region, one plane of the picture, export and copy.
// Printed pages show the picture and charts shrunk to fit the page when they are larger.

#include <string>

#include "app/HistogramWorkbench.h"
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
    // The picture at (0, 0) at its own size, the three charts at 256 x 256 under it;
    // on screen also the selection, and ticks and statistics under the charts.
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
    // Rebuilds the charts from the picture; they show at the next paint.
    void OnHistogram();

    // Read access for tests and tools.
    const CRgbImage& GetImage() const { return m_image; }
    const CRgbImage& GetRedChart() const { return m_workbench.Pane().Chart(0); }
    const CRgbImage& GetGreenChart() const { return m_workbench.Pane().Chart(1); }
    const CRgbImage& GetBlueChart() const { return m_workbench.Pane().Chart(2); }
    CHistogramWorkbench& GetWorkbench() { return m_workbench; }
    const CHistogramWorkbench& GetWorkbench() const { return m_workbench; }

    // The size of what OnDraw paints: the picture, and the row of charts under it once built.
    CSize GetDrawnSize() const;

    TALO_DECLARE_COMMAND_TABLE()

protected:
    // The open command's steps from blanking on: blank all four images, then load path
    // when its lower-cased form holds ".bmp", telling the user when that fails.
    // Returns the lower-cased path.
    std::string LoadPicture(const std::string& path);
    // The picture (or its plane) and the charts, as screen and page show them.
    void DrawPictureAndCharts(CDrawingSurface* dc) const;

    CRgbImage m_image;
    CHistogramWorkbench m_workbench;
    // The file m_image was read from, which the save dialog offers; empty while none.
    std::string m_picturePath;
};
