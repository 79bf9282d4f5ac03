#pragma once
// The one Qt application object of a test binary, made on first use (offscreen under
// ctest). Suites that make windows call EnsureQtApp() in their SetUp.

#include <QApplication>
#include <QStandardPaths>

inline QApplication& EnsureQtApp() {
    static int argc = 1;
    static char name[] = "talo-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return app;
}
