#pragma once
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

#include <QByteArray>
#include <functional>
#include <memory>

// The serial-port control the windows talk to, in its own vocabulary. Every failure is a
// CommError with the control's number (8002 invalid port, 8005 in use, 8018 not open, ...).
class CommPort {
public:
    // Makes the device for a port number; returns null when the number names no device.
    using DeviceFactory = std::function<std::unique_ptr<SerialDevice>(int commPort)>;

    CommPort(Clock& clock, DeviceFactory factory);
    ~CommPort();

    int CommPortNumber() const { return number_; }
    void setCommPort(int number);
    QString Settings() const { return settings_.text(); }
    void setSettings(const QString& text);
    bool PortOpen() const { return device_ && device_->isOpen(); }
    void setPortOpen(bool open);
    int InBufferCount();
    void setInBufferCount(int n);  // 0 discards pending input
    int OutBufferCount();
    void setOutBufferCount(int n);  // 0 discards pending output
    int InputLen() const { return inputLen_; }
    void setInputLen(int n) { inputLen_ = n < 0 ? 0 : n; }
    // InputLen bytes when that many are pending (all pending when InputLen is 0).
    QByteArray Input();
    void Output(const QByteArray& bytes);
    void setRTSEnable(bool on);
    void setDTREnable(bool on);

    // Sleeps until at least count bytes are pending or timeoutMs have passed; never spins.
    bool WaitForInput(int count, int64_t timeoutMs);
    Clock& clock() { return clock_; }
    // The device path of the open port (empty while closed).
    QString devicePath() const { return device_ ? device_->path() : QString(); }
    SerialDevice* device() { return device_.get(); }

private:
    void requireOpen() const;
    void pump();

    Clock& clock_;
    DeviceFactory factory_;
    std::unique_ptr<SerialDevice> device_;
    int number_ = 1;
    PortSettings settings_;
    int inputLen_ = 0;
    QByteArray in_;
};

// The production factory: COM numbers through PortMap to termios devices.
CommPort::DeviceFactory posixDeviceFactory();
