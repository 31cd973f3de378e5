#include "dispenser/link/DispenserLine.h"

#include "platform/Clock.h"
#include "platform/CommPort.h"

#include <cmath>

namespace dispenser {

uint8_t bcc(const QByteArray& text)
{
    uint8_t x = STX ^ ETX;
    for (char c : text) x ^= uint8_t(c);
    return x;
}

QByteArray frame(const QByteArray& text)
{
    QByteArray f;
    f.reserve(text.size() + 3);
    f.append(char(STX)).append(text).append(char(ETX)).append(char(bcc(text)));
    return f;
}

QString byteRun(const QByteArray& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size() * 3 + (bytes.size() / 25 + 1) * 6);
    for (int i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        out += QLatin1Char(digits[b >> 4]);
        out += QLatin1Char(digits[b & 15]);
        out += QLatin1Char(' ');
        if ((i + 1) % 25 == 0) out += QStringLiteral("\r\n    ");
    }
    return out;
}

QString sdLine(const QByteArray& bytes) { return QStringLiteral("SD: ") + byteRun(bytes) + QStringLiteral("\r\n"); }

int32_t deadlineSeconds(Clock& clock, int seconds)
{
    const double t = double(clock.ticks()) / 1000.0 + seconds;
    return int32_t(std::nearbyint(t));  // the default rounding mode takes halves to even
}

bool waitForBytes(CommPort& port, Clock& clock, int count, int64_t deadlineTicks, bool exact)
{
    const int64_t left = deadlineTicks - clock.ticks();
    if (left <= 0 || !port.WaitForInput(count, left)) return false;
    if (!exact || port.InBufferCount() == count) return clock.ticks() < deadlineTicks;
    clock.sleepMs(deadlineTicks - clock.ticks());
    return false;
}

}  // namespace dispenser

int64_t leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) negative = text[i++] == QLatin1Char('-');
    int64_t n = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && n < 1000000000; ++i) n = n * 10 + (text[i].unicode() - '0');
    return negative ? -n : n;
}
