#pragma once
#include <QDate>
#include <QTime>
#include <cstdint>

// All time the console uses: the millisecond tick counter, the time of day and today's date.
// Waits compare monotonic ticks, so a wait across midnight still ends after its time-out.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual int64_t ticks() = 0;
    virtual QTime timeOfDay() = 0;
    virtual QDate today() = 0;
    // Sleep (without serving the user interface) for the given milliseconds.
    virtual void sleepMs(int64_t ms) = 0;
};

class SystemClock : public Clock {
public:
    int64_t ticks() override;
    QTime timeOfDay() override;
    QDate today() override;
    void sleepMs(int64_t ms) override;
    static SystemClock& instance();
};

// Test clock: time moves only when told, or when a wait has nothing more to wait for.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0)));
    int64_t ticks() override { return ticks_; }
    QTime timeOfDay() override;
    QDate today() override;
    void sleepMs(int64_t ms) override { advance(ms); }
    void advance(int64_t ms) { if (ms > 0) ticks_ += ms; }
    void advanceTo(int64_t t) { if (t > ticks_) ticks_ = t; }
    void setDateTime(const QDateTime& dt);

private:
    QDateTime start_;
    int64_t ticks_ = 0;
};
