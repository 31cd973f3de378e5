#include "reader/link/MonitorFormat.h"

#include "reader/link/ReaderFrame.h"

QString monitorBytes(const uint8_t* bytes, size_t n, int firstBreak, int every, int indent)
{
    QString out;
    out.reserve(int(n) * 3 + int(n / 25 + 1) * (indent + 2));
    const QString wrap = QStringLiteral("\r\n") + QString(indent, QLatin1Char(' '));
    for (size_t i = 0; i < n; ++i) {
        out += hexByte(bytes[i]);
        out += QLatin1Char(' ');
        const int k = int(i) + 1;
        if (k == firstBreak || (k > firstBreak && (k - firstBreak) % every == 0)) out += wrap;
    }
    return out;
}

QString sdLine(const std::vector<uint8_t>& sent)
{
    return QStringLiteral("SD: ") + monitorBytes(sent.data(), sent.size(), 24, 25, 7) + QStringLiteral("\r\n");
}

QString handshakeLines() { return QStringLiteral("RD: 06\r\nSD: 05\r\n"); }

QString rdLine(const std::vector<uint8_t>& headerAndBody)
{
    return QStringLiteral("RD: ") + monitorBytes(headerAndBody.data(), headerAndBody.size(), 25, 25, 8) +
           QStringLiteral("\r\n\r\n");
}
