#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Which Linux device a COM number names. COMn comes from the environment variable COMn when it
// is set (COM3=/dev/ttyUSB0); otherwise COM1, COM2, ... are the serial devices present when
// the program started: USB and ACM adapters first, then the built-in ttyS ports.
class PortMap {
public:
    using EnvLookup = std::function<QString(const QString&)>;
    // Lists the devices of /dev now; env defaults to the process environment.
    PortMap();
    PortMap(QStringList devices, EnvLookup env);
    // Empty when the number names no device.
    QString pathFor(int commPort) const;
    const QStringList& devices() const { return devices_; }
    static QStringList scanDev(const QString& devDir = QStringLiteral("/dev"));

private:
    QStringList devices_;
    EnvLookup env_;
};
