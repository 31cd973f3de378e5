#pragma once
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>

// The screens of the test platform: a desktop as the primary screen and, to its right, the
// smallest working area the consoles are made for, a 1366x768 laptop at 125% less its taskbar.
inline const QRect kDeskScreen(0, 0, 1280, 800);
inline const QRect kLaptopScreen(1280, 0, 1024, 560);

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
    return QStringLiteral(R"({"windowFrameMargins": true, "screens": [%1, %2]})")
        .arg(screen("desk", kDeskScreen), screen("laptop", kLaptopScreen))
        .toUtf8();
}

inline QScreen* laptopScreen()
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String("laptop")) return s;
    return nullptr;
}
