/*
 * Turns an accelerator table into Qt shortcuts on a window, with one action per command id however
 * many keys that command has. Each entry's key and modifier flags become a key sequence, which is
 * added to the command's action; triggering the action passes the id to the callback. Entries
 * whose key has no Qt counterpart here are traced and skipped, so a command may end up with no
 * action.
 */
#include "framework/AcceleratorBuilder.h"

#include <QAction>
#include <QWidget>

#include "platform/Trace.h"

namespace {

std::optional<int> QtKeyFor(std::uint16_t vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    // Both ranges are consecutive, so the offset carries over: 0x74 gives Key_F1 + 4, which is F5.
    if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);  // F1 to F24
    switch (vk) {
        case talo::res::kVkBack: return Qt::Key_Backspace;
        case talo::res::kVkInsert: return Qt::Key_Insert;
        case talo::res::kVkDelete: return Qt::Key_Delete;
        case talo::res::kVkEscape: return Qt::Key_Escape;
        case talo::res::kVkPrior: return Qt::Key_PageUp;
        case talo::res::kVkNext: return Qt::Key_PageDown;
        case talo::res::kVkAdd: return Qt::Key_Plus;
        case talo::res::kVkSubtract: return Qt::Key_Minus;
        // Qt names a key by its character, and on a US layout this one gives '=' without Shift.
        case talo::res::kVkOemPlus: return Qt::Key_Equal;
        case talo::res::kVkOemMinus: return Qt::Key_Minus;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<QKeySequence> KeySequenceFor(const talo::res::Accelerator& accelerator) {
    const auto key = QtKeyFor(accelerator.virtualKey);
    if (!key) return std::nullopt;
    Qt::KeyboardModifiers modifiers;
    if (accelerator.modifiers & talo::res::kAccelCtrl) modifiers |= Qt::ControlModifier;
    if (accelerator.modifiers & talo::res::kAccelShift) modifiers |= Qt::ShiftModifier;
    if (accelerator.modifiers & talo::res::kAccelAlt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(*key)));
}

std::vector<CommandAction> BuildShortcuts(const talo::res::AcceleratorTable& table, QWidget& window,
                                          const std::function<void(unsigned)>& onCommand) {
    std::vector<CommandAction> actions;
    for (const talo::res::Accelerator& entry : table.entries) {
        const auto keys = KeySequenceFor(entry);
        if (!keys) {
            TaloTrace("Accelerator key 0x%02X of command %u is not supported\n", entry.virtualKey, entry.command);
            continue;
        }
        QAction* action = nullptr;
        for (const CommandAction& existing : actions) {
            if (existing.id == entry.command) action = existing.action;
        }
        if (action == nullptr) {
            action = new QAction(&window);  // owned by the window
            action->setShortcutContext(Qt::WindowShortcut);
            action->setData(entry.command);
            // Copied because the lambda outlives the loop and perhaps the table that entry refers
            // to.
            const unsigned id = entry.command;
            QObject::connect(action, &QAction::triggered, &window, [onCommand, id] { onCommand(id); });
            // A shortcut fires only once its action belongs to a widget.
            window.addAction(action);
            actions.push_back({entry.command, action});
        }
        // setShortcuts replaces the whole list, so the earlier keys are read back first; the
        // command's first entry stays its primary shortcut.
        QList<QKeySequence> shortcuts = action->shortcuts();
        shortcuts.append(*keys);
        action->setShortcuts(shortcuts);
    }
    return actions;
}
