/*
 * Formats bytes as monitor text and turns a time-out into milliseconds to wait, measured to a
 * whole second of the time of day.
 */
#include "dispenser/link/DispenserMonitor.h"

#include "platform/Clock.h"
#include "platform/Text.h"

#include <cmath>

QString dispenserBytes(const QByteArray& bytes)
{
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        out += hexSpaced(bytes.mid(i, 1));
        if ((i + 1) % 25 == 0) out += QStringLiteral("\r\n    ");
    }
    return out;
}

QString dispenserByteLine(const QString& prefix, const QByteArray& bytes)
{
    return prefix + dispenserBytes(bytes) + QStringLiteral("\r\n");
}

int64_t dispenserWaitMs(Clock& clock, int seconds, int32_t& deadlineS)
{
    const int64_t nowMs = clock.timeOfDay().msecsSinceStartOfDay();
    // At 10400 ms with 2 s, 12.4 rounds to 12, which leaves 1600 ms.
    deadlineS = int32_t(std::nearbyint(double(nowMs) / 1000.0 + seconds));
    const int64_t left = int64_t(deadlineS) * 1000 - nowMs;
    return left > 0 ? left : 0;
}
