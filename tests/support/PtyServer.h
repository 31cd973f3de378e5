#pragma once
#include "sim/core/PtyEndpoint.h"

#include <QString>
#include <atomic>
#include <functional>
#include <poll.h>
#include <thread>

// A simulator serving the master side of a pseudo-terminal in its own thread, so a test can
// open the slave path as a real serial port. idle runs on that thread between polls (at least
// every 20 ms), for a device that speaks first.
class PtyServer {
public:
    explicit PtyServer(SimPeer& sim, std::function<void(SimLine&)> idle = {})
        : pty_(sim), idle_(std::move(idle)), thread_([this] { loop(); }) {}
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
            if (idle_) idle_(pty_);
            pollfd p{pty_.masterFd(), POLLIN, 0};
            const int64_t due = pty_.nextDueIn();
            const int r = poll(&p, 1, due >= 0 && due < 20 ? int(due) : 20);
            pty_.service(r > 0 && (p.revents & POLLIN));
        }
    }
    PtyEndpoint pty_;
    std::function<void(SimLine&)> idle_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
