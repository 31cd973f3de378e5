#include "dispenser/link/GwoLink.h"

#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/Text.h"
#include "platform/Ui.h"

namespace {
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr int kAnswerLen = 3;
constexpr int kStatusLen = 10;
constexpr int kWaitSeconds = 2;
}  // namespace

uint8_t BccGWO(const QByteArray& text)
{
    uint8_t x = uint8_t(kStx) ^ uint8_t(kEtx);
    for (char c : text) x ^= uint8_t(c);
    return x;
}

QByteArray GWOFrame(const QByteArray& text)
{
    QByteArray f;
    f.reserve(text.size() + 3);
    f.append(kStx).append(text).append(kEtx).append(char(BccGWO(text)));
    return f;
}

QByteArray gwoCommandText(const QString& addressText, const QString& command)
{
    return toDeviceText((addressText + command).trimmed());
}

std::optional<GwoAddress> gwoAddressOf(const QString& addressText)
{
    if (addressText.isEmpty()) return std::nullopt;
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

GwoLink::GwoLink(CommPort& port, Clock& clock, Ui& ui, DispenserMonitorSink& monitor, std::function<void()> stopPoll)
    : port_(port), clock_(clock), ui_(ui), monitor_(monitor), stopPoll_(std::move(stopPoll)) {}

void GwoLink::append(bool monitored, const QString& text)
{
    if (monitored) monitor_.appendMonitor(text);
}

void GwoLink::Error_processGWO(int errorCode)
{
    // A device that vanished while open is as unusable as a closed port: one box, poll stopped.
    if (errorCode != CommError::PortNotOpen && errorCode != CommError::DeviceIO) return;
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
    monitor_.appendMonitor(dispenserByteLine(QStringLiteral("SD: "), frame));

    GwoResult result = GwoResult::Error;
    try {
        port_.Output(frame);
        const int64_t start = clock_.ticks();
        const int64_t deadline = start + dispenserWaitMs(clock_, kWaitSeconds, WaitDeadline);
        if (port_.WaitForInput(kAnswerLen, deadline - start)) {
            const int count = port_.InBufferCount();
            port_.setInputLen(0);
            const QByteArray in = port_.Input();
            monitor_.appendMonitor(QStringLiteral("RD: "));
            if (clock_.ticks() < deadline && count == kAnswerLen && in.size() == kAnswerLen) {
                const bool ours = uint8_t(in[1]) == address_.high && uint8_t(in[2]) == address_.low;
                if (ours && uint8_t(in[0]) == kGwoAck) result = GwoResult::Ok;
                else if (ours && uint8_t(in[0]) == kGwoNak) result = GwoResult::Nak;
                else result = GwoResult::Foreign;
                monitor_.appendMonitor(dispenserByteLine(QString(), in));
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
    append(monitored, dispenserByteLine(QStringLiteral("SD: "), frame));

    try {
        try {
            port_.Output(frame);
        } catch (const CommError& e) {
            Error_processGWO(e.code());
            throw;
        }
        const int64_t start = clock_.ticks();
        const int64_t deadline = start + dispenserWaitMs(clock_, kWaitSeconds, WaitDeadline);
        if (port_.WaitForInput(kStatusLen, deadline - start)) {
            port_.setInputLen(0);
            const QByteArray in = port_.Input();
            append(monitored, QStringLiteral("RD: "));
            if (clock_.ticks() < deadline) append(monitored, dispenserByteLine(QString(), in));
            if (in.size() == kStatusLen && uint8_t(in[0]) == kGwoAck && uint8_t(in[4]) == address_.high &&
                uint8_t(in[5]) == address_.low) {
                reply.state = in[6];
                reply.hopper = in[7];
                if (validReply) validReply(reply.state, reply.hopper);
                reply.result = GwoStatusReply::AnswerFailed;
                port_.Output(QByteArray(1, char(kGwoAck)) + toDeviceText(addressText.trimmed()));
                reply.result = GwoStatusReply::Ok;
            }
        }
        port_.setInBufferCount(0);
    } catch (const CommError& e) {
        // A device that vanished mid-exchange is reported once; a write refusal already was.
        if (e.code() == CommError::DeviceIO && !portFailed_) Error_processGWO(e.code());
    }
    append(monitored, QStringLiteral("\r\n"));
    return reply;
}
