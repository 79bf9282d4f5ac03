#include "framework/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>

#include "framework/CommandStrings.h"

namespace {

// Disabled items can be highlighted too, so that they show their prompts.
class MenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

namespace {

// Adds the items of popup to qmenu, a submenu for an item that has one.
void AddItems(const talo::res::MenuPopup& popup, QMenu& qmenu, QStyle* style,
              const std::function<void(unsigned)>& onCommand, std::vector<CommandAction>& actions) {
    for (const talo::res::MenuItem& item : popup.items) {
        if (item.submenu != nullptr) {
            QMenu* sub = qmenu.addMenu(QString::fromUtf8(item.label));
            sub->setStyle(style);
            AddItems(*item.submenu, *sub, style, onCommand, actions);
            continue;
        }
        if (item.id == 0) {
            qmenu.addSeparator();
            continue;
        }
        QString label = QString::fromUtf8(item.label);
        // Text after a tab is drawn right-aligned, where accelerators belong.
        if (item.accelText != nullptr) label += QLatin1Char('\t') + QString::fromUtf8(item.accelText);
        QAction* action = qmenu.addAction(label);
        action->setData(item.id);
        action->setStatusTip(QString::fromStdString(CommandPrompt(item.id)));
        action->setEnabled(!item.grayed);
        const unsigned id = item.id;
        QObject::connect(action, &QAction::triggered, &qmenu, [onCommand, id] { onCommand(id); });
        actions.push_back({id, action});
    }
}

}  // namespace

std::vector<CommandAction> BuildMenuBar(const talo::res::Menu& menu, QMenuBar& bar,
                                        const std::function<void(unsigned)>& onCommand,
                                        const std::function<void()>& beforeShow) {
    std::vector<CommandAction> actions;
    // Owned by the bar's window, which outlives the popups (children go in creation order).
    auto* style = new MenuStyle;
    style->setParent(bar.window());
    for (const talo::res::MenuPopup& popup : menu.popups) {
        QMenu* qmenu = bar.addMenu(QString::fromUtf8(popup.label));
        qmenu->setStyle(style);
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [beforeShow] { beforeShow(); });
        AddItems(popup, *qmenu, style, onCommand, actions);
    }
    return actions;
}
