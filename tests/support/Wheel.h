#pragma once
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <qpa/qwindowsysteminterface.h>

// Turns the wheel over a point of w by notches (positive: down, away from the operator), one
// notch at a time, each delivered as the window system delivers an operator's: through Qt's
// window-system interface to w's window, which finds the widget under the pointer itself.
inline void turnTheWheel(QWidget* w, QPoint at, int notches)
{
    QWidget* window = w->window();
    const QPointF local = w->mapTo(window, at);
    const QPointF global = w->mapToGlobal(at);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWindowSystemInterface::handleWheelEvent(window->windowHandle(), local, global, QPoint(), QPoint(0, notches > 0 ? -120 : 120));
        QWindowSystemInterface::flushWindowSystemEvents();
        QApplication::processEvents();
    }
}
