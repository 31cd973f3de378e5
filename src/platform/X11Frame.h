#pragma once
#include <QMargins>
#include <cstdint>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

class QWidget;

// Window-manager checks and property reads on any connection to an X server (the application's
// own, or a test's).
namespace xcbprop {
// True while a window manager runs on the server.
bool windowManagerRuns(xcb_connection_t* c);
xcb_atom_t atom(xcb_connection_t* c, const char* name);
// The 32-bit values of a window's property, or nothing when the window lacks it.
std::optional<std::vector<uint32_t>> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type);
// The window's _NET_FRAME_EXTENTS (the atom of that name): left, right, top, bottom, in the
// server's pixels.
std::optional<std::vector<uint32_t>> frameExtents(xcb_connection_t* c, xcb_window_t w, xcb_atom_t extents);
}  // namespace xcbprop

// What the window system says of a top-level window's frame.
enum class FrameNews {
    Known,        // not X11, or no window manager: the frame the toolkit has is the frame
    Reported,     // the window manager reports each window's frame in _NET_FRAME_EXTENTS
    OnlyByTree,   // a window manager that does not report it: the frame shows in the window tree
};
FrameNews frameNewsOf(const QWidget& window);

// The frame the window manager reports for the window, in device-independent pixels: empty
// margins while it has not reported one yet. Nothing where the window manager reports none.
std::optional<QMargins> reportedFrame(const QWidget& window);
// True when the window manager has put the window's frame on it.
bool frameReported(const QWidget& window);
// True for the X event that tells the window its reported frame has changed.
bool isFrameReport(const void* xcbEvent, const QWidget& window);
