#pragma once
#include <QRect>
#include <gtest/gtest.h>
#include <string>

class QScreen;
class QWidget;

// Where windows stand as the window system itself reports them. Under X11 the figures come from
// the X server over a connection of their own, by requests of their own, neither through Qt nor
// through the placement code: a window's place on the root window widened by the
// _NET_FRAME_EXTENTS its window manager set, and the root window's _NET_WORKAREA, both turned
// from the server's pixels into Qt's by the pixel ratio. Under a window manager that reports no
// frame (weston's, whose frame window holds an invisible shadow) the window's own place is all
// that is known. Elsewhere (the offscreen platform, Wayland) they are Qt's frame and available
// geometry. The wrapper that starts a compositor, which tells no program of its panel, hands the
// working area in ZAN_TEST_WORKING_AREA.

// True when the windows are on an X server that a window manager frames (one that names itself
// in _NET_SUPPORTING_WM_CHECK), or should be (the X-server wrapper said it started one).
bool underWindowManager();

// True when the windows are on an X server whose window manager says it reports frames
// (_NET_FRAME_EXTENTS in its _NET_SUPPORTED).
bool windowManagerReportsFrames();

// "x,y wxh", for a failed check's message.
std::string rectText(const QRect& r);

// The window's whole frame, title bar included, on the screen.
QRect wholeFrame(QWidget& window);

// The screen's working area: the screen less the taskbar.
QRect workingArea(const QScreen& screen);

// Under a window manager, waits until it has framed the shown window and the frame has stood
// still for a while where Qt's geometry says the window is, so that whatever the window does
// when its frame arrives has been done (under one that reports no frame, until the window has
// stood still, and on weston's X server until weston shows it there, maximised as Qt holds it);
// fails when the window manager has gone. On a bare X server it waits until the server agrees
// with Qt's geometry; on Wayland until Qt's frame and window state have stood still; elsewhere it
// only lets pending events through.
testing::AssertionResult settled(QWidget& window);

// Under a window manager, waits until it has framed the shown window on the server, without
// letting the application see any of it: the frame's report is still on its way to the window.
// Elsewhere it returns at once.
testing::AssertionResult framedOnServer(QWidget& window);
// The same, until the window manager has also maximised the window on the server.
testing::AssertionResult framedAndMaximisedOnServer(QWidget& window);
// Under a window manager, waits until it has let the hidden window go, after framing it.
// Elsewhere it returns at once.
testing::AssertionResult withdrawn(QWidget& window);
