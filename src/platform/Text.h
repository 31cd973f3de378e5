#pragma once
#include <QByteArray>
#include <QString>

// Device bytes are GBK text (the code page the devices were made for).
QString fromDeviceText(const QByteArray& bytes);
QByteArray toDeviceText(const QString& text);
// Two upper-case hexadecimal digits per byte, each followed by one space.
QString hexSpaced(const QByteArray& bytes);
