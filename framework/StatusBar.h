#pragma once
// CStatusBar: the bar at the frame's bottom edge. Pane 0 (indicator id 0) is the
// stretching message pane: command prompts while one is due, the idle text (string
// 57345) otherwise. Every other pane shows its indicator's string only while the
// route enables that indicator (the lock keys: while the lock is on), or the text its
// update handler sets; the indicator's string is then the widest text it expects.

#include <string>
#include <vector>

#include <QPointer>

#include "framework/ControlBar.h"
#include "framework/StandardIds.h"

class QLabel;
class QStatusBar;

class CStatusBar : public CControlBar {
    TALO_DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    bool Create(CWnd* parent, unsigned long style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                unsigned id = AFX_IDW_STATUS_BAR);
    // One pane per id; false when an indicator other than 0 has no string.
    bool SetIndicators(const unsigned* ids, int count);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    unsigned GetItemID(int index) const;
    // What the pane shows now; for the message pane the prompt or the idle text.
    std::string GetPaneText(int index) const;
    // Pane 0: shows a message; empty text brings back the idle text.
    void SetMessageText(const std::string& text);
    QStatusBar* GetStatusBarWidget() const;

    void OnUpdateCmdUI(CFrameWnd* target) override;

private:
    struct Pane {
        unsigned id;
        std::string text;
        QPointer<QLabel> label;
    };
    std::vector<Pane> m_panes;
};
