/*
 * Sends an update query along the command route and copies the answer to the action.
 */
#include "framework/CommandUi.h"

#include <QAction>

#include "framework/core/CmdTarget.h"

void UpdateActionFromRoute(CCmdTarget& route, unsigned id, QAction& action) {
    CCmdUI ui(id);
    const bool handled = route.OnCmdMsg(id, &ui);
    action.setEnabled(handled && ui.m_enabled);
    // Without a check state from the handler, the action's own stays untouched.
    if (!ui.m_checked) return;
    action.setCheckable(true);
    action.setChecked(*ui.m_checked);
}
