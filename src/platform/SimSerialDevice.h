#pragma once
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

#include <deque>
#include <memory>
#include <vector>

class SimLine;

// The device side of a simulated line: a simulator receives what the host writes and answers
// through the line, optionally after a delay on the line's clock.
class SimPeer {
public:
    virtual ~SimPeer() = default;
    virtual void hostWrote(const std::vector<uint8_t>& bytes, SimLine& line) = 0;
    virtual void lineSettings(const PortSettings&) {}
    // False when the device answers at any speed: a line that must ask the terminal for its
    // settings then spares itself the call.
    virtual bool followsLineSpeed() const { return true; }
    virtual void lineOpened(bool /*open*/) {}
    // A device that talks on its own (a babbling fault): while streaming() holds, the line takes
    // bytes from streamBytes() as fast as it carries them.
    virtual bool streaming() const { return false; }
    virtual void streamBytes(uint8_t* /*out*/, size_t /*n*/) {}
};

class SimLine {
public:
    virtual ~SimLine() = default;
    // Queue bytes for the host, due delayMs after now.
    virtual void send(const std::vector<uint8_t>& bytes, int64_t delayMs = 0) = 0;
    // The device vanishes delayMs after now: every later operation on the host side fails.
    virtual void hangUp(int64_t delayMs = 0) = 0;
    virtual int64_t now() = 0;
};

// An in-process serial device wired to a SimPeer. Waiting advances the clock to the next due
// byte or to the deadline, so time-outs cost no real time with a ManualClock.
class SimSerialDevice : public SerialDevice, public SimLine {
public:
    SimSerialDevice(Clock& clock, SimPeer& peer, QString path = QStringLiteral("sim"));
    void open(const PortSettings& settings) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void applySettings(const PortSettings& settings) override;
    size_t readAvailable(uint8_t* buf, size_t max) override;
    void write(const uint8_t* data, size_t n) override;
    bool waitReadable(int64_t timeoutMs) override;
    void discardInput() override;
    void discardOutput() override {}
    QString path() const override { return path_; }

    void send(const std::vector<uint8_t>& bytes, int64_t delayMs = 0) override;
    void hangUp(int64_t delayMs = 0) override;
    // The device is back on the same path: the next open succeeds.
    void replug();
    int64_t now() override { return clock_.ticks(); }

    // Test knobs: refuse the next opens as "in use" or "no permission".
    void setBusy(bool busy) { busy_ = busy; }
    void setDenied(bool denied) { denied_ = denied; }
    bool isGone() const;
    PortSettings settings() const { return settings_; }
    const std::vector<uint8_t>& written() const { return written_; }
    void clearWritten() { written_.clear(); }

private:
    struct Due {
        int64_t at;
        uint8_t byte;
    };
    void requireUsable(const char* what) const;
    // Queues the bytes a streaming peer has sent since the last look, as a driver buffer holds
    // them: what does not fit is lost, as in an overrun.
    void takeStream();
    int64_t nextStreamByteAt() const;

    Clock& clock_;
    SimPeer& peer_;
    QString path_;
    PortSettings settings_;
    std::deque<Due> queue_;
    std::vector<uint8_t> written_;
    bool open_ = false;
    bool gone_ = false;
    bool busy_ = false;
    bool denied_ = false;
    int64_t goneAt_ = -1;        // a hang-up due later
    int64_t streamStart_ = -1;   // when the peer began streaming (-1: not streaming)
    int64_t streamCount_ = 0;    // bytes due since then, taken or lost
};
