#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// One step timer of a cycle, in the terms the windows use: an interval and an enabled state
// that persist between runs, and a tick that is an ordinary method (tests call it directly).
// Timers that share a StepGuard never start a tick while another of them is inside its own
// (a message box's event loop would otherwise let the next step run inside a step).
class StepTimer : public QObject {
public:
    struct StepGuard {
        bool busy = false;
    };

    StepTimer(QObject* parent, const QString& name, int intervalMs, std::function<void()> tick, StepGuard& guard);

    bool Enabled() const { return enabled_; }
    // Enabling a disabled timer starts its count; enabling an enabled one changes nothing.
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    // A new interval restarts the count of an enabled timer.
    void setInterval(int ms);

private:
    void timeout();

    QTimer timer_;
    std::function<void()> tick_;
    StepGuard& guard_;
    int interval_;
    bool enabled_ = false;
};
