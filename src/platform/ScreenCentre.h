#pragma once
#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

// A window's whole frame, title bar included: under X11 by the frame its window manager reports.
QRect frameRect(const QWidget& window);
// Moves a window so that its whole frame's top left stands at the point.
void moveFrameTo(QWidget& window, QPoint topLeft);

// Moves a window so that its whole frame stands in the middle of its screen's working area.
void centreOnScreen(QWidget& window);

// Places a window when it opens, in place of over the window that opened it. A window manager
// that draws title bars frames a window only after it first shows: when it reports that frame,
// the window is placed once more, by its whole frame. Only the opening places it: a restore after
// minimising, or showing a hidden window again, leaves it where the operator put it, and a
// window that is maximised or full screen is left as the window manager made it.
void placeWhenOpened(QWidget& window, std::function<void(QWidget&)> place);

// Centres a window on its screen's working area when it opens.
void centreOnScreenWhenShown(QWidget& window);

// Where a console opens: where the window system puts a new window, or in the middle of the
// working area. Either way a console that fits the working area stands inside it.
enum class OpenAt { WindowSystemsChoice, ScreenCentre };
// Opens a console at its present (usual) size, or at its screen's working area where that is
// smaller, whole frame included, but never below the 1024x560 that a scaled laptop screen offers.
void fitToScreenWhenShown(QWidget& window, OpenAt where = OpenAt::WindowSystemsChoice);
