#include "platform/PlatformChoice.h"

#include <QtGlobal>

QByteArray platformToRunOn(const QByteArray& chosen, const QByteArray& display, const QByteArray& waylandDisplay)
{
    if (!chosen.isEmpty()) return {};
    if (!display.isEmpty()) return waylandDisplay.isEmpty() ? "xcb" : "xcb;wayland";
    if (!waylandDisplay.isEmpty()) return "wayland";
    return {};
}

PlatformArguments::PlatformArguments(int argc, char** argv)
    : platform_(platformToRunOn(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY")))
{
    argv_.assign(argv, argv + argc);
    // The choice goes after the program's name; a program started with no arguments at all
    // (an exec with an empty argv, which Linux before 5.18 passes on as it is) has none to go
    // after, and Qt would take the option for that name: it gets none.
    if (!platform_.isEmpty() && !argv_.empty()) argv_.insert(argv_.begin() + 1, {option_.data(), platform_.data()});
    argc_ = int(argv_.size());
    argv_.push_back(nullptr);  // as main's argv ends
}
