/*
 * Ties the shared port dialog to the HUV page: CheckCom sends "AP" and judges the reply, while the
 * two hooks pass success and the stopping of the poll on to the page.
 */
#include "dispenser/console/ComPortSetHUV.h"

#include "dispenser/console/HuvPage.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"

#include <QTimer>

ComPortSetHUV::ComPortSetHUV(DispenserContext& ctx, HuvPage& page, QWidget* parent)
    : DispenserPortDialog(ctx.ui(), page.MSCommHUV, QStringLiteral("串口设定"), parent), ctx_(ctx), page_(page)
{
    setObjectName(QStringLiteral("ComPortSetHUV"));
}

QString ComPortSetHUV::CheckCom()
{
    if (page_.link.Host_Command_UnitHUV(QStringLiteral("AP")) != QLatin1String("OK")) return QStringLiteral("ERROR");
    Clock& clock = ctx_.clock();
    try {
        if (!dispenser::waitForBytes(port_, clock, 9, clock.ticks() + 3000, true)) return QStringLiteral("ERROR");
        port_.setInputLen(0);
        const QByteArray r = port_.Input();
        // Input takes all the line holds: a tenth byte may land between the count and the read.
        if (r.size() != 9) return QStringLiteral("ERROR");
        // Logged before it is judged, so a wrong reply shows too. The ninth byte is added in hex
        // without padding: 0x05 appears as "5".
        ctx_.appendMonitor(ReplyLineHUV(r.left(8)) + QString::number(uint8_t(r[8]), 16).toUpper() + QStringLiteral("\r\n"));
        // Nine bytes of another kind give an empty string, which is neither "OK" nor "ERROR".
        if (r[1] != 'S' || r[2] != 'F') return QString();
        // The casts keep bytes above 0x7F from turning negative.
        page_.AP_Status_ProcessHUV(QChar(uchar(r[3])), QChar(uchar(r[4])), QChar(uchar(r[5])), QChar(uchar(r[6])));
        return QStringLiteral("OK");
    } catch (const CommError&) {
        return QStringLiteral("ERROR");
    }
}

void ComPortSetHUV::found() { page_.portSet(); }

void ComPortSetHUV::stopPoll() { page_.TimerHUV->stop(); }
