#include "support/WindowFrame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> owned(T* reply) { return Reply<T>(reply, &std::free); }

// A connection of the test's own to the X server the application shows its windows on: what it
// reads, it reads by requests of its own, not by the code under test.
class X {
public:
    static X& server()
    {
        static X x;
        return x;
    }
    bool ok() const { return !xcb_connection_has_error(c); }

    xcb_atom_t atom(const char* name)
    {
        const auto r = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    xcb_get_property_cookie_t ask(xcb_window_t w, const char* property, xcb_atom_t type)
    {
        return xcb_get_property(c, 0, w, atom(property), type, 0, 64);
    }
    // The 32-bit values of a property asked for, or nothing when the window lacks it.
    std::optional<std::vector<uint32_t>> values(xcb_get_property_cookie_t asked, xcb_atom_t type)
    {
        const auto r = owned(xcb_get_property_reply(c, asked, nullptr));
        if (!r || r->format != 32 || r->type != type) return std::nullopt;
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
        return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
    }
    std::optional<std::vector<uint32_t>> values(xcb_window_t w, const char* property, xcb_atom_t type)
    {
        return values(ask(w, property, type), type);
    }

    // The EWMH way: a window manager names a window of its own on the root window, and that
    // window names itself, so a name left behind by a manager that has gone does not count.
    bool windowManagerRuns()
    {
        const auto named = values(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        if (!named || named->size() != 1) return false;
        const auto itself = values((*named)[0], "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
        return itself && *itself == *named;
    }

    // Whether the window manager says it reports frames in _NET_FRAME_EXTENTS.
    bool reportsFrames()
    {
        const auto list = values(root, "_NET_SUPPORTED", XCB_ATOM_ATOM);
        return list && std::find(list->begin(), list->end(), atom("_NET_FRAME_EXTENTS")) != list->end();
    }
    // The window right below the root that holds the window, the window itself where nothing
    // does, on the root window by its border's outer edge, in the server's pixels.
    std::optional<QRect> topLevelOf(xcb_window_t w)
    {
        for (;;) {
            const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
            if (!tree) return std::nullopt;
            if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
            w = tree->parent;
        }
        const auto g = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
        if (!g) return std::nullopt;
        return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    }
    // The window's name as its window manager reads it.
    QString nameOf(xcb_window_t w)
    {
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        const auto r = owned(xcb_get_property_reply(c, ask(w, "_NET_WM_NAME", utf8), nullptr));
        if (!r || r->format != 8 || r->type != utf8) return QString();
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
    }
    // Whether the window manager has the window maximised both ways.
    bool maximised(xcb_window_t w)
    {
        const auto states = values(w, "_NET_WM_STATE", XCB_ATOM_ATOM).value_or(std::vector<uint32_t>());
        const auto has = [&](const char* state) { return std::find(states.begin(), states.end(), atom(state)) != states.end(); };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // Waits until the condition holds, asking it again at each change of the window's
    // properties or structure; the application's own events are left alone meanwhile.
    bool until(xcb_window_t w, const std::function<bool()>& holds, int ms)
    {
        const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY, none = 0;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &watch);
        const QDeadlineTimer deadline(ms);
        bool held;
        while (!(held = holds()) && !deadline.hasExpired()) {
            if (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                std::free(e);
                continue;
            }
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, int(deadline.remainingTime()));
        }
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &none);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
        return held;
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

private:
    X()
    {
        c = xcb_connect(nullptr, nullptr);
        if (ok()) root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~X() { xcb_disconnect(c); }
};

// Sends what the application has asked of the server, without taking in any of its events.
void sendAppRequests() { xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection()); }

// The server counts its own pixels; Qt's geometry counts device-independent ones, a rectangle's
// place and size and each margin rounded apart, as Qt rounds them.
QRect inQtPixels(const QRect& r, qreal ratio) { return QRect(r.topLeft() / ratio, r.size() / ratio); }
int inQtPixels(uint32_t v, qreal ratio) { return qRound(qreal(v) / ratio); }

// The window's own area on the root window and the frame extents its window manager gave it, in
// Qt's pixels.
struct ClientPlace {
    QRect inside;
    std::optional<QMargins> extents;

    QRect frame() const { return extents ? inside.marginsAdded(*extents) : inside; }
};

ClientPlace clientPlace(QWidget& window)
{
    QCoreApplication::processEvents();  // what Qt asked of the server has been sent
    X& x = X::server();
    const auto id = xcb_window_t(window.winId());
    const auto geometry = xcb_get_geometry(x.c, id);
    const auto onRoot = xcb_translate_coordinates(x.c, id, x.root, 0, 0);
    const auto extents = x.ask(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    ClientPlace p;
    const auto g = owned(xcb_get_geometry_reply(x.c, geometry, nullptr));
    const auto t = owned(xcb_translate_coordinates_reply(x.c, onRoot, nullptr));
    const qreal ratio = window.devicePixelRatio();
    if (g && t) p.inside = inQtPixels(QRect(t->dst_x, t->dst_y, g->width, g->height), ratio);
    // left, right, top, bottom
    if (const auto e = x.values(extents, XCB_ATOM_CARDINAL); e && e->size() == 4)
        p.extents = QMargins(inQtPixels((*e)[0], ratio), inQtPixels((*e)[2], ratio), inQtPixels((*e)[1], ratio), inQtPixels((*e)[3], ratio));
    return p;
}

// On weston's X server the X server learns where a window stands from weston, after weston has
// shown it there: on a loaded machine the window can stand still on the server for a while at
// the place it is leaving. What the operator sees is weston's scene, which weston-debug reads.
bool onWestonsXServer() { return onX11() && qgetenv("ZAN_TEST_WINDOW_MANAGER") == "weston-xwayland"; }

// Where weston shows its top-level windows of that name, in its pixels (the server's).
std::vector<QRect> westonShows(const QString& name)
{
    QProcess debug;
    debug.start(QStringLiteral("weston-debug"), {QStringLiteral("scene-graph")});
    if (!debug.waitForFinished(3000)) return {};
    // A view's line names the window; the line after it gives its place: (x1, y1) -> (x2, y2).
    const QStringList lines = QString::fromUtf8(debug.readAllStandardOutput()).split(QLatin1Char('\n'));
    static const QRegularExpression place(QStringLiteral(R"(position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\))"));
    const QString view = QStringLiteral("top-level window '%1'").arg(name);
    std::vector<QRect> shown;
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch m = place.match(lines[i + 1]);
        if (lines[i].contains(view) && m.hasMatch())
            shown.push_back(QRect(QPoint(m.captured(1).toInt(), m.captured(2).toInt()), QPoint(m.captured(3).toInt() - 1, m.captured(4).toInt() - 1)));
    }
    return shown;
}

// Whether weston shows the window where the X server has its frame window, and maximised as Qt
// holds it.
bool westonShowsItThere(QWidget& window)
{
    X& x = X::server();
    const auto id = xcb_window_t(window.winId());
    const std::optional<QRect> frame = x.topLevelOf(id);
    if (!frame || x.maximised(id) != window.isMaximized()) return false;
    const std::vector<QRect> shown = westonShows(x.nameOf(id));
    return std::find(shown.begin(), shown.end(), *frame) != shown.end();
}

// On Wayland the compositor's word on a window's size and state comes after the window first
// shows: it has come once the frame and the state have stood still for a while.
testing::AssertionResult stoodStill(QWidget& window)
{
    QElapsedTimer since, all;
    since.start();
    all.start();
    QRect last = window.frameGeometry();
    Qt::WindowStates state = window.windowState();
    while (since.elapsed() < 300) {
        if (all.elapsed() > 5000) return testing::AssertionFailure() << window.objectName().toStdString() << ": it never stood still";
        QTest::qWait(20);
        if (window.frameGeometry() != last || window.windowState() != state) {
            last = window.frameGeometry();
            state = window.windowState();
            since.start();
        }
    }
    return testing::AssertionSuccess();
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
    return x.ok() && x.windowManagerRuns();
}

bool windowManagerReportsFrames()
{
    if (!underWindowManager() || !onX11()) return false;
    X& x = X::server();
    return x.ok() && x.reportsFrames();
}

QRect wholeFrame(QWidget& window)
{
    return onX11() ? clientPlace(window).frame() : window.frameGeometry();
}

QRect workingArea(const QScreen& screen)
{
    // A compositor tells no program what its panel takes: the wrapper that started it does.
    const QList<QByteArray> told = qgetenv("ZAN_TEST_WORKING_AREA").split(',');
    if (told.size() == 4) return QRect(told[0].toInt(), told[1].toInt(), told[2].toInt(), told[3].toInt());
    if (onX11()) {
        X& x = X::server();
        const auto area = x.values(x.root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (area && area->size() >= 4)
            return inQtPixels(QRect(int((*area)[0]), int((*area)[1]), int((*area)[2]), int((*area)[3])), screen.devicePixelRatio());
    }
    return screen.availableGeometry();
}

testing::AssertionResult settled(QWidget& window)
{
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("wayland")) return stoodStill(window);
    if (!onX11()) return testing::AssertionSuccess();
    // Under a window manager the frame has to stay put this long: its answers to a placement
    // come within a few tens of milliseconds. A bare server only has to have done what Qt asked.
    const bool managed = underWindowManager();
    const int still = managed ? 300 : 0;
    // A window manager that reports no frame (weston's) leaves nothing to wait for but the
    // window's own place, and may leave Qt knowing that place in the frame rather than on the
    // screen: there only the server's word counts.
    const bool reported = !managed || X::server().reportsFrames();
    const bool weston = onWestonsXServer();
    // weston shows a window on its scene when its own compositing gets to it, which a loaded
    // machine puts off for seconds.
    const int atMost = weston ? 10000 : 5000;
    QElapsedTimer since, all;
    all.start();
    QRect last, inside;
    bool framed = false, unseen = false;
    while (all.elapsed() < atMost) {
        if (managed && !X::server().windowManagerRuns())
            return testing::AssertionFailure() << "no window manager frames the windows: it has gone away, or never ran";
        const ClientPlace p = clientPlace(window);
        const QRect frame = p.frame();
        inside = p.inside;
        // Qt's geometry is where it last asked the window to go, or where the server last said it
        // went: until the two agree, a request or its answer is still on its way.
        if ((managed && reported && !p.extents) || frame != last || (reported && inside != window.geometry())) {
            last = frame;
            since.start();
            unseen = false;
        } else if (since.elapsed() >= still) {
            // On weston's X server the server's word counts once weston shows the window there.
            if (!weston || westonShowsItThere(window)) return testing::AssertionSuccess();
            unseen = true;
        }
        framed = framed || p.extents.has_value();
        QTest::qWait(20);
    }
    if (managed && reported && !framed) return testing::AssertionFailure() << window.objectName().toStdString() << ": the window manager never framed it";
    if (unseen)
        return testing::AssertionFailure() << window.objectName().toStdString() << ": weston never showed it where the X server has it ("
                                           << rectText(inside) << (window.isMaximized() ? ", maximised" : "") << ")";
    return testing::AssertionFailure() << window.objectName().toStdString() << ": it never stood still where Qt put it (the server's "
                                       << rectText(inside) << ", Qt's " << rectText(window.geometry()) << ")";
}

namespace {

// Waits until the window manager has framed the window on the server, and given it the states
// named, for the window's next look at its events.
testing::AssertionResult framedOnServerIn(QWidget& window, const std::vector<const char*>& states)
{
    if (!onX11() || !underWindowManager()) return testing::AssertionSuccess();
    sendAppRequests();
    X& x = X::server();
    const auto id = xcb_window_t(window.winId());
    std::vector<uint32_t> wanted;
    for (const char* state : states) wanted.push_back(x.atom(state));
    const auto framed = [&] {
        const auto extents = x.ask(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        const auto stateList = x.ask(id, "_NET_WM_STATE", XCB_ATOM_ATOM);
        const auto has = x.values(stateList, XCB_ATOM_ATOM).value_or(std::vector<uint32_t>());
        return x.values(extents, XCB_ATOM_CARDINAL).has_value() &&
               std::all_of(wanted.begin(), wanted.end(), [&](uint32_t s) { return std::find(has.begin(), has.end(), s) != has.end(); });
    };
    if (x.until(id, framed, 5000)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << window.objectName().toStdString() << ": the window manager never framed it so";
}

}  // namespace

testing::AssertionResult framedOnServer(QWidget& window) { return framedOnServerIn(window, {}); }

testing::AssertionResult framedAndMaximisedOnServer(QWidget& window)
{
    return framedOnServerIn(window, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
}

testing::AssertionResult withdrawn(QWidget& window)
{
    if (!onX11() || !underWindowManager()) return testing::AssertionSuccess();
    sendAppRequests();
    X& x = X::server();
    const auto id = xcb_window_t(window.winId());
    // Unmapped, back on the root window and no longer in the window manager's normal state.
    const auto letGo = [&] {
        const auto attributes = xcb_get_window_attributes(x.c, id);
        const auto tree = xcb_query_tree(x.c, id);
        const auto wmState = x.ask(id, "WM_STATE", x.atom("WM_STATE"));
        const auto a = owned(xcb_get_window_attributes_reply(x.c, attributes, nullptr));
        const auto t = owned(xcb_query_tree_reply(x.c, tree, nullptr));
        const auto state = x.values(wmState, x.atom("WM_STATE"));
        return a && t && a->map_state == XCB_MAP_STATE_UNMAPPED && t->parent == x.root && (!state || state->empty() || (*state)[0] == 0);
    };
    if (x.until(id, letGo, 5000)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << window.objectName().toStdString() << ": the window manager never let it go";
}
