#include "platform/TwoRowTabs.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A page whose layout needs the given room.
QWidget* pageNeeding(QSize room)
{
    auto* page = new QWidget;
    auto* content = new QWidget(page);
    content->setMinimumSize(room);
    (new QVBoxLayout(page))->addWidget(content);
    return page;
}

}  // namespace

TEST(TwoRowTabs, AsksForTheRoomOfItsCurrentPageOnly)
{
    // A short page under a tall one's tabs needs no scrolling of the window around it.
    TwoRowTabs tabs;
    tabs.addPage(pageNeeding({100, 40}), QStringLiteral("short"));
    tabs.addPage(pageNeeding({600, 400}), QStringLiteral("tall"));
    const QSize onShort = tabs.minimumSizeHint();
    EXPECT_LT(onShort.height(), 400);
    EXPECT_LT(onShort.width(), 600);
    tabs.setCurrentIndex(1);
    EXPECT_GE(tabs.minimumSizeHint().height(), 400);
    EXPECT_GE(tabs.minimumSizeHint().width(), 600);
    tabs.setCurrentIndex(0);
    EXPECT_EQ(tabs.minimumSizeHint(), onShort);
}
