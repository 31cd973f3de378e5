/*
 * Builds the frames sent to the dispensers, formats bytes for the monitor and waits for replies
 * against a deadline. A sender wraps its text with frame, shows it through sdLine, then takes a
 * deadline in whole seconds, converts it to ticks and passes it to waitForBytes. Nothing is kept
 * between calls.
 */
#include "dispenser/link/DispenserLine.h"

#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Text.h"

#include <cmath>

namespace dispenser {

uint8_t bcc(const QByteArray& text)
{
    // For "AP" the start value 0x01 becomes 0x40 after 'A' and 0x10 after 'P'.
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
    QString out;
    appendMonitorBytes(out, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), 25, 25, 4);
    return out;
}

QString sdLine(const QByteArray& bytes) { return QStringLiteral("SD: ") + byteRun(bytes) + QStringLiteral("\r\n"); }

int32_t deadlineSeconds(Clock& clock, int seconds)
{
    const double t = double(clock.ticks()) / 1000.0 + seconds;
    // Rounding shifts the real wait by up to half a second: 2 s from tick 12500 ends at 14000,
    // from 13500 at 16000.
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
    // Stopping once n reaches 1000000000 limits it to ten digits, which int64_t holds but int32_t
    // may not. The 128 test rejects digits of other scripts, which isDigit accepts.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128 && n < 1000000000; ++i) n = n * 10 + (text[i].unicode() - '0');
    return negative ? -n : n;
}
