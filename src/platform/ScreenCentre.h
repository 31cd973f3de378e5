#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

// The margins of a window's whole frame round the window, title bar included: under X11 as its
// window manager reports them. It asks the X server (one round trip): a window placed in several
// steps asks once and hands the margins on.
QMargins frameMargins(const QWidget& window);
// A window's whole frame, by its margins.
QRect frameRect(const QWidget& window, const QMargins& frame);
// Moves a window so that its whole frame's top left stands at the point.
void moveFrameTo(QWidget& window, QPoint topLeft, const QMargins& frame);

// Moves a window so that its whole frame stands in the middle of its screen's working area.
void centreOnScreen(QWidget& window, const QMargins& frame);

// Puts a window in its place by its whole frame, whose margins it is given.
using Placement = std::function<void(QWidget& window, const QMargins& frame)>;

// Places a window when it opens, in place of over the window that opened it. A window manager
// that draws title bars frames a window only after it first shows: when it reports that frame,
// the window is placed once more, by its whole frame. Only the opening places it: a restore after
// minimising, or showing a hidden window again, leaves it where the operator put it, and a
// window that is maximised or full screen is left as the window manager made it.
void placeWhenOpened(QWidget& window, Placement place);

// Centres a window on its screen's working area when it opens.
void centreOnScreenWhenShown(QWidget& window);

// Where a console opens: where the window system puts a new window, or in the middle of the
// working area. Either way a console that fits the working area stands inside it.
enum class OpenAt { WindowSystemsChoice, ScreenCentre };
// Opens a console at its present (usual) size, wider where its pages need more room at the
// fonts it is given, or at its screen's working area where that is smaller, whole frame
// included, but never below the 1024x560 that a scaled laptop screen offers. Where the frame is
// not known before the window shows (Wayland, an X11 window manager that reports no frame but
// maximises windows), a console too big for the screen at its usual size opens maximised instead.
void fitToScreenWhenShown(QWidget& window, OpenAt where = OpenAt::WindowSystemsChoice);
