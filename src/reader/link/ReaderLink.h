#pragma once
#include "reader/link/ReaderFrame.h"

#include <QString>
#include <cstdint>
#include <vector>

class Clock;
class CommPort;
class Ui;

// The console fields an exchange reads and writes: the monitor, the keep-record box, the
// elapsed-time caption and the record-file controls.
class ReaderMonitorSink {
public:
    virtual ~ReaderMonitorSink() = default;
    virtual bool keepRecord() = 0;           // "保留记录" ticked
    virtual QString monitorText() = 0;
    virtual void clearMonitor() = 0;
    virtual void appendMonitor(const QString& text) = 0;
    virtual void setTimeStr(const QString& text) = 0;
    virtual bool recordToFile() = 0;         // traffic recording ticked
    virtual QString recordFilePath() = 0;    // empty while not recording
};

// Result codes of an exchange.
constexpr int16_t kExchangeOk = 0;
constexpr int16_t kExchangeFailed = -1;
constexpr int16_t kExchangeNegative = -3;

// Time-outs of one exchange, each from the start of its own wait.
constexpr int64_t kAckTimeoutMs = 3000;
constexpr int64_t kHeaderTimeoutMs = 8000;
constexpr int64_t kBodyTimeoutMs = 3000;

// The reader link: one frame out, ACK, ENQ, one reply frame back, all of it on the monitor.
class ReaderLink {
public:
    ReaderLink(CommPort& port, Clock& clock, Ui& ui, ReaderMonitorSink& sink);

    // Sends frame[0..count-1] and reads the reply into reply (count and bytes after LL).
    // 0 accepted, -1 not sent or link failure, -3 negative reply (its box already shown).
    int16_t SendReaderCommand(const std::vector<uint8_t>& frame, int count, ReaderReply& reply);
    int16_t SendReaderCommand(const std::vector<uint8_t>& frame, ReaderReply& reply)
    {
        return SendReaderCommand(frame, int(frame.size()), reply);
    }
    // Appends text and CR LF to the record file while recording; file errors are ignored.
    void WriteCommRecord(const QString& text);
    void WaitTicks(int64_t ms);

    CommPort& port() { return port_; }
    Clock& clock() { return clock_; }
    Ui& ui() { return ui_; }
    ReaderMonitorSink& sink() { return sink_; }

private:
    CommPort& port_;
    Clock& clock_;
    Ui& ui_;
    ReaderMonitorSink& sink_;
};

// Appends text + CR LF to a file (UTF-8); nothing when path is empty; errors ignored.
void appendRecordLine(const QString& path, const QString& text);
