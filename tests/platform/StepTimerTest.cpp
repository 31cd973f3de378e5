#include "platform/StepTimer.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <gtest/gtest.h>

namespace {

// What the Qt timer of a StepTimer delivers when its interval has passed; a failure, with
// nothing delivered, where the timer is not armed.
[[nodiscard]] testing::AssertionResult fire(StepTimer& t)
{
    QTimer* qt = t.findChild<QTimer*>();
    if (!qt) return testing::AssertionFailure() << "no Qt timer";
    if (!qt->isActive()) return testing::AssertionFailure() << "the Qt timer is not armed";
    QTimerEvent e(qt->timerId());
    QCoreApplication::sendEvent(qt, &e);
    return testing::AssertionSuccess();
}

}  // namespace

TEST(StepTimer, IntervalAndEnabledStatePersist)
{
    QObject owner;
    StepTimer::StepGuard guard;
    int ticks = 0;
    StepTimer t(&owner, QStringLiteral("Timera"), 100, [&] { ++ticks; }, guard);
    EXPECT_FALSE(t.Enabled());
    t.setInterval(1500);
    EXPECT_FALSE(t.Enabled());  // a new interval arms nothing
    t.setEnabled(true);
    t.setEnabled(false);
    EXPECT_EQ(t.Interval(), 1500);
    t.setEnabled(true);
    ASSERT_TRUE(fire(t));
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(t.Enabled());  // a tick leaves the timer as the step left it
}

TEST(StepTimer, NoTickRunsInsideAnother)
{
    QObject owner;
    StepTimer::StepGuard guard;
    std::vector<const char*> ran;
    StepTimer* b = nullptr;
    // b's delivery inside a's tick, checked once the tick is over.
    testing::AssertionResult firedInside = testing::AssertionSuccess();
    StepTimer a(&owner, QStringLiteral("a"), 1, [&] {
        ran.push_back("a");
        firedInside = fire(*b);  // b comes due while a waits, as in a message box's event loop
    }, guard);
    StepTimer bt(&owner, QStringLiteral("b"), 1, [&] { ran.push_back("b"); }, guard);
    b = &bt;
    a.setEnabled(true);
    bt.setEnabled(true);
    ASSERT_TRUE(fire(a));
    ASSERT_TRUE(firedInside);
    EXPECT_EQ(ran, (std::vector<const char*>{"a"}));
    EXPECT_TRUE(bt.Enabled());  // still armed: it runs at its next turn
    ASSERT_TRUE(fire(bt));
    EXPECT_EQ(ran, (std::vector<const char*>{"a", "b"}));
}
