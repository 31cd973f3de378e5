#pragma once
// What the benchmarks share: a simulator served on a pseudo-terminal from a thread of its own,
// and a Ui that shows nothing.
#include "platform/Ui.h"
#include "reader/link/ReaderLink.h"
#include "sim/core/PtyEndpoint.h"

#include <atomic>
#include <functional>
#include <poll.h>
#include <thread>

struct NullUi : Ui {
    QString folder;  // where the program's files go
    MsgResult msgBox(const QString&, MsgIcon, const QString&, MsgButtons) override { return MsgResult::Ok; }
    int runModal(QDialog&) override { return 0; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    bool openInEditor(const QString&, int*, QString*) override { return false; }
    QString environment(const QString&) override { return {}; }
    QString programFolder() override { return folder; }
};

struct NullSink : ReaderMonitorSink {
    QString text;
    bool keepRecord() override { return false; }
    QString monitorText() override { return text; }
    void clearMonitor() override { text.clear(); }
    void appendMonitor(const QString& t) override { text += t; }
    void setTimeStr(const QString&) override {}
    bool recordToFile() override { return false; }
    QString recordFilePath() override { return {}; }
};

class PtyServer {
public:
    // idle runs on the server's thread between its polls (at least every 50 ms), for a device
    // that speaks first.
    explicit PtyServer(SimPeer& peer, std::function<void(SimLine&)> idle = {})
        : pty_(peer), idle_(std::move(idle)), thread_([this] { loop(); }) {}
    ~PtyServer()
    {
        stop_ = true;
        thread_.join();
    }
    QString path() const { return QString::fromStdString(pty_.slavePath()); }

private:
    void loop()
    {
        while (!stop_) {
            if (idle_) idle_(pty_);
            pollfd p{pty_.masterFd(), POLLIN, 0};
            const int64_t due = pty_.nextDueIn();
            const int r = poll(&p, 1, due >= 0 && due < 50 ? int(due) : 50);
            pty_.service(r > 0 && (p.revents & POLLIN));
        }
    }
    PtyEndpoint pty_;
    std::function<void(SimLine&)> idle_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
