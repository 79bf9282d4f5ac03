#pragma once
// CToolBar: a dockable bar of flat buttons built from a toolbar resource (button list
// and image strip). Buttons send their commands through the frame; their tooltips and
// fly-by prompts come from the string table. It can dock at the sides that both it
// and the frame allow, float, and be resized freely while floating.

#include <vector>

#include <QPointer>

#include "framework/ControlBar.h"
#include "res/Resource.h"

class QAction;
class QToolBar;

class CToolBar : public CControlBar {
    TALO_DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    bool CreateEx(CWnd* parent, unsigned long ctrlStyle = TBSTYLE_FLAT,
                  unsigned long style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const CRect& borders = {},
                  unsigned id = AFX_IDW_TOOLBAR);
    // Replaces the buttons with those of the resource; false when it or its image strip
    // is missing or does not fit the button list.
    bool LoadToolBar(unsigned resourceId);
    // Sides (CBRS_ALIGN_* bits) this bar may dock at.
    void EnableDocking(unsigned long sides);

    // Entries left to right, separators included.
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The command of an entry, 0 for a separator.
    unsigned GetItemID(int index) const;
    QAction* GetItemAction(int index) const;
    QToolBar* GetToolBarWidget() const;

    void OnUpdateCmdUI(CFrameWnd* target) override;
    void ApplyDockingSides(unsigned long frameSides) override;

private:
    struct Item {
        unsigned id;
        QPointer<QAction> action;
    };
    std::vector<Item> m_items;
    unsigned long m_dockingSides = 0;
};
