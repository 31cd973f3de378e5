/*
 * Gives a simulated device a pseudo-terminal to talk through, driven by an outside poll loop
 * rather than a thread. send() queues bytes under a due time and a delayed hangUp() notes one,
 * both on the same monotonic clock; service() then writes what is due, hangs up, streams noise and
 * reads, in that order. What it reads goes to the peer, which may call send() or hangUp() from
 * inside that call. Once hung up, both descriptors are -1 and send() and service() return at once.
 */
#include "sim/core/PtyEndpoint.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {
int64_t monoMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

PtyEndpoint::PtyEndpoint(SimPeer& peer) : peer_(peer)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("posix_openpt failed");
    const char* name = ptsname(master_);
    if (!name) throw std::runtime_error("ptsname failed");
    slave_ = name;
    keepSlave_ = ::open(slave_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keepSlave_ >= 0) {
        // Raw mode, since a terminal's default settings would echo, translate and line-buffer the
        // binary frames.
        termios t{};
        tcgetattr(keepSlave_, &t);
        cfmakeraw(&t);
        tcsetattr(keepSlave_, TCSANOW, &t);
    }
    // Without this a console that stops reading would block the simulator in write().
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyEndpoint::~PtyEndpoint() { hangUp(); }

int64_t PtyEndpoint::now() { return monoMs(); }

void PtyEndpoint::hangUp(int64_t delayMs)
{
    if (delayMs > 0) {
        hangUpAt_ = monoMs() + delayMs;
        return;
    }
    hangUpAt_ = -1;
    if (keepSlave_ >= 0) ::close(keepSlave_);
    if (master_ >= 0) ::close(master_);
    // Marking both descriptors -1 lets the destructor call this again without a second close.
    keepSlave_ = master_ = -1;
    queue_.clear();
}

void PtyEndpoint::send(const std::vector<uint8_t>& bytes, int64_t delayMs)
{
    if (master_ < 0) return;
    int64_t at = monoMs() + (delayMs > 0 ? delayMs : 0);
    // Keeps the queue in time order, so a reply cannot overtake an earlier one: with bytes due at
    // 1100, an undelayed send at 1050 also waits until 1100.
    if (!queue_.empty() && queue_.back().at > at) at = queue_.back().at;
    queue_.push_back({at, bytes});
    service(false);
}

int64_t PtyEndpoint::nextDueIn()
{
    if (master_ < 0) return -1;
    if (peer_.streaming()) return 1;
    int64_t at = queue_.empty() ? -1 : queue_.front().at;
    if (hangUpAt_ >= 0 && (at < 0 || hangUpAt_ < at)) at = hangUpAt_;
    if (at < 0) return -1;
    // An overdue entry gives 0, because -1 already means that nothing is due.
    const int64_t d = at - monoMs();
    return d > 0 ? d : 0;
}

void PtyEndpoint::service(bool readable)
{
    if (master_ < 0) return;
    while (!queue_.empty() && queue_.front().at <= monoMs()) {
        const auto& b = queue_.front().bytes;
        size_t done = 0;
        while (done < b.size()) {
            const ssize_t w = ::write(master_, b.data() + done, b.size() - done);
            if (w > 0) done += size_t(w);
            else if (w < 0 && errno == EINTR) continue;
            else break;  // the console's side is full or gone: drop the rest
        }
        queue_.pop_front();
    }
    // Checked after the queue, so bytes due by now are written before the line closes.
    if (hangUpAt_ >= 0 && monoMs() >= hangUpAt_) {
        hangUp();
        return;
    }
    if (peer_.streaming()) {
        // As fast as the terminal takes it; what does not fit now is simply never sent.
        uint8_t noise[4096];
        peer_.streamBytes(noise, sizeof noise);
        while (::write(master_, noise, sizeof noise) < 0 && errno == EINTR) {
        }
    }
    if (!readable) return;
    // The console's line settings live on the terminal: tell a device that cares what speed it
    // runs at.
    if (keepSlave_ >= 0 && peer_.followsLineSpeed()) {
        termios t{};
        if (tcgetattr(keepSlave_, &t) == 0) {
            PortSettings s;
            switch (cfgetispeed(&t)) {
            case B9600: s.baud = 9600; break;
            case B19200: s.baud = 19200; break;
            case B38400: s.baud = 38400; break;
            case B57600: s.baud = 57600; break;
            case B115200: s.baud = 115200; break;
            default: s.baud = 0; break;
            }
            // Told before the read below, so the peer judges those bytes by the current speed.
            peer_.lineSettings(s);
        }
    }
    // One read of what poll reported; anything later is reported again.
    uint8_t buf[4096];
    ssize_t n;
    while ((n = ::read(master_, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    if (n > 0) peer_.hostWrote(std::vector<uint8_t>(buf, buf + n), *this);
}
