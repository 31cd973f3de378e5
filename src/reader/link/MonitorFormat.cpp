/*
 * Builds the monitor text of an exchange, leaving the spacing and line breaks of the bytes to
 * appendMonitorBytes. The functions differ in their label, break positions and line ends.
 */
#include "reader/link/MonitorFormat.h"

#include "platform/Text.h"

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
    // The second CR LF leaves an empty line after the reply, setting it apart from what follows.
    return out += QLatin1String("\r\n\r\n");
}
