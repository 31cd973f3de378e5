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
    if (!platform_.isEmpty() && !argv_.empty()) argv_.insert(argv_.begin() + 1, {option_.data(), platform_.data()});
    argc_ = int(argv_.size());
    argv_.push_back(nullptr);  // as main's argv ends
}
