/*
 * Converts text to and from the devices' encoding, and bytes and digits to and from hexadecimal.
 * hexSpaced() and the monitors share one formatter, and the digit readers rest on
 * upperHexDigitValue().
 */
#include "platform/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

QString fromDeviceText(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
    // GBK is there only if the Qt build offers it; otherwise each byte becomes the Latin-1
    // character of the same value.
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
    appendMonitorBytes(out, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), -1, 0, 0);
    return out;
}

namespace {
// k counts bytes from 1. With firstBreak 4 and every 16, breaks follow bytes 4, 20 and 36; with
// every 0, only byte 4.
bool breaksAfter(size_t k, int firstBreak, int every)
{
    if (firstBreak < 0) return false;
    return int(k) == firstBreak || (every > 0 && int(k) > firstBreak && (int(k) - firstBreak) % every == 0);
}
}  // namespace

// Every exchange formats its bytes for the monitor, so the run is written straight into one
// buffer sized up front rather than built from a small string per byte.
void appendMonitorBytes(QString& out, const uint8_t* bytes, size_t n, int firstBreak, int every, int indent)
{
    // Must match exactly what the loop below writes, as it writes through a bare pointer: 20 bytes
    // with breaks after 4 and 20 and an indent of 2 take 60 + 2 * 4 = 68 characters.
    qsizetype size = qsizetype(n) * 3;
    for (size_t k = 1; k <= n; ++k)
        if (breaksAfter(k, firstBreak, every)) size += 2 + indent;
    const qsizetype at = out.size();
    out.resize(at + size);
    QChar* p = out.data() + at;
    for (size_t i = 0; i < n; ++i) {
        *p++ = QLatin1Char(kUpperHex[bytes[i] >> 4]);
        *p++ = QLatin1Char(kUpperHex[bytes[i] & 0x0F]);
        *p++ = QLatin1Char(' ');
        if (breaksAfter(i + 1, firstBreak, every)) {
            *p++ = QLatin1Char('\r');
            *p++ = QLatin1Char('\n');
            for (int s = 0; s < indent; ++s) *p++ = QLatin1Char(' ');
        }
    }
}

int upperHexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return upperHexDigitValue(c);
}

QString ASCII_to_bin(const QString& text)
{
    QString out;
    for (QChar c : text) {
        const int d = upperHexDigitValue(c);
        if (d < 0) continue;
        // Highest bit first: 'A' is 10 and gives 1010.
        for (int bit = 3; bit >= 0; --bit) out += QLatin1Char((d >> bit) & 1 ? '1' : '0');
    }
    return out;
}
