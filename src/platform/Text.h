#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Device bytes are GBK text (the code page the devices were made for).
QString fromDeviceText(const QByteArray& bytes);
QByteArray toDeviceText(const QString& text);
// The value of one hexadecimal digit (either case), or -1.
int hexDigitValue(QChar c);
// The value of one upper-case hexadecimal digit, or -1 (a lower-case letter is no digit here).
int upperHexDigitValue(QChar c);
// Four bit characters per upper-case hex digit; every other character contributes nothing.
QString ASCII_to_bin(const QString& text);
constexpr char kUpperHex[] = "0123456789ABCDEF";
// Two upper-case hexadecimal digits per byte, each followed by one space.
QString hexSpaced(const QByteArray& bytes);
// The same run appended to out, for the monitors: after byte firstBreak and every `every` bytes
// after it a CR LF and `indent` spaces (no breaks when firstBreak is negative).
void appendMonitorBytes(QString& out, const uint8_t* bytes, size_t n, int firstBreak, int every, int indent);
