#include "platform/X11Frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* appConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The application's connection lives as long as the application: its atoms are asked once.
struct Atoms {
    xcb_atom_t frameExtents = XCB_ATOM_NONE, supported = XCB_ATOM_NONE;
};
const Atoms& atomsOf(xcb_connection_t* c)
{
    static xcb_connection_t* askedOn = nullptr;
    static Atoms atoms;
    if (askedOn != c) {
        askedOn = c;
        atoms = {xcbprop::atom(c, "_NET_FRAME_EXTENTS"), xcbprop::atom(c, "_NET_SUPPORTED")};
    }
    return atoms;
}

// The window manager lists _NET_FRAME_EXTENTS among what it supports (a list that outlives the
// manager that wrote it, so ask only while one runs).
bool reportsFrames(xcb_connection_t* c)
{
    const Atoms& a = atomsOf(c);
    const auto list = xcbprop::cardinals(c, rootOf(c), a.supported, XCB_ATOM_ATOM);
    return a.frameExtents != XCB_ATOM_NONE && list && std::find(list->begin(), list->end(), a.frameExtents) != list->end();
}

xcb_window_t idOf(const QWidget& window) { return xcb_window_t(window.internalWinId()); }

std::optional<std::vector<uint32_t>> extentsOn(xcb_connection_t* c, const QWidget& window)
{
    return xcbprop::frameExtents(c, idOf(window), atomsOf(c).frameExtents);
}

}  // namespace

namespace xcbprop {

// Only one client at a time can redirect the root window's children: the window manager.
bool windowManagerRuns(xcb_connection_t* c)
{
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, rootOf(c)), nullptr), &std::free);
    return a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
                                     &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::optional<std::vector<uint32_t>> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE) return std::nullopt;
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr),
                                      &std::free);
    if (!r || r->format != 32 || r->type != type) return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return std::vector<uint32_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

std::optional<std::vector<uint32_t>> frameExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents)
{
    auto e = cardinals(c, w, extents, XCB_ATOM_CARDINAL);
    if (e && e->size() != 4) e.reset();
    return e;
}

}  // namespace xcbprop

FrameNews frameNewsOf(const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    if (!c || !window.internalWinId() || !xcbprop::windowManagerRuns(c)) return FrameNews::Known;
    return reportsFrames(c) ? FrameNews::Reported : FrameNews::OnlyByTree;
}

std::optional<QMargins> reportedFrame(const QWidget& window)
{
    if (frameNewsOf(window) != FrameNews::Reported) return std::nullopt;
    const auto e = extentsOn(appConnection(), window);
    if (!e) return QMargins();
    // The server counts its own pixels; the window's geometry is in Qt's scaled ones.
    const QWindow* handle = window.windowHandle();
    const qreal ratio = handle ? handle->devicePixelRatio() : 1.0;
    const auto dip = [ratio](uint32_t v) { return qRound(qreal(v) / ratio); };
    return QMargins(dip((*e)[0]), dip((*e)[2]), dip((*e)[1]), dip((*e)[3]));
}

bool frameReported(const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    return c && window.internalWinId() && extentsOn(c, window).has_value();
}

bool isFrameReport(const void* xcbEvent, const QWidget& window)
{
    xcb_connection_t* c = appConnection();
    const auto* e = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if (!c || (e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    return p->window == idOf(window) && p->atom == atomsOf(c).frameExtents;
}
