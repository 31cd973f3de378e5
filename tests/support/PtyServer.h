#pragma once
#include "sim/core/PtyEndpoint.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>

// A simulator served on a pseudo-terminal by its own thread, so a test can open the slave path
// as a real serial port. idle runs on that thread between polls (at least every 20 ms), for a
// device that speaks first. Changes to the simulator go through onServer(), so they happen
// between two services and never race with one.
class PtyServer {
public:
    explicit PtyServer(SimPeer& peer, std::function<void(SimLine&)> idle = {})
        : pty_(peer), idle_(std::move(idle)), thread_([this] { loop(); }) {}
    ~PtyServer() { stop(); }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    QString path() const { return QString::fromStdString(pty_.slavePath()); }
    // Runs fn on the serving thread and waits for it (runs it here once the thread has ended).
    void onServer(std::function<void()> fn)
    {
        std::unique_lock<std::mutex> lock(m_);
        if (!thread_.joinable() || done_) {
            fn();
            return;
        }
        task_ = std::move(fn);
        cv_.wait(lock, [this] { return !task_ || done_; });
        if (task_) {
            task_();
            task_ = nullptr;
        }
    }

    // Serves until done() holds, asked on the serving thread after each pass; false when it still
    // fails after `passes` passes (each at most 20 ms), for bytes the host wrote last.
    bool serveUntil(const std::function<bool()>& done, int passes = 100)
    {
        for (int i = 0; i < passes; ++i) {
            bool ok = false;
            onServer([&] { ok = done(); });
            if (ok) return true;
        }
        return false;
    }

private:
    void loop()
    {
        while (!stop_ && pty_.masterFd() >= 0) {
            if (idle_) idle_(pty_);
            pollfd p{pty_.masterFd(), POLLIN, 0};
            const int64_t due = pty_.nextDueIn();
            const int r = poll(&p, 1, due >= 0 && due < 20 ? int(due) : 20);
            pty_.service(r > 0 && (p.revents & POLLIN));
            std::lock_guard<std::mutex> lock(m_);
            if (task_) {
                task_();
                task_ = nullptr;
                cv_.notify_all();
            }
        }
        std::lock_guard<std::mutex> lock(m_);
        done_ = true;
        cv_.notify_all();
    }
    PtyEndpoint pty_;
    std::function<void(SimLine&)> idle_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable cv_;
    std::function<void()> task_;
    bool done_ = false;
    std::thread thread_;
};
