/*
 * Reads line settings from text and writes them back; parse() takes the commas or does without,
 * while text() leaves them out.
 */
#include "platform/SerialDevice.h"

#include <QRegularExpression>

std::optional<PortSettings> PortSettings::parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{3,7})\\s*,?\\s*([nNeEoOmMsS])\\s*,?\\s*([5-8])\\s*,?\\s*(1|1\\.5|2)\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    PortSettings s;
    bool ok = false;
    s.baud = m.captured(1).toInt(&ok);
    // Up to seven digits fit an int, but "000" matches the pattern too and is refused here.
    if (!ok || s.baud <= 0) return std::nullopt;
    s.parity = char(m.captured(2).toLower().at(0).toLatin1());
    s.dataBits = m.captured(3).toInt();
    s.stopBits = m.captured(4) == QLatin1String("2") ? 2 : 1;
    return s;
}

QString PortSettings::text() const
{
    return QString::number(baud) + QChar(parity) + QString::number(dataBits) + QString::number(stopBits);
}
