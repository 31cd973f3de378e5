#include "platform/X11Frame.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <xcb/xcb.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

std::uint64_t roundTrips = 0;

// Takes the replies to requests that all went out before the first of them was waited for: one
// round trip, however many. Every wait of ours on the server is an argument here, to be counted.
template <typename... T>
std::tuple<Reply<T>...> replies(T*... r)
{
    ++roundTrips;
    return std::tuple<Reply<T>...>(Reply<T>(r, &std::free)...);
}

xcb_connection_t* appConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The application's connection lives as long as the application: its atoms are asked once.
struct Atoms {
    xcb_atom_t frameExtents = XCB_ATOM_NONE, supported = XCB_ATOM_NONE, maximisedVert = XCB_ATOM_NONE, maximisedHorz = XCB_ATOM_NONE;
};
const Atoms& atomsOf(xcb_connection_t* c)
{
    static xcb_connection_t* askedOn = nullptr;
    static Atoms atoms;
    if (askedOn != c) {
        askedOn = c;
        const auto intern = [c](const char* name) { return xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name); };
        const xcb_intern_atom_cookie_t extents = intern("_NET_FRAME_EXTENTS"), supported = intern("_NET_SUPPORTED"),
                                       vert = intern("_NET_WM_STATE_MAXIMIZED_VERT"), horz = intern("_NET_WM_STATE_MAXIMIZED_HORZ");
        const auto [e, s, v, h] = replies(xcb_intern_atom_reply(c, extents, nullptr), xcb_intern_atom_reply(c, supported, nullptr),
                                          xcb_intern_atom_reply(c, vert, nullptr), xcb_intern_atom_reply(c, horz, nullptr));
        const auto atom = [](const auto& r) { return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE); };
        atoms = {atom(e), atom(s), atom(v), atom(h)};
    }
    return atoms;
}

xcb_get_property_cookie_t askExtents(xcb_connection_t* c, const QWidget& window)
{
    return xcb_get_property(c, 0, xcb_window_t(window.internalWinId()), atomsOf(c).frameExtents, XCB_ATOM_CARDINAL, 0, 4);
}

// The extents as the server has them (left, right, top, bottom, in its own pixels) in Qt's
// device-independent pixels, which the window's geometry counts.
std::optional<QMargins> extentsIn(const xcb_get_property_reply_t* r, const QWidget& window)
{
    if (!r || r->format != 32 || r->type != XCB_ATOM_CARDINAL || xcb_get_property_value_length(r) != 4 * 4) return std::nullopt;
    const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(r));
    const QWindow* handle = window.windowHandle();
    const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
    const auto dip = [ratio](uint32_t v) { return qRound(qreal(v) / ratio); };
    return QMargins(dip(e[0]), dip(e[2]), dip(e[1]), dip(e[3]));
}

bool listsAtom(const xcb_get_property_reply_t* r, xcb_atom_t atom)
{
    if (!r || r->format != 32 || r->type != XCB_ATOM_ATOM || atom == XCB_ATOM_NONE) return false;
    const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    const auto* end = v + xcb_get_property_value_length(r) / 4;
    return std::find(v, end, atom) != end;
}

}  // namespace

FrameState frameStateOf(const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    if (!c || !window.internalWinId()) return {};
    const Atoms& a = atomsOf(c);
    const xcb_window_t root = rootOf(c);
    const auto attributes = xcb_get_window_attributes(c, root);
    const auto supported = xcb_get_property(c, 0, root, a.supported, XCB_ATOM_ATOM, 0, 1024);
    const auto extents = askExtents(c, window);
    const auto [attrs, list, ext] = replies(xcb_get_window_attributes_reply(c, attributes, nullptr),
                                            xcb_get_property_reply(c, supported, nullptr), xcb_get_property_reply(c, extents, nullptr));
    // Only one client at a time can redirect the root window's children: the window manager.
    if (!attrs || !(attrs->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT)) return {};
    // The list of what the window manager supports outlives the manager that wrote it: it counts
    // only while one runs.
    const bool maximises = listsAtom(list.get(), a.maximisedVert) && listsAtom(list.get(), a.maximisedHorz);
    if (!listsAtom(list.get(), a.frameExtents)) return {FrameWait::FirstExpose, std::nullopt, maximises};
    return {FrameWait::ExtentsReport, extentsIn(ext.get(), window), maximises};
}

std::optional<QMargins> reportedExtents(const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    if (!c || !window.internalWinId()) return std::nullopt;
    const auto [r] = replies(xcb_get_property_reply(c, askExtents(c, window), nullptr));
    return extentsIn(r.get(), window);
}

bool isExtentsChange(const void* xcbEvent, const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    const auto* e = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if (!c || (e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    return p->window == xcb_window_t(window.internalWinId()) && p->atom == atomsOf(c).frameExtents;
}

std::optional<QMargins> frameWindowMargins(const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    if (!c || !window.internalWinId()) return std::nullopt;
    // The frame is the window the window manager put it in, right below the root: the window's
    // parents are asked up to there, each with its geometry.
    std::vector<XGeometry> upToFrame;
    for (auto w = xcb_window_t(window.internalWinId());;) {
        const auto tree = xcb_query_tree(c, w);
        const auto geometry = xcb_get_geometry(c, w);
        const auto [t, g] = replies(xcb_query_tree_reply(c, tree, nullptr), xcb_get_geometry_reply(c, geometry, nullptr));
        if (!t || !g) return std::nullopt;
        upToFrame.push_back({g->x, g->y, g->width, g->height, g->border_width});
        if (t->parent == t->root || t->parent == XCB_WINDOW_NONE) break;
        w = t->parent;
    }
    const std::optional<QMargins> m = marginsToFrame(upToFrame);
    if (!m) return std::nullopt;
    const QWindow* handle = window.windowHandle();
    const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
    const auto dip = [ratio](int v) { return qRound(qreal(v) / ratio); };
    return QMargins(dip(m->left()), dip(m->top()), dip(m->right()), dip(m->bottom()));
}

std::optional<QMargins> marginsToFrame(const std::vector<XGeometry>& upToFrame)
{
    if (upToFrame.size() < 2) return std::nullopt;
    // The window's inside from the frame's outer corner: the frame's border, then each window's
    // place in its parent's inside and its border, from the frame's child down to the window.
    const XGeometry& frame = upToFrame.back();
    QPoint inside(frame.border, frame.border);
    for (auto w = upToFrame.begin(); w + 1 != upToFrame.end(); ++w) inside += QPoint(w->x + w->border, w->y + w->border);
    const XGeometry& own = upToFrame.front();
    return QMargins(inside.x(), inside.y(), frame.width + 2 * frame.border - inside.x() - own.width,
                    frame.height + 2 * frame.border - inside.y() - own.height);
}

std::uint64_t x11RoundTrips() { return roundTrips; }
