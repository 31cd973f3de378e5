#include "platform/ScrollingPage.h"
#include "platform/TwoRowTabs.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A console's tab control holds each page's scroll area, so the page itself is unknown to it;
// bringForward reaches a control on a nested page through both and moves every tab as a click would.
TEST(ScrollingPage, BringForwardReachesAControlThroughItsScrollAreaAndNestedTabs)
{
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    addScrollingPage(&tabs, first, QStringLiteral("first"));
    addScrollingPage(&tabs, second, QStringLiteral("second"));
    auto* inner = new TwoRowTabs(5, second);
    inner->addPage(new QWidget, QStringLiteral("a"));
    auto* deep = new QWidget;
    auto* control = new QLabel(QStringLiteral("deep"), deep);
    inner->addPage(deep, QStringLiteral("b"));
    tabs.resize(400, 300);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));

    EXPECT_EQ(tabs.indexOf(second), -1);  // why the tab control cannot be handed the page
    ASSERT_FALSE(control->isVisible());
    QSignalSpy innerChanged(inner, &TwoRowTabs::currentChanged);
    bringForward(control);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_TRUE(inner->tab(1)->isChecked());
    EXPECT_EQ(innerChanged.count(), 1);
    EXPECT_TRUE(control->isVisible());

    bringForward(first);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(control->isVisible());
}
