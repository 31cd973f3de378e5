#pragma once
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>
#include <qpa/qwindowsysteminterface.h>

// Input as the window system delivers it, whether or not the widget's window is active: a click
// on an inactive window moves its focus child and no more, and a key goes to the window that has
// the keyboard at that moment, so a press and its release can land on different widgets.

// Counts the events of one type that reach a widget while it lives.
class EventCount : public QObject {
public:
    EventCount(QWidget* w, QEvent::Type type) : type_(type) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == type_;
        return false;
    }

private:
    QEvent::Type type_;
};

// One step of a mouse gesture: a button going down or coming up, or the pointer moving with the
// buttons held, at a point of the widget.
struct MouseStep {
    QEvent::Type type;  // MouseButtonPress, MouseButtonRelease or MouseMove
    Qt::MouseButton button;
    QPoint at;
};

// Steps [from, to) of a gesture on w, the keyboard modifiers held throughout. The steps of one
// gesture follow one another closely, so a second press is a double-click; the gesture's last step
// is followed by a double-click interval, so that the next gesture is one of its own.
void gestureThroughTheWindowSystem(QWidget* w, const std::vector<MouseStep>& steps, Qt::KeyboardModifiers modifiers = {},
                                   size_t from = 0, size_t to = size_t(-1));

// A click of button at a point.
inline std::vector<MouseStep> clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return {{QEvent::MouseButtonPress, button, at}, {QEvent::MouseButtonRelease, button, at}};
}

// A click of button at a point of w, its middle by default; a right-click opens w's context
// menu.
inline void clickThroughTheWindowSystem(QWidget* w, Qt::MouseButton button = Qt::LeftButton,
                                        std::optional<QPoint> point = std::nullopt)
{
    gestureThroughTheWindowSystem(w, clickAt(point.value_or(w->rect().center()), button));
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

// Puts window, as another program's, in the corner of the screen farthest from w, so that a
// click on w never lands on it.
inline void placeInTheFarCorner(QWidget* window, QWidget* w)
{
    const QRect screen = w->screen()->availableGeometry();
    const QPoint at = w->mapToGlobal(w->rect().center());
    const QSize size(160, 90);
    window->setGeometry(QRect(QPoint(at.x() < screen.center().x() ? screen.right() - size.width() : screen.left(),
                                     at.y() < screen.center().y() ? screen.bottom() - size.height() : screen.top()),
                              size));
}

// Activates a window, as the operator's click on its title bar does, and waits until it has the
// keyboard and, under an X11 window manager, until the window manager names it the active window:
// Qt takes the keyboard a moment before the window manager is done, and the window manager's own
// moves of the focus then close a popup opened in between. A request that the window manager
// passed over (fluxbox, busy with the last switch) is made again, three times in all.
bool activate(QWidget* window);

// Whether the tests run on an X server under a window manager, where input can go through the
// X server for the window manager to see.
bool underAnXWindowManager();

// A gesture on w through the X server, as a mouse and keyboard give it (Shift held by its key), for
// the window manager to see; it comes at least a double-click interval after the last one, and
// waits until w has had its last release. Fails where w never had it, or without an X server and
// a window manager.
[[nodiscard]] ::testing::AssertionResult gestureThroughTheXServer(QWidget* w, const std::vector<MouseStep>& steps,
                                                                  Qt::KeyboardModifiers modifiers = {});
