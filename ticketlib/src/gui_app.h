// Qt needs a GUI application object before fonts can be used. A host
// program that has one (the station) keeps it; a host without any gets one
// on the offscreen platform, made the first time text is drawn, which lives
// until the process ends.
#pragma once

namespace vendrix {

// True when fonts can be used: a GUI application exists or was just made.
// False when the host made a console-only application (QCoreApplication):
// Qt allows one application object per process, so text cannot be drawn.
// Call it from the thread that owns the application (the library's caller).
bool EnsureGuiApplication();

}  // namespace vendrix
