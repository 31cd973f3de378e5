#include "platform/PosixSerialDevice.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

speed_t speedFor(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

int64_t monoMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QString errText(int err) { return QString::fromLocal8Bit(strerror(err)); }

}  // namespace

PosixSerialDevice::PosixSerialDevice(QString path) : path_(std::move(path)) {}

PosixSerialDevice::~PosixSerialDevice() { close(); }

void PosixSerialDevice::open(const PortSettings& settings)
{
    if (fd_ >= 0) throw CommError(CommError::PortAlreadyOpen, path_ + QStringLiteral(": already open"));
    const QByteArray p = path_.toLocal8Bit();
    int fd = ::open(p.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM)
            throw CommError(CommError::PermissionDenied, path_ + QStringLiteral(": ") + errText(err));
        if (err == EBUSY)
            throw CommError(CommError::PortAlreadyOpen, path_ + QStringLiteral(": ") + errText(err));
        throw CommError(CommError::InvalidPort, path_ + QStringLiteral(": ") + errText(err));
    }
    if (!isatty(fd)) {
        ::close(fd);
        throw CommError(CommError::InvalidPort, path_ + QStringLiteral(": not a serial device"));
    }
    // Advisory lock first, then the kernel's exclusive mode: together they keep a second
    // program (or a second console) off the line.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        throw CommError(CommError::PortAlreadyOpen, path_ + QStringLiteral(": ") + errText(err));
    }
    ioctl(fd, TIOCEXCL);
    fd_ = fd;
    quietAt_ = -1;
    try {
        applySettings(settings);
    } catch (...) {
        close();
        throw;
    }
    // Low-latency mode cuts the adapter's turnaround on every reply; refusal is not an error.
    serial_struct ss{};
    if (ioctl(fd_, TIOCGSERIAL, &ss) == 0 && !(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd_, TIOCSSERIAL, &ss);
    }
    tcflush(fd_, TCIOFLUSH);
}

void PosixSerialDevice::close()
{
    if (fd_ < 0) return;
    ioctl(fd_, TIOCNXCL);
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    quietAt_ = -1;
}

// A read that found the queue empty within this same millisecond, with nothing written or
// announced since: asking the terminal again could only tell of a byte that arrived a moment
// later, which the next wait reports anyway. Back-to-back calls (the reply's last take, the
// next exchange's discard) so cost no system call.
bool PosixSerialDevice::quiet() const { return quietAt_ >= 0 && quietAt_ == monoMs(); }

void PosixSerialDevice::requireOpen() const
{
    if (fd_ < 0) throw CommError(CommError::PortNotOpen, path_ + QStringLiteral(": port not open"));
}

void PosixSerialDevice::vanished(const char* what, int err)
{
    throw CommError(CommError::DeviceIO,
                    path_ + QStringLiteral(": ") + QLatin1String(what) +
                        (err ? QStringLiteral(": ") + errText(err) : QStringLiteral(": device gone")));
}

void PosixSerialDevice::applySettings(const PortSettings& s)
{
    requireOpen();
    const speed_t speed = speedFor(s.baud);
    if (speed == B0) throw CommError(CommError::InvalidProperty, QStringLiteral("unsupported speed %1").arg(s.baud));
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) vanished("tcgetattr", errno);
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
    if (s.parity == 'e') tio.c_cflag |= PARENB;
    if (s.parity == 'o') tio.c_cflag |= PARENB | PARODD;
    if (s.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 1 with O_NONBLOCK: an empty line reads as EAGAIN, so a read of 0 means hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) vanished("tcsetattr", errno);
    quietAt_ = -1;
}

size_t PosixSerialDevice::readAvailable(uint8_t* buf, size_t max)
{
    requireOpen();
    if (max == 0 || quiet()) return 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buf, max);
        if (n > 0) {
            // Fewer than asked for: the queue is empty now.
            quietAt_ = size_t(n) < max ? monoMs() : -1;
            return size_t(n);
        }
        if (n == 0) vanished("read", 0);  // hang-up: the other end is gone
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            quietAt_ = monoMs();
            return 0;
        }
        vanished("read", errno);
    }
}

void PosixSerialDevice::write(const uint8_t* data, size_t n)
{
    requireOpen();
    quietAt_ = -1;  // the device may answer at once
    const int64_t deadline = monoMs() + 5000;
    size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd_, data + done, n - done);
        if (w > 0) {
            done += size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int64_t left = deadline - monoMs();
            if (left <= 0) vanished("write", ETIMEDOUT);
            pollfd p{fd_, POLLOUT, 0};
            const int r = poll(&p, 1, int(left));
            if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) vanished("write", 0);
            continue;
        }
        vanished("write", w < 0 ? errno : 0);
    }
}

bool PosixSerialDevice::waitReadable(int64_t timeoutMs)
{
    requireOpen();
    const int64_t deadline = monoMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        const int64_t left = deadline - monoMs();
        pollfd p{fd_, POLLIN, 0};
        const int r = poll(&p, 1, int(left > 0 ? left : 0));
        if (r < 0) {
            if (errno == EINTR) continue;
            vanished("poll", errno);
        }
        if (r == 0) return false;
        if (p.revents & POLLIN) {
            quietAt_ = -1;
            return true;
        }
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) vanished("poll", 0);
    }
}

// A flush takes the terminal's locks and its buffer work even when there is nothing to drop;
// every exchange starts with both, so an empty queue is asked about first (a cheap count).
void PosixSerialDevice::discardInput()
{
    requireOpen();
    if (quiet()) return;
    int n = 0;
    if (ioctl(fd_, FIONREAD, &n) == 0 && n == 0) return;
    tcflush(fd_, TCIFLUSH);
}

void PosixSerialDevice::discardOutput()
{
    requireOpen();
    int n = 0;
    if (ioctl(fd_, TIOCOUTQ, &n) == 0 && n == 0) return;
    tcflush(fd_, TCOFLUSH);
}

size_t PosixSerialDevice::outputPending()
{
    requireOpen();
    int n = 0;
    if (ioctl(fd_, TIOCOUTQ, &n) != 0 || n < 0) return 0;
    return size_t(n);
}

void PosixSerialDevice::setModemLine(int bit, bool on)
{
    requireOpen();
    ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);  // a pseudo-terminal has no modem lines
}

void PosixSerialDevice::setRTS(bool on) { setModemLine(TIOCM_RTS, on); }
void PosixSerialDevice::setDTR(bool on) { setModemLine(TIOCM_DTR, on); }
