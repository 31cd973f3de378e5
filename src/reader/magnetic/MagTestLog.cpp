#include "reader/magnetic/MagTestLog.h"

#include "platform/Clock.h"
#include "platform/Ui.h"
#include "reader/link/DailyFile.h"
#include "reader/link/ReaderFrame.h"

#include <QFile>

QString magAutoLogPath(Ui& ui, Clock& clock)
{
    return dailyFilePath(ui.programFolder(), QString::fromLatin1(kMagAutoBase), clock.today());
}

void WriteMagAutoLog(Ui& ui, Clock& clock, const QString& text)
{
    // The date is taken at every call, so lines after midnight go to the next day's file.
    QFile f(magAutoLogPath(ui, clock));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write((text + QStringLiteral("\r\n")).toUtf8());
}

QString magLogBytes(const QString& prefix, const QByteArray& bytes)
{
    QString out = prefix;
    for (int i = 0; i < bytes.size(); ++i) {
        out += hexByte(uint8_t(bytes.at(i)));
        out += QLatin1Char(' ');
        if ((i + 1) % 25 == 0) out += QStringLiteral("\r\n    ");
    }
    return out;
}
