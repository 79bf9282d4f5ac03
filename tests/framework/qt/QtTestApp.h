#pragma once
// The one Qt application object of a test binary, made on first use (offscreen under
// ctest). Suites that make windows call EnsureQtApp() in their SetUp.

#include <QApplication>
#include <QStandardPaths>

inline QApplication& EnsureQtApp() {
    static int argc = 1;
    static char name[] = "talo-tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process on purpose: destroyed among the exit handlers it
    // would outlive Qt's own globals and crash.
    static QApplication* const app = new QApplication(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return *app;
}
