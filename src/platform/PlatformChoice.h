#pragma once
#include <QByteArray>

// The window system the consoles run on where the user chose none (QT_QPA_PLATFORM empty, no
// -platform argument): X11 wherever an X server is named, XWayland in a Wayland session
// included, since only there may a program place its windows, with Wayland to fall back on
// should that server not answer; Wayland where it is the only one. Empty: the user's choice, or
// Qt's own where neither is named.
QByteArray platformToRunOn(const QByteArray& chosen, bool chosenByArgument, const QByteArray& display,
                           const QByteArray& waylandDisplay);

// Puts that choice in QT_QPA_PLATFORM, by the environment and the command line: call before the
// application exists.
void choosePlatform(int argc, char** argv);
