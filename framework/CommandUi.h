#pragma once
// The update step shared by menus, buttons and accelerators: ask a route about one
// command and apply the answer to the action that carries it.

#include <QPointer>

class CCmdTarget;
class QAction;

// A widget action standing for one command (menu item, button, shortcut).
struct CommandAction {
    unsigned id;
    QPointer<QAction> action;
};

// Enabled exactly when some target on the route handles the id and does not disable
// it; checkable and checked when the handler sets a check mark.
void UpdateActionFromRoute(CCmdTarget& route, unsigned id, QAction& action);
