#pragma once
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>

// The screens of the test platform: a desktop as the primary screen and, to its right, a screen
// as small as the smallest working area the consoles are made for (a 1366x768 laptop at 125%
// less its taskbar), and beyond it the working area of a 1366x768 laptop at 100% less its panel.
inline const QRect kDeskScreen(0, 0, 1280, 800);
inline const QRect kSmallestWorkingArea(1280, 0, 1024, 560);
inline const QRect kLaptopWorkingArea(2304, 0, 1366, 728);

// The offscreen platform's description of those screens.
inline QByteArray offscreenScreens()
{
    const auto screen = [](const char* name, const QRect& r) {
        return QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
            .arg(QLatin1String(name))
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height());
    };
    return QStringLiteral(R"({"windowFrameMargins": true, "screens": [%1, %2, %3]})")
        .arg(screen("desk", kDeskScreen), screen("smallest", kSmallestWorkingArea), screen("laptop", kLaptopWorkingArea))
        .toUtf8();
}

// The screen with the smallest working area: that one above on the test platform, the only one
// on the X server of the window-manager tests.
inline QScreen* smallestScreen()
{
    QScreen* smallest = nullptr;
    const auto room = [](const QScreen* s) { return qint64(s->availableGeometry().width()) * s->availableGeometry().height(); };
    for (QScreen* s : QGuiApplication::screens())
        if (!smallest || room(s) < room(smallest)) smallest = s;
    return smallest;
}
