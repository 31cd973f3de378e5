#pragma once
#include "reader/link/ReaderLink.h"

#include <QString>
#include <cstdint>
#include <vector>

class Clock;
class CommPort;
class Ui;

// What a page, dialog or command routine of the reader console may use of the console: the
// user-interface services, the clock, the exchange, the monitor, the serial port, the detected
// model and the few window-level switches the magnetic tests turn. The window implements it
// and hands it to the pages it owns; no page reaches the window itself.
class ReaderContext {
public:
    virtual ~ReaderContext() = default;

    virtual Ui& ui() = 0;
    virtual Clock& clock() = 0;
    virtual ReaderLink& link() = 0;
    virtual CommPort& port() = 0;  // MSComm1: opened and closed by the console only
    virtual QString model() const = 0;  // the caption of TypeLabel; empty while no reader is set

    // The monitor page: "保留记录" ticked, clear, append (raw text, as the exchange writes it).
    virtual bool keepRecord() = 0;
    virtual void clearMonitor() = 0;
    virtual void appendMonitor(const QString& text) = 0;

    // Window-level switches a continuous test turns while it runs.
    virtual void ButtonOpenFun() = 0;
    virtual void ButtonCloseFun() = 0;
    virtual void setFrameCommEnabled(bool enabled) = 0;       // FrameComm
    virtual void setContactTabsEnabled(bool enabled) = 0;     // SSTab2 of the contact page
    virtual bool contactTabsEnabled() const = 0;
    virtual void stopRecordToFile() = 0;  // unticks CheckRecordToFile, which ends the recording

    // One reader command with a fresh reply: SendReaderCommand on the console's link.
    int16_t exchange(const std::vector<uint8_t>& frame, ReaderReply& reply)
    {
        return link().SendReaderCommand(frame, reply);
    }
};
