/*
 * Runs one exchange at a time with an addressed dispenser: build the frame, send it, wait up to a
 * rounded two-second deadline, then check the reply against the address used. A plain command is
 * settled by a three-byte ACK or NAK, while a status query needs ten bytes and is acknowledged by
 * the host. Both record the address and reset the port-failure mark at the start, so those two
 * values describe the latest exchange. Port errors are caught here and come back as results, after
 * a message box and a stopped poll where the port is unusable.
 */
#include "dispenser/link/GwoLink.h"

#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Text.h"
#include "platform/Ui.h"

using dispenser::ACK;
using dispenser::NAK;

namespace {
constexpr int kAnswerLen = 3;
constexpr int kStatusLen = 10;
constexpr int kWaitSeconds = 2;
}  // namespace

QByteArray gwoCommandText(const QString& addressText, const QString& command)
{
    // Trimming follows the joining, so only outer blanks go: " 1 " with "DC" travels as "1 DC".
    return toDeviceText((addressText + command).trimmed());
}

std::optional<GwoAddress> gwoAddressOf(const QString& addressText)
{
    if (addressText.isEmpty()) return std::nullopt;
    // A one-character text gives the same code twice, so "5" expects '5' in both address bytes.
    return GwoAddress{addressText.front().unicode(), addressText.back().unicode()};
}

QString gwoResultText(GwoResult r)
{
    switch (r) {
    case GwoResult::Ok: return QStringLiteral("OK");
    case GwoResult::Nak: return QStringLiteral("ERROR1");
    case GwoResult::Foreign: return QString();
    case GwoResult::Error: break;
    }
    return QStringLiteral("ERROR");
}

GwoLink::GwoLink(CommPort& port, Clock& clock, Ui& ui, DispenserMonitorSink& monitor, int32_t& waitDeadline,
                 std::function<void()> stopPoll)
    : port_(port), clock_(clock), ui_(ui), monitor_(monitor), WaitDeadline(waitDeadline), stopPoll_(std::move(stopPoll)) {}

int64_t GwoLink::startWait()
{
    // Called after the frame is sent, so sending does not use up the wait. The deadline lands in
    // the console's own variable through the reference.
    WaitDeadline = dispenser::deadlineSeconds(clock_, kWaitSeconds);
    return dispenser::secondsToTicks(WaitDeadline);
}

void GwoLink::append(bool monitored, const QString& text)
{
    if (monitored) monitor_.appendMonitor(text);
}

void GwoLink::Error_processGWO(int errorCode)
{
    // A device that vanished while open is as unusable as a closed port: one box, poll stopped.
    if (errorCode != CommError::PortNotOpen && errorCode != CommError::DeviceIO) return;
    // Besides feeding lastPortFailed, this mark keeps statusExchange from showing a second box for
    // the same failure.
    portFailed_ = true;
    if (stopPoll_) stopPoll_();
    ui_.msgBox(QStringLiteral("请先设置串口！"), MsgIcon::Warning, QStringLiteral("警告！"));
}

GwoResult GwoLink::Host_Command_UnitGWO(const QString& addressText, const QString& command)
{
    portFailed_ = false;
    const auto addr = gwoAddressOf(addressText);
    if (!addr) return GwoResult::Error;
    address_ = *addr;
    if (!monitor_.keepRecord()) monitor_.clearMonitor();
    const QByteArray frame = GWOFrame(gwoCommandText(addressText, command));
    monitor_.appendMonitor(dispenser::sdLine(frame));

    GwoResult result = GwoResult::Error;
    try {
        port_.Output(frame);
        const int64_t deadline = startWait();
        // Three bytes that land as the wait runs out are read (and refused) all the same: the next
        // exchange does not discard input, and would take them for its own answer.
        dispenser::waitForBytes(port_, clock_, kAnswerLen, deadline);
        if (const int count = port_.InBufferCount(); count >= kAnswerLen) {
            port_.setInputLen(0);
            const QByteArray in = port_.Input();
            monitor_.appendMonitor(QStringLiteral("RD: "));
            // Only an answer of exactly three bytes, read before the deadline, is judged. Four
            // waiting bytes, or three late ones, are taken off the port and leave the result at
            // Error, with "RD: " but no bytes on the monitor.
            if (clock_.ticks() < deadline && count == kAnswerLen && in.size() == kAnswerLen) {
                // The address is compared as 16-bit codes against single bytes, so an address
                // character above 0xFF matches no reply.
                const bool ours = uint8_t(in[1]) == address_.high && uint8_t(in[2]) == address_.low;
                if (ours && uint8_t(in[0]) == ACK) result = GwoResult::Ok;
                else if (ours && uint8_t(in[0]) == NAK) result = GwoResult::Nak;
                else result = GwoResult::Foreign;
                monitor_.appendMonitor(dispenser::byteRun(in) + QStringLiteral("\r\n"));
            }
        }
    } catch (const CommError& e) {
        Error_processGWO(e.code());
        result = GwoResult::Error;
    }
    monitor_.appendMonitor(QStringLiteral("\r\n"));
    return result;
}

GwoStatusReply GwoLink::statusExchange(const QString& addressText, bool monitored,
                                       const std::function<void(char, char)>& validReply)
{
    portFailed_ = false;
    GwoStatusReply reply;
    const auto addr = gwoAddressOf(addressText);
    if (!addr) return reply;
    address_ = *addr;
    if (monitored && !monitor_.keepRecord()) monitor_.clearMonitor();
    const QByteArray frame = GWOFrame(gwoCommandText(addressText, QStringLiteral("AP")));
    append(monitored, dispenser::sdLine(frame));

    try {
        try {
            port_.Output(frame);
        } catch (const CommError& e) {
            // Reported here because the outer handler speaks only for DeviceIO, whereas a refused
            // write can also mean a port that is not open. The rethrow then skips the wait and the
            // acknowledgement.
            Error_processGWO(e.code());
            throw;
        }
        const int64_t deadline = startWait();
        if (dispenser::waitForBytes(port_, clock_, kStatusLen, deadline)) {
            port_.setInputLen(0);
            const QByteArray in = port_.Input();
            append(monitored, QStringLiteral("RD: "));
            if (clock_.ticks() < deadline) append(monitored, dispenser::byteRun(in) + QStringLiteral("\r\n"));
            // The reply must start with ACK and carry the address at offsets 4 and 5 before its
            // state and hopper bytes are used.
            if (in.size() == kStatusLen && uint8_t(in[0]) == ACK && uint8_t(in[4]) == address_.high &&
                uint8_t(in[5]) == address_.low) {
                reply.state = in[6];
                reply.hopper = in[7];
                if (validReply) validReply(reply.state, reply.hopper);
                // Set before sending, so that an exception from Output leaves AnswerFailed behind;
                // Ok is reached only when the send returns.
                reply.result = GwoStatusReply::AnswerFailed;
                port_.Output(QByteArray(1, char(ACK)) + toDeviceText(addressText.trimmed()));
                reply.result = GwoStatusReply::Ok;
            }
        }
        // Drops leftovers after a time-out or refused reply too, so the next command does not read
        // them as its answer.
        port_.setInBufferCount(0);
    } catch (const CommError& e) {
        // A device that vanished mid-exchange is reported once; a write refusal already was.
        if (e.code() == CommError::DeviceIO && !portFailed_) Error_processGWO(e.code());
    }
    append(monitored, QStringLiteral("\r\n"));
    return reply;
}
