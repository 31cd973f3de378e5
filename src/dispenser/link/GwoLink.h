#pragma once
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Clock;
class CommPort;
class Ui;

// The XOR of STX, every character of the text and ETX.
inline uint8_t BccGWO(const QByteArray& text) { return dispenser::bcc(text); }
// STX, the text (address and command), ETX, BccGWO.
inline QByteArray GWOFrame(const QByteArray& text) { return dispenser::frame(text); }
// The text a command travels as: the address box's text and the command, blanks trimmed.
QByteArray gwoCommandText(const QString& addressText, const QString& command);

// The codes of the first and the last character of the address box's text, untrimmed.
struct GwoAddress {
    uint16_t high = 0;
    uint16_t low = 0;
};
// None for an empty text: there is no character to take.
std::optional<GwoAddress> gwoAddressOf(const QString& addressText);

// The four outcomes of a command: ACK or NAK from the chosen address, a foreign or odd
// answer, or nothing usable.
enum class GwoResult { Ok, Nak, Foreign, Error };
// "OK", "ERROR1", "", "ERROR".
QString gwoResultText(GwoResult r);

// The outcome of a status query ("AP"): a valid 10-byte reply was decoded and answered, a valid
// reply whose answer could not be sent, or no valid reply.
struct GwoStatusReply {
    enum Result { Ok, AnswerFailed, Error } result = Error;
    char state = 0;   // byte 6
    char hopper = 0;  // byte 7
    bool valid() const { return result != Error; }
};

// The link to a ZAN-GWO/LYF dispenser: addressed frames, the three-byte answer and the status
// query with the host's acknowledgement. Waits sleep on the clock; nothing here touches a widget.
class GwoLink {
public:
    // waitDeadline is the console's WaitDeadline; stopPoll stops the page's status poll, which
    // the link does when the port is not usable.
    GwoLink(CommPort& port, Clock& clock, Ui& ui, DispenserMonitorSink& monitor, int32_t& waitDeadline,
            std::function<void()> stopPoll);

    // Host_Command_UnitGWO: sends address and command, waits up to 2 s for the answer. An empty
    // address text sends nothing and gives Error.
    GwoResult Host_Command_UnitGWO(const QString& addressText, const QString& command);
    // The status query and its answer; the monitored form writes SD/RD lines, the timed one none.
    // validReply runs between the reply check and the answer, as the decode must.
    GwoStatusReply statusExchange(const QString& addressText, bool monitored,
                                  const std::function<void(char state, char hopper)>& validReply);

    // Reports a port that is not open (or has gone): the box "请先设置串口！" and the poll stopped.
    void Error_processGWO(int errorCode);

    // Whether the last exchange found the port unusable and stopped the poll.
    bool lastPortFailed() const { return portFailed_; }
    GwoAddress address() const { return address_; }

private:
    void append(bool monitored, const QString& text);
    int64_t startWait();

    CommPort& port_;
    Clock& clock_;
    Ui& ui_;
    DispenserMonitorSink& monitor_;
    int32_t& WaitDeadline;
    std::function<void()> stopPoll_;
    GwoAddress address_;
    bool portFailed_ = false;
};
