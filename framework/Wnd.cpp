/*
 * Keeps a CWnd and its Qt widget in step, whichever of the two goes first. AttachWidget stores the
 * widget and listens for its destruction, DestroyWindow deletes it, and the other methods do
 * nothing, or return an empty or false result, while there is none.
 */
#include "framework/Wnd.h"

#include <QWidget>

TALO_IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() = default;

// In a destructor this call reaches CWnd's own version, so a derived override does not run here.
CWnd::~CWnd() { DestroyWindow(); }

void CWnd::AttachWidget(QWidget* widget) {
    DestroyWindow();
    m_widget = widget;
    if (widget == nullptr) return;
    // A parent widget may delete ours first; then this object just forgets it.
    QObject::connect(widget, &QObject::destroyed, [this] { m_widget = nullptr; });
}

void CWnd::DestroyWindow() {
    QWidget* widget = m_widget;
    // Cleared before the delete, so that code running during it finds no half-destroyed widget
    // here.
    m_widget = nullptr;
    delete widget;
}

void CWnd::SetWindowText(const std::string& utf8) {
    if (m_widget == nullptr) return;
    m_widget->setWindowTitle(QString::fromStdString(utf8));
}

std::string CWnd::GetWindowText() const {
    if (m_widget == nullptr) return {};
    return m_widget->windowTitle().toStdString();
}

void CWnd::Invalidate(bool /*erase*/) {
    // Qt always paints a widget's background before its paint event.
    if (m_widget != nullptr) m_widget->update();
}

void CWnd::ShowWindow(int showCommand) {
    if (m_widget == nullptr) return;
    if (showCommand == 0) {
        m_widget->hide();
        return;
    }
    m_widget->show();
    if (m_widget->isWindow()) {
        m_widget->raise();
        m_widget->activateWindow();
    }
}

void CWnd::UpdateWindow() {
    if (m_widget != nullptr) m_widget->repaint();
}

bool CWnd::IsWindowVisible() const { return m_widget != nullptr && m_widget->isVisible(); }
