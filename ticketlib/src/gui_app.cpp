// The GUI application object that fonts need (see gui_app.h).
#include "gui_app.h"

#include <QGuiApplication>

namespace vendrix {

bool EnsureGuiApplication() {
    QCoreApplication* host = QCoreApplication::instance();
    if (host) return qobject_cast<QGuiApplication*>(host) != nullptr;
    // Fonts are all the library needs, never a window: the offscreen
    // platform works with or without a display, whatever QT_QPA_PLATFORM
    // the host was started with.
    static int argc = 3;
    static char name[] = "vendrix";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // Never destroyed: tearing Qt down from a static destructor races the
    // host's own clean-up at exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app != nullptr;
}

}  // namespace vendrix
