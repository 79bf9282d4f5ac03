/*
 * Shows a modal Qt message box for a style word and answers with a command id. The style is split
 * into an icon field and a button field, each mapped to Qt's values, and the button that closed
 * the box is mapped back. An installed hook replaces all of this.
 */
#include "framework/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

#include "framework/DialogFrame.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

QMessageBox::Icon IconFor(unsigned style) {
    // The icon is a field of its own, not separate flags: 0x34 gives 0x30, a warning icon, and
    // leaves 0x04 for the Yes and No buttons.
    switch (style & 0xF0) {
        case MB_ICONSTOP: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

struct Buttons {
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton escape;
};

Buttons ButtonsFor(unsigned style) {
    switch (style & 0x0F) {
        case MB_OKCANCEL: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
        case MB_YESNOCANCEL: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
        // There is no Cancel here, so Escape answers No and the caller gets IDNO.
        case MB_YESNO: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
        default: return {QMessageBox::Ok, QMessageBox::Ok};
    }
}

int ResultOf(int button) {
    switch (button) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
    }
}

}  // namespace

int AfxMessageBox(const std::string& text, unsigned style, unsigned /*helpContext*/) {
    // Asked before the application check, so a hook also works in a program without a
    // QApplication.
    if (Hook()) return Hook()(text, style);
    if (QApplication::instance() == nullptr) return IDCANCEL;  // no windowing: nothing to show on

    const CWinApp* app = AfxGetApp();
    const QString caption = QString::fromStdString(app != nullptr ? app->m_pszAppName : std::string());
    CWnd* owner = AfxGetMainWnd();
    const Buttons buttons = ButtonsFor(style);
    QMessageBox box(IconFor(style), caption, QString::fromStdString(text), buttons.shown,
                    owner != nullptr ? owner->GetWidget() : nullptr);
    box.setEscapeButton(buttons.escape);
    UseDialogFrame(box);
    return ResultOf(box.exec());
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return std::exchange(Hook(), std::move(hook)); }
