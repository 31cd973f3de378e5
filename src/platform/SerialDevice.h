#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Line settings as the serial-port control spells them: speed, parity letter, data bits,
// stop bits ("9600n81", also accepted with commas: "9600,n,8,1").
struct PortSettings {
    int baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 1;

    static std::optional<PortSettings> parse(const QString& text);
    QString text() const;  // "9600n81"
    bool operator==(const PortSettings& o) const
    {
        return baud == o.baud && parity == o.parity && dataBits == o.dataBits && stopBits == o.stopBits;
    }
};

// The errors of the serial-port control, with the numbers the console's dialogs test.
class CommError : public std::runtime_error {
public:
    enum Code {
        PermissionDenied = 70,   // the device exists but this user may not open it
        InvalidProperty = 380,   // a settings text the control does not understand
        InvalidPort = 8002,      // no such port, or the path is not a terminal
        PortAlreadyOpen = 8005,  // open already, or held by another program
        PortNotOpen = 8018,      // operation needs an open port
        DeviceIO = 8020,         // the device failed or vanished while in use
    };
    CommError(int code, const QString& detail)
        : std::runtime_error(detail.toStdString()), code_(code), detail_(detail) {}
    int code() const { return code_; }
    QString detail() const { return detail_; }

private:
    int code_;
    QString detail_;
};

// One serial device: a real terminal or a simulated line. Every failure is a CommError.
class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    virtual void open(const PortSettings& settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual void applySettings(const PortSettings& settings) = 0;
    // Reads what has arrived, never blocking; 0 when nothing is there.
    virtual size_t readAvailable(uint8_t* buf, size_t max) = 0;
    virtual void write(const uint8_t* data, size_t n) = 0;
    // Sleeps until input can be read or the time-out passes; false on time-out.
    virtual bool waitReadable(int64_t timeoutMs) = 0;
    virtual void discardInput() = 0;
    virtual void discardOutput() = 0;
    virtual size_t outputPending() { return 0; }
    virtual void setRTS(bool) {}
    virtual void setDTR(bool) {}
    virtual QString path() const = 0;
};
