#pragma once
// CToolBar: a dockable bar of flat buttons built from a toolbar resource (button list
// and image strip). Buttons send their commands through the frame; their tooltips and
// fly-by prompts come from the string table. It can dock at the sides that both it
// and the frame allow, and float: dragged off its dock by the gripper, it moves into
// a FloatingToolWindow that the user resizes freely, the buttons re-flowing into rows.
// Let go over a docking zone of the frame, or double-clicked on its caption, it docks
// again (there, or where it was docked last); a double click on the docked bar's
// gripper floats it where it floated last.

#include <memory>
#include <vector>

#include <QPointer>

#include "framework/ControlBar.h"
#include "framework/StandardIds.h"

class FloatingToolWindow;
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
    // The docked form; hidden while the bar floats.
    QToolBar* GetToolBarWidget() const;
    // The floating form; null until the bar first floats.
    FloatingToolWindow* GetFloatingWindow() const { return m_floatWindow.get(); }

    bool IsVisible() const override;
    void ShowBar(bool show) override;
    bool IsFloating() const override { return m_floating; }
    bool FloatAt(const QPoint& topLeft) override;
    bool DockAt(unsigned long side) override;

    void OnUpdateCmdUI(CFrameWnd* target) override;
    void ApplyDockingSides(unsigned long frameSides) override;
    void DestroyWindow() override;

private:
    FloatingToolWindow& FloatingWindow();
    void ShowFloating(const QPoint& topLeft, bool shown);
    // Puts a bar that Qt itself floats back into its dock (hidden there by the caller).
    void ParkInDock();
    // After a drag of the gripper has left the bar floating, our window takes it over.
    void TakeOverQtFloat();
    void OnFloatingMoved(const QPoint& global);
    void OnDockedDoubleClick();
    void RememberDockArea();

    struct Item {
        unsigned id;
        QPointer<QAction> action;
    };
    std::vector<Item> m_items;
    unsigned long m_dockingSides = 0;
    unsigned long m_dockSide = CBRS_ALIGN_TOP;  // where it is or was docked last
    bool m_floating = false;
    std::unique_ptr<FloatingToolWindow> m_floatWindow;
};
