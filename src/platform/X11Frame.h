#pragma once
#include <QMargins>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

// What an opening waits for before it knows a top-level window's whole frame.
enum class FrameWait {
    Nothing,        // not X11, no native window yet, or no window manager: the frame Qt has is all there is
    ExtentsReport,  // the window manager's report of the frame, _NET_FRAME_EXTENTS on the window
    FirstExpose,    // a window manager that reports no frames: the window's first expose, in its frame
};

// What the X server says of a window's frame, asked in one round trip.
struct FrameState {
    FrameWait wait = FrameWait::Nothing;
    std::optional<QMargins> extents;  // as reported, in device-independent pixels; nothing until then
    bool maximises = false;           // the window manager says it maximises windows
};
FrameState frameStateOf(const QWidget& window);

// The window's frame extents once its window manager has put them on it, in device-independent
// pixels: one round trip, for an opening that already knows the window manager reports them.
std::optional<QMargins> reportedExtents(const QWidget& window);
// True for the X event that tells the window its frame extents have changed.
bool isExtentsChange(const void* xcbEvent, const QWidget& window);

// The margins of the frame window that a window manager put the window in, where it reports no
// extents (weston's, whose frame holds an invisible shadow round the visible one), in
// device-independent pixels: nothing while the window is not framed. It asks the server as
// many times as frames are nested, and once more.
std::optional<QMargins> frameWindowMargins(const QWidget& window);

// A window's geometry as the X server gives it, in its pixels: the outer corner of its border in
// its parent's inside, the size of its own inside, and the width of its border.
struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0, border = 0;
};
// The margins from a window's inside out to the outer edge of its frame's border, given the
// geometries from the window itself up to its frame, the window right below the root, each
// window's border counted: nothing for a window no frame holds (fewer than two geometries).
std::optional<QMargins> marginsToFrame(const std::vector<XGeometry>& upToFrame);

// How many round trips to the X server the frame reads have waited for since the program
// started: what an opening costs over a slow link.
std::uint64_t x11RoundTrips();
