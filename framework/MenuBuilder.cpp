#include "framework/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "framework/CommandStrings.h"

std::vector<CommandAction> BuildMenuBar(const talo::res::Menu& menu, QMenuBar& bar,
                                        const std::function<void(unsigned)>& onCommand,
                                        const std::function<void()>& beforeShow) {
    std::vector<CommandAction> actions;
    for (const talo::res::MenuPopup& popup : menu.popups) {
        QMenu* qmenu = bar.addMenu(QString::fromUtf8(popup.label));
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [beforeShow] { beforeShow(); });
        for (const talo::res::MenuItem& item : popup.items) {
            if (item.id == 0) {
                qmenu->addSeparator();
                continue;
            }
            QString label = QString::fromUtf8(item.label);
            // Text after a tab is drawn right-aligned, where accelerators belong.
            if (item.accelText != nullptr) label += QLatin1Char('\t') + QString::fromUtf8(item.accelText);
            QAction* action = qmenu->addAction(label);
            action->setData(item.id);
            action->setStatusTip(QString::fromStdString(CommandPrompt(item.id)));
            action->setEnabled(!item.grayed);
            const unsigned id = item.id;
            QObject::connect(action, &QAction::triggered, qmenu, [onCommand, id] { onCommand(id); });
            actions.push_back({id, action});
        }
    }
    return actions;
}
