#include "platform/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString fromDeviceText(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QByteArray toDeviceText(const QString& text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid()) return text.toLatin1();
    return enc.encode(text);
}

QString hexSpaced(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) out += QStringLiteral("%1 ").arg(uint8_t(c), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}
