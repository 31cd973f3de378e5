#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

class Clock;

// The console fields a dispenser exchange writes: the monitor text and its keep-record box.
class DispenserMonitorSink {
public:
    virtual ~DispenserMonitorSink() = default;
    virtual bool keepRecord() = 0;  // "保留记录" ticked
    virtual void clearMonitor() = 0;
    virtual void appendMonitor(const QString& text) = 0;
};

// Bytes as the dispenser monitor shows them: "HH " each, CR LF and four spaces after every
// 25th byte.
QString dispenserBytes(const QByteArray& bytes);
// prefix, the bytes as above, CR LF.
QString dispenserByteLine(const QString& prefix, const QByteArray& bytes);

// Milliseconds until "now plus seconds" taken to the nearest whole second of the time of day
// (halves to the even second); the deadline in seconds goes to deadlineS. Waiting that long on
// the tick counter also ends in time when the deadline lies past midnight.
int64_t dispenserWaitMs(Clock& clock, int seconds, int32_t& deadlineS);
