#pragma once
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <qpa/qwindowsysteminterface.h>

// Input as the window system delivers it, whether or not the widget's window is active: a click
// on an inactive window moves its focus child and no more, and a key goes to the window that has
// the keyboard at that moment, so a press and its release can land on different widgets.

// A click of button at a point of w, its middle by default; a right-click opens w's context
// menu. Its time follows QTest's clicks, a double-click interval after the last, so that two
// clicks in a row are two clicks, not a double-click.
inline void clickThroughTheWindowSystem(QWidget* w, Qt::MouseButton button = Qt::LeftButton,
                                        std::optional<QPoint> point = std::nullopt)
{
    QWindow* window = w->window()->windowHandle();
    const QPoint at = point.value_or(w->rect().center());
    const QPointF local = w->mapTo(w->window(), at), global = w->mapToGlobal(at);
    const ulong time = ulong(QTest::lastMouseTimestamp += 1);
    QWindowSystemInterface::handleMouseEvent(window, time, local, global, button, button, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(window, time, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QWindowSystemInterface::flushWindowSystemEvents();
}

// A key going down or coming up, delivered to the window that has the keyboard: an open popup,
// or else the active window. Fails, sending nothing, where no window has the keyboard.
[[nodiscard]] inline ::testing::AssertionResult keyThroughTheWindowSystem(QEvent::Type type, Qt::Key key)
{
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::activeWindow();
    if (!target) return ::testing::AssertionFailure() << "no window has the keyboard";
    QWindowSystemInterface::handleKeyEvent(target->windowHandle(), type, key, Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
    return ::testing::AssertionSuccess();
}

// Activates a window, as the operator's click on its title bar does, and waits until it has the
// keyboard and, under an X11 window manager, until the window manager names it the active window:
// Qt takes the keyboard a moment before the window manager is done, and the window manager's own
// moves of the focus then close a popup opened in between. A request that the window manager
// passed over (fluxbox, busy with the last switch) is made again, three times in all.
bool activate(QWidget* window);

// A click of button in the middle of w through the X server, as a mouse gives it, so that the
// window manager sees it and activates the window in its own order of events; false, with
// nothing done, where there is no X server or no window manager.
bool clickThroughTheXServer(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
