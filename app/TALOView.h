#pragma once
// CTALOView: the program's one view, a scroll view of 1024 x 1024 pixels. It owns
// all image data: the opened picture at the top-left corner and, in a row directly
// under it, the red, green and blue histogram charts. It opens BMP files with its own
// dialog (not through the document) and builds the charts on command.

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
    // The picture at (0, 0) at its own size, the three charts at 256 x 256 under it.
    void OnDraw(CDrawingSurface* dc) override;
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDrawingSurface* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDrawingSurface* dc, CPrintInfo* info) override;

    void OnFileOpen();
    // Rebuilds the charts from the picture; they show at the next paint.
    void OnHistogram();

    // Read access for tests and tools.
    const CRgbImage& GetImage() const { return m_image; }
    const CRgbImage& GetRedChart() const { return m_histRed; }
    const CRgbImage& GetGreenChart() const { return m_histGreen; }
    const CRgbImage& GetBlueChart() const { return m_histBlue; }

    TALO_DECLARE_COMMAND_TABLE()

protected:
    CRgbImage m_image;
    CRgbImage m_histRed;
    CRgbImage m_histGreen;
    CRgbImage m_histBlue;
};
