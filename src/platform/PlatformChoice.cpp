#include "platform/PlatformChoice.h"

#include <QtGlobal>
#include <cstring>

QByteArray platformToRunOn(const QByteArray& chosen, bool chosenByArgument, const QByteArray& display,
                           const QByteArray& waylandDisplay)
{
    if (!chosen.isEmpty() || chosenByArgument) return {};
    if (!display.isEmpty()) return waylandDisplay.isEmpty() ? "xcb" : "xcb;wayland";
    if (!waylandDisplay.isEmpty()) return "wayland";
    return {};
}

void choosePlatform(int argc, char** argv)
{
    // Qt takes the argument with one dash or two.
    bool byArgument = false;
    for (int i = 1; i < argc; ++i)
        byArgument = byArgument || !std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform");
    const QByteArray platform =
        platformToRunOn(qgetenv("QT_QPA_PLATFORM"), byArgument, qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (!platform.isEmpty()) qputenv("QT_QPA_PLATFORM", platform);
}
