/*
 * Takes ticks from the system's monotonic clock, and time and date from its wall clock; the manual
 * clock derives the latter two from start_ plus ticks_.
 */
#include "platform/Clock.h"

#include <QDateTime>
#include <time.h>

int64_t SystemClock::ticks()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QTime SystemClock::timeOfDay() { return QTime::currentTime(); }
QDate SystemClock::today() { return QDate::currentDate(); }

void SystemClock::sleepMs(int64_t ms)
{
    if (ms <= 0) return;
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the remaining time in ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

SystemClock& SystemClock::instance()
{
    static SystemClock clock;
    return clock;
}

ManualClock::ManualClock(QDateTime start) : start_(std::move(start)) {}

QTime ManualClock::timeOfDay() { return start_.addMSecs(ticks_).time(); }
QDate ManualClock::today() { return start_.addMSecs(ticks_).date(); }

void ManualClock::setDateTime(const QDateTime& dt)
{
    // Taking off the elapsed ticks makes timeOfDay give dt now, without moving ticks().
    start_ = dt.addMSecs(-ticks_);
}
