#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

class Clock;
class CommPort;

// What both dispenser links share: the frame STX text ETX BCC, the monitor's byte lines and
// the reply waits of the dispenser console.
namespace dispenser {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t ENQ = 0x05;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t NAK = 0x15;

// The XOR of STX, every byte of text and ETX.
uint8_t bcc(const QByteArray& text);
// STX, text, ETX, BCC.
QByteArray frame(const QByteArray& text);

// The monitor's byte rule: "HH " per byte, CR LF and four spaces after every 25th byte.
QString byteRun(const QByteArray& bytes);
// "SD: " + byteRun + CR LF.
QString sdLine(const QByteArray& bytes);

// A deadline in whole seconds of the console's clock: now plus the time-out, taken to the
// nearest whole second (an exact half to the even one).
int32_t deadlineSeconds(Clock& clock, int seconds);
inline int64_t secondsToTicks(int32_t seconds) { return int64_t(seconds) * 1000; }

// Sleeps until at least (or, with exact, exactly) count bytes wait on the port, or the clock
// reaches deadlineTicks. True when the bytes are there in time. With exact, more bytes than
// asked can never become fewer, so the wait then runs out its time as the console's loop did.
bool waitForBytes(CommPort& port, Clock& clock, int count, int64_t deadlineTicks, bool exact = false);

}  // namespace dispenser

// The whole number a count box's text begins with, blanks first allowed ("12ab" 12, "" and "x" 0).
int64_t leadingNumber(const QString& text);
