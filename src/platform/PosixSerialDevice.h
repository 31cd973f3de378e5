#pragma once
#include "platform/SerialDevice.h"

// A serial device on a Linux terminal (a real port, a USB adapter or a pseudo-terminal):
// raw 8-bit mode, exclusive open, poll()-based waits.
class PosixSerialDevice : public SerialDevice {
public:
    explicit PosixSerialDevice(QString path);
    ~PosixSerialDevice() override;
    void open(const PortSettings& settings) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    void applySettings(const PortSettings& settings) override;
    size_t readAvailable(uint8_t* buf, size_t max) override;
    void write(const uint8_t* data, size_t n) override;
    bool waitReadable(int64_t timeoutMs) override;
    void discardInput() override;
    void discardOutput() override;
    size_t outputPending() override;
    void setRTS(bool on) override;
    void setDTR(bool on) override;
    QString path() const override { return path_; }

private:
    [[noreturn]] void vanished(const char* what, int err);
    void requireOpen() const;
    void setModemLine(int bit, bool on);
    bool quiet() const;

    QString path_;
    int fd_ = -1;
    // When a read last left the input queue empty (monotonic ms; -1 once anything since may
    // have brought input: a write, a poll that saw input, new settings).
    int64_t quietAt_ = -1;
};
