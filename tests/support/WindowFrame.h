#pragma once
#include <QRect>
#include <gtest/gtest.h>
#include <string>

class QScreen;
class QWidget;

// Where windows stand as the window system itself reports them. Under X11 the figures come from
// the X server over a connection of their own, not through Qt: a window's place on the root
// window widened by the _NET_FRAME_EXTENTS its window manager set, and the root window's
// _NET_WORKAREA. Elsewhere (the offscreen platform) they are Qt's frame and available geometry.

// True when the windows are on an X server that a window manager frames, or should be (the
// X-server wrapper said it started one).
bool underWindowManager();

// "x,y wxh", for a failed check's message.
std::string rectText(const QRect& r);

// The window's whole frame, title bar included, on the screen.
QRect wholeFrame(QWidget& window);

// The screen's working area: the screen less the taskbar.
QRect workingArea(const QScreen& screen);

// Under a window manager, waits until it has framed the shown window and the frame has stood
// still for a while, so that whatever the window does when its frame arrives has been done;
// fails when the window manager has gone. On a bare X server it waits until the server has done
// what Qt asked of it; elsewhere it only lets pending events through.
testing::AssertionResult settled(QWidget& window);
