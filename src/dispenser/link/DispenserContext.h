#pragma once
#include "platform/CommPort.h"

#include <QString>
#include <cstdint>

class Clock;
class Ui;

// The monitor as the dispenser links write it: "保留记录", clear, append (raw text).
class DispenserMonitorSink {
public:
    virtual ~DispenserMonitorSink() = default;
    virtual bool keepRecord() = 0;
    virtual void clearMonitor() = 0;
    virtual void appendMonitor(const QString& text) = 0;
    virtual QString monitorText() = 0;
};

// What a page or dialog of the dispenser console may use of the window: the user-interface
// services, the clock, the devices its serial port opens, the monitor and the deadline of the
// reply wait now running. The window implements it; no page reaches the window itself.
class DispenserContext : public DispenserMonitorSink {
public:
    virtual Ui& ui() = 0;
    virtual Clock& clock() = 0;
    virtual CommPort::DeviceFactory devices() = 0;
    // WaitDeadline: the end of the current reply wait, in whole seconds of the clock.
    virtual int32_t& waitDeadline() = 0;
};
