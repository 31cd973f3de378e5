#include "support/WindowFrame.h"

#include "platform/ScreenCentre.h"
#include "platform/X11Frame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// A connection of the test's own to the X server the application shows its windows on.
class X {
public:
    static X& server()
    {
        static X x;
        return x;
    }
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    std::optional<std::vector<uint32_t>> cardinals(xcb_window_t w, const char* name, xcb_atom_t type)
    {
        return xcbprop::cardinals(c, w, xcbprop::atom(c, name), type);
    }
    bool windowManagerRuns() { return xcbprop::windowManagerRuns(c); }

private:
    X()
    {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) return;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~X() { xcb_disconnect(c); }
};

// The window's own area on the root window and the frame extents its window manager gave it.
struct ClientPlace {
    QRect inside;
    std::optional<std::vector<uint32_t>> extents;  // left, right, top, bottom
};

ClientPlace clientPlace(QWidget& window)
{
    QCoreApplication::processEvents();  // what Qt asked of the server has been sent
    X& x = X::server();
    const auto id = xcb_window_t(window.winId());
    ClientPlace p;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, id), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> t(
        xcb_translate_coordinates_reply(x.c, xcb_translate_coordinates(x.c, id, x.root, 0, 0), nullptr), &std::free);
    if (g && t) p.inside = QRect(t->dst_x, t->dst_y, g->width, g->height);
    p.extents = xcbprop::frameExtents(x.c, id, xcbprop::atom(x.c, "_NET_FRAME_EXTENTS"));
    return p;
}

QRect frameOf(const ClientPlace& p)
{
    if (!p.extents) return p.inside;
    const std::vector<uint32_t>& e = *p.extents;
    return p.inside.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

}  // namespace

std::string rectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

bool underWindowManager()
{
    // The X-server wrapper names the window manager it started: should it go, the tests fail.
    if (!qEnvironmentVariableIsEmpty("ZAN_TEST_WINDOW_MANAGER")) return true;
    if (!onX11()) return false;
    X& x = X::server();
    return !xcb_connection_has_error(x.c) && x.windowManagerRuns();
}

QRect wholeFrame(QWidget& window)
{
    return onX11() ? frameOf(clientPlace(window)) : window.frameGeometry();
}

QRect workingArea(const QScreen& screen)
{
    if (onX11()) {
        X& x = X::server();
        const auto area = x.cardinals(x.root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (area && area->size() >= 4) return QRect(int((*area)[0]), int((*area)[1]), int((*area)[2]), int((*area)[3]));
    }
    return screen.availableGeometry();
}

testing::AssertionResult settled(QWidget& window)
{
    QCoreApplication::processEvents();
    if (!onX11()) return testing::AssertionSuccess();
    // Under a window manager the frame has to stay put this long: its answers to a placement
    // come within a few tens of milliseconds. A bare server only has to have done what Qt asked.
    const bool managed = underWindowManager();
    const int still = managed ? 300 : 0;
    constexpr int kAtMost = 5000;
    QElapsedTimer since, all;
    all.start();
    QRect last;
    bool framed = false;
    while (all.elapsed() < kAtMost) {
        if (managed && !X::server().windowManagerRuns())
            return testing::AssertionFailure() << "no window manager frames the windows: it has gone away, or never ran";
        const ClientPlace p = clientPlace(window);
        const QRect frame = frameOf(p);
        // Qt's own idea of the frame is where it last asked the window to go: until the server
        // agrees, a request is still on its way (on Qt's connection, not this one).
        if ((managed && !p.extents) || frame != last || frame != frameRect(window)) {
            last = frame;
            since.start();
        } else if (since.elapsed() >= still) {
            return testing::AssertionSuccess();
        }
        framed = framed || p.extents.has_value();
        QTest::qWait(20);
    }
    if (managed && !framed) return testing::AssertionFailure() << window.objectName().toStdString() << ": the window manager never framed it";
    return testing::AssertionFailure() << window.objectName().toStdString() << ": its frame never stood still where Qt put it (the server's "
                                       << rectText(last) << ", Qt's " << rectText(frameRect(window)) << ")";
}
