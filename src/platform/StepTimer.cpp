/*
 * Runs a tick at each time-out of a QTimer, unless the guard it shares with other timers shows a
 * step still running; such a time-out is dropped, not made up afterwards.
 */
#include "platform/StepTimer.h"

StepTimer::StepTimer(QObject* parent, const QString& name, int intervalMs, std::function<void()> tick, StepGuard& guard)
    : QObject(parent), timer_(this), tick_(std::move(tick)), guard_(guard), interval_(intervalMs)
{
    setObjectName(name);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_);
    connect(&timer_, &QTimer::timeout, this, [this] { timeout(); });
}

void StepTimer::setEnabled(bool on)
{
    if (on == enabled_) return;
    enabled_ = on;
    if (on) timer_.start(interval_);
    else timer_.stop();
}

void StepTimer::setInterval(int ms)
{
    // A QTimer at 0 would fire on every pass of the event loop.
    interval_ = ms < 1 ? 1 : ms;
    timer_.setInterval(interval_);
    if (enabled_) timer_.start(interval_);
}

void StepTimer::timeout()
{
    if (guard_.busy) return;  // the running step decides what comes next
    guard_.busy = true;
    tick_();
    guard_.busy = false;
}
