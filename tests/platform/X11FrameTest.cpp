#include "platform/X11Frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

std::string text(const std::optional<QMargins>& m)
{
    if (!m) return "none";
    return std::to_string(m->left()) + "," + std::to_string(m->top()) + "," + std::to_string(m->right()) + "," + std::to_string(m->bottom());
}

// Frames as window managers build them: the window's geometry first, up to the frame right below
// the root, and the margins from the window's inside to the frame's outer edge.
struct FrameCase {
    const char* how;
    std::vector<XGeometry> upToFrame;
    std::optional<QMargins> margins;
};
const FrameCase kFrames[] = {
    {"no frame", {{40, 50, 800, 600, 0}}, std::nullopt},
    {"a frame without a border", {{10, 30, 800, 600, 0}, {40, 50, 820, 640, 0}}, QMargins(10, 30, 10, 10)},
    {"a frame with a 1 px border", {{5, 25, 800, 600, 0}, {40, 50, 810, 630, 1}}, QMargins(6, 26, 6, 6)},
    {"two nested frames with 3 px borders",
     {{2, 20, 800, 600, 0}, {4, 4, 804, 624, 3}, {40, 50, 820, 640, 3}},
     QMargins(12, 30, 14, 16)},
    {"a window with a border of its own, off the middle of its frame",
     {{6, 28, 800, 600, 1}, {40, 50, 900, 700, 0}},
     QMargins(7, 29, 93, 71)},
};

}  // namespace

TEST(X11Frame, MarginsReachFromTheWindowsInsideToItsFramesOuterEdge)
{
    EXPECT_EQ(marginsToFrame({}), std::nullopt);
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(text(marginsToFrame(c.upToFrame)), text(c.margins));
    }
}

// The same frames built on the X server as a window manager builds them, the window reparented
// into the innermost one: the margins as the window reads them from the server.
TEST(X11Frame, FrameWindowsOnTheServerHaveTheMarginsTheirGeometriesGive)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The application's own connection: its requests reach the server in the order they are made.
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x) GTEST_SKIP() << "needs an X server";
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.how);
        auto window = std::make_unique<QWidget>();
        const auto id = xcb_window_t(window->winId());
        // The frames from the outermost in, never mapped: no window manager takes them.
        std::vector<xcb_window_t> frames;
        for (auto g = c.upToFrame.rbegin(); g + 1 != c.upToFrame.rend(); ++g) {
            const xcb_window_t frame = xcb_generate_id(x);
            xcb_create_window(x, XCB_COPY_FROM_PARENT, frame, frames.empty() ? screen->root : frames.back(), int16_t(g->x), int16_t(g->y),
                              uint16_t(g->width), uint16_t(g->height), uint16_t(g->border), XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0,
                              nullptr);
            frames.push_back(frame);
        }
        const XGeometry& own = c.upToFrame.front();
        if (!frames.empty()) xcb_reparent_window(x, id, frames.back(), int16_t(own.x), int16_t(own.y));
        const uint32_t place[] = {uint32_t(own.x), uint32_t(own.y), uint32_t(own.width), uint32_t(own.height), uint32_t(own.border)};
        xcb_configure_window(x, id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT |
                                 XCB_CONFIG_WINDOW_BORDER_WIDTH,
                             place);
        EXPECT_EQ(text(frameWindowMargins(*window)), text(c.margins));
        window.reset();
        if (!frames.empty()) xcb_destroy_window(x, frames.front());
        xcb_flush(x);
    }
}
