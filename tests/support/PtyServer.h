#pragma once
#include "sim/core/PtyEndpoint.h"

#include <QString>
#include <atomic>
#include <poll.h>
#include <thread>

// A simulator serving the master side of a pseudo-terminal in its own thread, so a test can
// open the slave path as a real serial port.
class PtyServer {
public:
    explicit PtyServer(SimPeer& sim) : pty_(sim), thread_([this] { loop(); }) {}
    ~PtyServer() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    QString path() const { return QString::fromStdString(pty_.slavePath()); }

private:
    void loop()
    {
        while (!stop_) {
            if (pty_.masterFd() < 0) return;
            pollfd p{pty_.masterFd(), POLLIN, 0};
            const int64_t due = pty_.nextDueIn();
            const int r = poll(&p, 1, due >= 0 && due < 20 ? int(due) : 20);
            pty_.service(r > 0 && (p.revents & POLLIN));
        }
    }
    PtyEndpoint pty_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
