#include "reader/link/MonitorFormat.h"

#include "platform/Text.h"

namespace {
bool breaksAfter(size_t k, int firstBreak, int every)
{
    return int(k) == firstBreak || (int(k) > firstBreak && (int(k) - firstBreak) % every == 0);
}
}  // namespace

// Every exchange formats its bytes for the monitor, so the run is written straight into one
// buffer sized up front rather than built from a small string per byte.
void appendMonitorBytes(QString& out, const uint8_t* bytes, size_t n, int firstBreak, int every, int indent)
{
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

QString monitorBytes(const uint8_t* bytes, size_t n, int firstBreak, int every, int indent)
{
    QString out;
    appendMonitorBytes(out, bytes, n, firstBreak, every, indent);
    return out;
}

QString sdLine(const std::vector<uint8_t>& sent)
{
    QString out = QStringLiteral("SD: ");
    appendMonitorBytes(out, sent.data(), sent.size(), 24, 25, 7);
    return out += QLatin1String("\r\n");
}

QString handshakeLines() { return QStringLiteral("RD: 06\r\nSD: 05\r\n"); }

QString rdLine(const std::vector<uint8_t>& headerAndBody)
{
    QString out = QStringLiteral("RD: ");
    appendMonitorBytes(out, headerAndBody.data(), headerAndBody.size(), 25, 25, 8);
    return out += QLatin1String("\r\n\r\n");
}
