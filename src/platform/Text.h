#pragma once
#include <QByteArray>
#include <QString>

// Device bytes are GBK text (the code page the devices were made for).
QString fromDeviceText(const QByteArray& bytes);
QByteArray toDeviceText(const QString& text);
// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(QChar c);
constexpr char kUpperHex[] = "0123456789ABCDEF";
// Two upper-case hexadecimal digits per byte, each followed by one space.
QString hexSpaced(const QByteArray& bytes);
