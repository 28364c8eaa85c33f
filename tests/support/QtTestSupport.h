#pragma once
// The application object of a test program that builds widgets. Header
// only: the test support library itself stays free of the GUI toolkit.

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>

#include <cstdlib>

namespace TestSupport {

// Made on first use, on the offscreen platform unless the environment names
// another; lives until the program ends.
inline QApplication& GuiApplication() {
    static QApplication* application = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        static int argc = 1;
        static char name[] = "veredor-test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

// Shows window and waits until it is the active window, so that focus
// changes inside it deliver their events.
inline bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}  // namespace TestSupport
