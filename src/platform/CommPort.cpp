#include "platform/CommPort.h"

#include "platform/PortMap.h"
#include "platform/PosixSerialDevice.h"

namespace {
// Far more than any reply; beyond it input is dropped as an overrun would.
constexpr int kInBufferLimit = 65536;
}

CommPort::CommPort(Clock& clock, DeviceFactory factory) : clock_(clock), factory_(std::move(factory)) {}

CommPort::~CommPort()
{
    if (device_) device_->close();
}

void CommPort::requireOpen() const
{
    if (!PortOpen()) throw CommError(CommError::PortNotOpen, QStringLiteral("Operation valid only when the port is open"));
}

void CommPort::setCommPort(int number)
{
    if (PortOpen()) throw CommError(CommError::PortAlreadyOpen, QStringLiteral("Port already open"));
    if (number < 1 || number > 255) throw CommError(CommError::InvalidPort, QStringLiteral("Invalid port number"));
    if (number != number_) device_.reset();
    number_ = number;
}

void CommPort::setSettings(const QString& text)
{
    const auto parsed = PortSettings::parse(text);
    if (!parsed) throw CommError(CommError::InvalidProperty, QStringLiteral("Invalid property value"));
    settings_ = *parsed;
    if (PortOpen()) device_->applySettings(settings_);
}

void CommPort::setPortOpen(bool open)
{
    if (!open) {
        if (!PortOpen()) throw CommError(CommError::PortNotOpen, QStringLiteral("Port not open"));
        device_->close();
        in_.clear();
        return;
    }
    if (PortOpen()) throw CommError(CommError::PortAlreadyOpen, QStringLiteral("Port already open"));
    if (!device_) device_ = factory_ ? factory_(number_) : nullptr;
    if (!device_) throw CommError(CommError::InvalidPort, QStringLiteral("COM%1: no such port").arg(number_));
    in_.clear();
    try {
        device_->open(settings_);
    } catch (...) {
        device_.reset();
        throw;
    }
}

// One read of what the device holds now. Never a loop until the line is quiet: a device that
// streams without pause would keep such a loop (and the exchange inside it) from ever ending.
void CommPort::pump()
{
    uint8_t buf[4096];
    const size_t n = device_->readAvailable(buf, sizeof buf);
    const int room = kInBufferLimit - in_.size();
    if (n > 0 && room > 0) in_.append(reinterpret_cast<const char*>(buf), std::min<int>(room, int(n)));
}

int CommPort::InBufferCount()
{
    requireOpen();
    pump();
    return in_.size();
}

void CommPort::setInBufferCount(int n)
{
    requireOpen();
    if (n != 0) return;
    device_->discardInput();
    in_.clear();
}

int CommPort::OutBufferCount()
{
    requireOpen();
    return int(device_->outputPending());
}

void CommPort::setOutBufferCount(int n)
{
    requireOpen();
    if (n == 0) device_->discardOutput();
}

QByteArray CommPort::Input()
{
    requireOpen();
    // With a count set and that many bytes held, the line need not be asked again.
    if (inputLen_ == 0 || in_.size() < inputLen_) pump();
    const int take = inputLen_ == 0 ? in_.size() : std::min(inputLen_, int(in_.size()));
    QByteArray out = in_.left(take);
    in_.remove(0, take);
    return out;
}

void CommPort::Output(const QByteArray& bytes)
{
    requireOpen();
    device_->write(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

void CommPort::setRTSEnable(bool on)
{
    if (PortOpen()) device_->setRTS(on);
}

void CommPort::setDTREnable(bool on)
{
    if (PortOpen()) device_->setDTR(on);
}

bool CommPort::WaitForInput(int count, int64_t timeoutMs)
{
    requireOpen();
    const int64_t deadline = clock_.ticks() + timeoutMs;
    // Reads only when poll says there is something: no read that can only answer "nothing yet".
    // The deadline is checked after every read, so a line that never falls quiet still ends it.
    for (;;) {
        if (in_.size() >= count) return true;
        const int64_t left = deadline - clock_.ticks();
        if (device_->waitReadable(left > 0 ? left : 0)) pump();
        if (left <= 0) return in_.size() >= count;
    }
}

CommPort::DeviceFactory posixDeviceFactory()
{
    auto map = std::make_shared<PortMap>();
    return [map](int n) -> std::unique_ptr<SerialDevice> {
        const QString path = map->pathFor(n);
        if (path.isEmpty()) return nullptr;
        return std::make_unique<PosixSerialDevice>(path);
    };
}
