#include "framework/WaitCursor.h"

#include <QApplication>
#include <QCursor>

// Without a windowing application there is no cursor to change.
CWaitCursor::CWaitCursor() : m_shown(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_shown) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor() {
    if (m_shown) QApplication::restoreOverrideCursor();
}
