#include "framework/DialogFrame.h"

#include <QWidget>

void UseDialogFrame(QWidget& dialog) {
    // Without the customise hint Qt leaves the buttons to the window manager, which
    // then offers all of them.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
}
