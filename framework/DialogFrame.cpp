#include "framework/DialogFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Some window managers (openbox among them) draw a minimise button on every window
// whatever the hints say; a modal box minimised that way would leave the program
// blocked behind nothing to see, so it comes straight back.
class StayShown : public QObject {
public:
    explicit StayShown(QWidget& dialog) : QObject(&dialog), m_dialog(dialog) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && m_dialog.isMinimized()) {
            QTimer::singleShot(0, &m_dialog, [dialog = &m_dialog] { dialog->showNormal(); });
        }
        return false;
    }

private:
    QWidget& m_dialog;
};

}  // namespace

void UseDialogFrame(QWidget& dialog) {
    // Without the customise hint Qt leaves the buttons to the window manager, which
    // then offers all of them.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.installEventFilter(new StayShown(dialog));  // owned by the dialog
}
