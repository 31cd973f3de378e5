/*
 * Sends one framed command to the dispenser and turns its answer into "OK" or "ERROR". The two
 * public commands differ only in monitoring and time-out and meet in exchange, which empties the
 * port's buffers, writes the frame, waits for the ACK and answers it with ENQ. Port errors caught
 * on the way go to Error_processHUV, whose portFailed_ flag lasts until the next exchange clears
 * it. After "OK" the caller still has to read the dispenser's reply from the port.
 */
#include "dispenser/link/HuvLink.h"

#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Ui.h"

using namespace dispenser;

QChar BccHUV(const QString& command) { return QChar(bcc(command.toLatin1())); }

QByteArray huvFrame(const QString& command) { return frame(command.toLatin1()); }

QString ReplyLineHUV(const QByteArray& reply)
{
    QString out = QStringLiteral("RD: ");
    if (reply.isEmpty()) return out;
    out += QStringLiteral("02 ");
    if (reply.size() < 2) return out;
    out += QString::number(uint8_t(reply[1]), 16).toUpper() + QLatin1Char(' ');
    // byteRun breaks after every 25th of the bytes it gets; the first two count here too.
    const QString rest = byteRun(QByteArray(2, '\0') + reply.mid(2));
    // Drops the six characters "00 00 " made by the two padding bytes: a reply of 02 05 41 comes
    // out as "RD: 02 5 41 ".
    return out + rest.mid(6);
}

HuvLink::HuvLink(CommPort& port, Clock& clock, Ui& ui, DispenserMonitorSink& monitor, int32_t& waitDeadline)
    : port_(port), clock_(clock), ui_(ui), monitor_(monitor), waitDeadline_(waitDeadline) {}

QString HuvLink::Host_Command_UnitHUV(const QString& command) { return exchange(command, true, 4); }

QString HuvLink::Host_Command_Unit_timeHUV(const QString& command) { return exchange(command, false, 5); }

void HuvLink::Error_processHUV(const CommError& error)
{
    // A vanished device is told like a closed port, so the poll stops instead of failing on.
    if (error.code() != CommError::PortNotOpen && error.code() != CommError::DeviceIO) return;
    // Reported once per exchange; the poll stops first, so no tick runs under the box.
    if (portFailed_) return;
    portFailed_ = true;
    if (stopPoll) stopPoll();
    ui_.msgBox(QStringLiteral("请先设置串口！"), MsgIcon::Warning, QStringLiteral("警告！"));
}

QString HuvLink::exchange(const QString& command, bool monitored, int timeoutSeconds)
{
    auto append = [&](const QString& t) {
        if (monitored) monitor_.appendMonitor(t);
    };
    portFailed_ = false;
    if (monitored && !monitor_.keepRecord()) monitor_.clearMonitor();
    const QByteArray sent = huvFrame(command);
    append(sdLine(sent));
    try {
        // Leftover input must go before the frame is written, or a stale 06 would pass for this
        // command's ACK.
        port_.setInBufferCount(0);
        port_.setOutBufferCount(0);
        port_.Output(sent);
    } catch (const CommError& e) {
        Error_processHUV(e);
        append(QStringLiteral("\r\n"));
        return QStringLiteral("ERROR");
    }
    try {
        waitDeadline_ = deadlineSeconds(clock_, timeoutSeconds);
        const int64_t deadline = secondsToTicks(waitDeadline_);
        const bool inTime = waitForBytes(port_, clock_, 1, deadline);
        // Asked even after a time-out: a late byte is still taken out of the port and logged as
        // "RD: ", but the result stays "ERROR".
        if (port_.InBufferCount() > 0) {
            // Length 0 makes Input take everything that has arrived, though only the first byte is
            // compared with ACK.
            port_.setInputLen(0);
            const QByteArray got = port_.Input();
            append(QStringLiteral("RD: "));
            if (inTime && uint8_t(got[0]) == ACK) {
                append(QStringLiteral("06\r\n"));
                port_.Output(QByteArray(1, char(ENQ)));
                append(QStringLiteral("SD: 05\r\n"));
                return QStringLiteral("OK");
            }
        }
    } catch (const CommError& e) {
        Error_processHUV(e);
    }
    append(QStringLiteral("\r\n"));
    return QStringLiteral("ERROR");
}
