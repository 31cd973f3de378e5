/*
 * Simulates a serial line in memory: what the host writes goes straight to the peer, and what the
 * peer sends waits in a queue, each byte stamped with the tick at which it falls due. Reading,
 * waiting and discarding first let takeStream() add what a streaming peer has sent meanwhile, then
 * count as arrived only the front bytes whose time has come. Once the line has hung up,
 * requireUsable() makes these calls throw until replug().
 */
#include "platform/SimSerialDevice.h"

#include <algorithm>

namespace {
// What a serial driver buffers for a reader that is not reading.
constexpr size_t kDriverBuffer = 4096;
}

SimSerialDevice::SimSerialDevice(Clock& clock, SimPeer& peer, QString path)
    : clock_(clock), peer_(peer), path_(std::move(path)) {}

void SimSerialDevice::open(const PortSettings& settings)
{
    // The order of the checks decides the error: a port both busy and gone reports as in use.
    if (open_ || busy_) throw CommError(CommError::PortAlreadyOpen, path_ + QStringLiteral(": in use"));
    if (denied_) throw CommError(CommError::PermissionDenied, path_ + QStringLiteral(": Permission denied"));
    if (isGone()) throw CommError(CommError::InvalidPort, path_ + QStringLiteral(": No such device"));
    open_ = true;
    streamStart_ = -1;
    settings_ = settings;
    queue_.clear();
    // open_ is set and the queue emptied before the peer hears of it, so whatever it sends from
    // these two calls is kept.
    peer_.lineSettings(settings_);
    peer_.lineOpened(true);
}

void SimSerialDevice::close()
{
    if (!open_) return;
    // Cleared before the peer is told, so that send() drops anything it still answers.
    open_ = false;
    queue_.clear();
    peer_.lineOpened(false);
}

void SimSerialDevice::requireUsable(const char* what) const
{
    if (!open_) throw CommError(CommError::PortNotOpen, path_ + QStringLiteral(": port not open"));
    if (isGone()) throw CommError(CommError::DeviceIO, path_ + QStringLiteral(": ") + QLatin1String(what) + QStringLiteral(": device gone"));
}

void SimSerialDevice::applySettings(const PortSettings& settings)
{
    requireUsable("settings");
    settings_ = settings;
    peer_.lineSettings(settings_);
}

bool SimSerialDevice::isGone() const { return gone_ || (goneAt_ >= 0 && clock_.ticks() >= goneAt_); }

void SimSerialDevice::hangUp(int64_t delayMs)
{
    if (delayMs <= 0) gone_ = true;
    else goneAt_ = clock_.ticks() + delayMs;
}

void SimSerialDevice::replug()
{
    gone_ = false;
    goneAt_ = -1;
}

void SimSerialDevice::takeStream()
{
    if (!peer_.streaming()) {
        streamStart_ = -1;
        return;
    }
    const int64_t now = clock_.ticks();
    if (streamStart_ < 0) {
        streamStart_ = now;
        streamCount_ = 0;
    }
    // Ten bit times a byte at the line's speed.
    const int64_t due = (now - streamStart_) * settings_.baud / 10000;
    const size_t room = kDriverBuffer > queue_.size() ? kDriverBuffer - queue_.size() : 0;
    const size_t n = size_t(std::min<int64_t>(due - streamCount_, int64_t(room)));
    // Counts the lost bytes too: after 5000 ms at 9600 baud 4800 are due, an empty queue takes
    // 4096, and the other 704 are not made up later.
    streamCount_ = due;
    if (n == 0) return;
    std::vector<uint8_t> bytes(n);
    peer_.streamBytes(bytes.data(), n);
    for (uint8_t b : bytes) queue_.push_back({now, b});
}

int64_t SimSerialDevice::nextStreamByteAt() const
{
    if (streamStart_ < 0 || settings_.baud <= 0) return -1;
    // Rounds up to the first tick at which takeStream() finds one more byte due: at 9600 baud the
    // first comes 2 ms after the start, since 1 ms gives 9600 / 10000 = 0.
    return streamStart_ + ((streamCount_ + 1) * 10000 + settings_.baud - 1) / settings_.baud;
}

size_t SimSerialDevice::readAvailable(uint8_t* buf, size_t max)
{
    requireUsable("read");
    takeStream();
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
    takeStream();
    const int64_t now = clock_.ticks();
    const int64_t deadline = now + (timeoutMs > 0 ? timeoutMs : 0);
    if (!queue_.empty() && queue_.front().at <= now) return true;
    // The sleep ends at the earliest of the deadline, the next queued byte, the next streamed byte
    // and a pending hang-up.
    int64_t target = queue_.empty() ? deadline : std::min(deadline, queue_.front().at);
    if (const int64_t s = nextStreamByteAt(); s >= 0) target = std::min(target, s);
    if (goneAt_ >= 0) target = std::min(target, goneAt_);
    clock_.sleepMs(target - now);
    // The sleep may have reached the hang-up, which must throw rather than pass for a time-out.
    requireUsable("poll");
    takeStream();
    return !queue_.empty() && queue_.front().at <= clock_.ticks();
}

void SimSerialDevice::discardInput()
{
    requireUsable("flush");
    // Without this, streamed bytes already due would turn up at the next read; queued bytes due
    // later stay.
    takeStream();
    const int64_t t = clock_.ticks();
    while (!queue_.empty() && queue_.front().at <= t) queue_.pop_front();
}

void SimSerialDevice::send(const std::vector<uint8_t>& bytes, int64_t delayMs)
{
    if (!open_) return;  // nobody listening: the bytes are lost, as on a real line
    int64_t at = clock_.ticks() + (delayMs > 0 ? delayMs : 0);
    // After a send delayed by 50 ms, an immediate one falls due together with the first one's last
    // byte, not before it.
    if (!queue_.empty() && queue_.back().at > at) at = queue_.back().at;  // keep byte order
    for (uint8_t b : bytes) queue_.push_back({at, b});
}
