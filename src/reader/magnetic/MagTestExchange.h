#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class Clock;
class CommError;
class CommPort;

// How one step of a continuous magnetic test runs the ACK/ENQ handshake itself; each step
// states its own waits and what it logs.
struct MagExchangeSteps {
    bool logFrame = true;          // false: the step logs its frame itself
    bool awaitReply = true;        // false: the step ends after its ENQ and reads the reply itself
    int ackTimeoutS = 3;           // deadline wait for the first byte...
    int ackPauseMs = 0;            // ...or, when set, one look after this fixed pause
    int replyTimeoutS = 3;         // deadline wait for replyMinBytes...
    int replyMinBytes = 1;
    int replyPauseMs = 0;          // ...or, when set, one look after this fixed pause
    int settlePauseMs = 0;         // once the reply has come, pause and take exactly what is then pending
    bool emptyLineAfterReply = true;
    bool compareBcc = true;
};

enum class MagOutcome {
    Ok,
    NoAck,         // nothing answered the frame
    NotAck,        // the first byte was not ACK (a NAK or anything else)
    NoReply,       // the reply did not come in time after ENQ
    BadBcc,        // the reply's check byte is wrong
    RuntimeError,  // the port refused an operation
};

struct MagExchangeResult {
    MagOutcome outcome = MagOutcome::RuntimeError;
    QByteArray ack;    // what answered the frame
    QByteArray reply;  // the reply frame from STX on
    bool vanished = false;  // the runtime error was the device going away
};

inline bool isCommFailure(MagOutcome o) { return o == MagOutcome::NoAck || o == MagOutcome::NotAck || o == MagOutcome::NoReply; }

// The port is gone or no longer open: no later step can talk to the reader.
bool isVanished(const CommError& e);

// Milliseconds until a deadline of "now plus seconds", taken to the nearest whole second of the
// time of day (halves to the even second); the deadline itself goes to deadlineS. Waiting that
// long on the tick counter also ends in time when the deadline lies past midnight.
int64_t magDeadlineWaitMs(Clock& clock, int seconds, int32_t& deadlineS);

// Waits by the deadline rule until at least count bytes are pending; false when the deadline
// came first.
bool magAwaitBytes(CommPort& port, Clock& clock, int count, int timeoutS, int32_t& deadlineS);

// Discards pending input, writes the frame, logs, and runs the handshake as steps says; never
// writes the monitor, the elapsed time or the traffic record and never tests PortReady.
MagExchangeResult MagTestExchange(CommPort& port, Clock& clock, const std::function<void(const QString&)>& log,
                                  const std::vector<uint8_t>& frame, const MagExchangeSteps& steps, int32_t& deadlineS);
