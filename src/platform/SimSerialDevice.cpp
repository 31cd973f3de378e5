#include "platform/SimSerialDevice.h"

SimSerialDevice::SimSerialDevice(Clock& clock, SimPeer& peer, QString path)
    : clock_(clock), peer_(peer), path_(std::move(path)) {}

void SimSerialDevice::open(const PortSettings& settings)
{
    if (open_ || busy_) throw CommError(CommError::PortAlreadyOpen, path_ + QStringLiteral(": in use"));
    if (denied_) throw CommError(CommError::PermissionDenied, path_ + QStringLiteral(": Permission denied"));
    if (gone_) throw CommError(CommError::InvalidPort, path_ + QStringLiteral(": No such device"));
    open_ = true;
    settings_ = settings;
    queue_.clear();
    peer_.lineSettings(settings_);
    peer_.lineOpened(true);
}

void SimSerialDevice::close()
{
    if (!open_) return;
    open_ = false;
    queue_.clear();
    peer_.lineOpened(false);
}

void SimSerialDevice::requireUsable(const char* what) const
{
    if (!open_) throw CommError(CommError::PortNotOpen, path_ + QStringLiteral(": port not open"));
    if (gone_) throw CommError(CommError::DeviceIO, path_ + QStringLiteral(": ") + QLatin1String(what) + QStringLiteral(": device gone"));
}

void SimSerialDevice::applySettings(const PortSettings& settings)
{
    requireUsable("settings");
    settings_ = settings;
    peer_.lineSettings(settings_);
}

size_t SimSerialDevice::readAvailable(uint8_t* buf, size_t max)
{
    requireUsable("read");
    const int64_t t = clock_.ticks();
    size_t n = 0;
    while (n < max && !queue_.empty() && queue_.front().at <= t) {
        buf[n++] = queue_.front().byte;
        queue_.pop_front();
    }
    return n;
}

void SimSerialDevice::write(const uint8_t* data, size_t n)
{
    requireUsable("write");
    std::vector<uint8_t> bytes(data, data + n);
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    peer_.hostWrote(bytes, *this);
}

bool SimSerialDevice::waitReadable(int64_t timeoutMs)
{
    requireUsable("poll");
    const int64_t now = clock_.ticks();
    const int64_t deadline = now + (timeoutMs > 0 ? timeoutMs : 0);
    if (!queue_.empty() && queue_.front().at <= now) return true;
    const int64_t target = queue_.empty() ? deadline : std::min(deadline, queue_.front().at);
    clock_.sleepMs(target - now);
    if (gone_) requireUsable("poll");
    return !queue_.empty() && queue_.front().at <= clock_.ticks();
}

void SimSerialDevice::discardInput()
{
    requireUsable("flush");
    const int64_t t = clock_.ticks();
    while (!queue_.empty() && queue_.front().at <= t) queue_.pop_front();
}

void SimSerialDevice::send(const std::vector<uint8_t>& bytes, int64_t delayMs)
{
    if (!open_) return;  // nobody listening: the bytes are lost, as on a real line
    int64_t at = clock_.ticks() + (delayMs > 0 ? delayMs : 0);
    if (!queue_.empty() && queue_.back().at > at) at = queue_.back().at;  // keep byte order
    for (uint8_t b : bytes) queue_.push_back({at, b});
}
