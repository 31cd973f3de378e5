#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class Clock;
class CommError;
class CommPort;
class Ui;
class DispenserMonitorSink;

// The check character of a ZAN-HUV/JEX frame: XOR of STX, the command's characters and ETX.
QChar BccHUV(const QString& command);
// HUVFrame: STX, the command text, ETX, BccHUV.
QByteArray huvFrame(const QString& command);

// "RD: " and a status reply read by a handler of the ZAN-HUV/JEX page: byte 0 always shown as
// "02 ", byte 1 without a leading zero, the rest as "HH ", CR LF and four spaces after every
// 25th byte; no line end after the last byte.
QString ReplyLineHUV(const QByteArray& reply);

// The link to a ZAN-HUV/JEX dispenser: one frame out, the dispenser's ACK, ENQ back. The reply
// that follows the ENQ is left in the port's input for the caller.
class HuvLink {
public:
    HuvLink(CommPort& port, Clock& clock, Ui& ui, DispenserMonitorSink& monitor, int32_t& waitDeadline);

    // Monitored exchange (4 s for the ACK): "OK" or "ERROR".
    QString Host_Command_UnitHUV(const QString& command);
    // The poll's exchange: nothing on the monitor, 5 s for the ACK.
    QString Host_Command_Unit_timeHUV(const QString& command);
    // A refused write: a port that is not open (or has vanished) gets its box and stops the poll.
    void Error_processHUV(const CommError& error);
    // Whether the last exchange found the port unusable and stopped the poll.
    bool lastPortFailed() const { return portFailed_; }

    // Stops the page's status poll (TimerHUV) and what else cannot go on without the port; set
    // by the page, run before the box.
    std::function<void()> stopPoll;

private:
    QString exchange(const QString& command, bool monitored, int timeoutSeconds);

    CommPort& port_;
    Clock& clock_;
    Ui& ui_;
    DispenserMonitorSink& monitor_;
    int32_t& waitDeadline_;
    bool portFailed_ = false;
};
