#include "app/BothConsolesFixture.h"
#include "platform/ScrollingPage.h"
#include "reader/magnetic/MagCardPage.h"
#include "support/WindowFrame.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// The operator scrolls a page away from the control with the focus, works in another window and
// comes back: the page is where it was left, on the test platform and under a window manager.
class ReturnToTheWindow : public BothConsolesFixture {};

TEST_F(ReturnToTheWindow, ThePageStaysWhereTheOperatorScrolledIt)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(settled(*main));
    // Short enough for the magnetic page to scroll; a window manager may hold it inside its
    // working area, and the page scrolls there all the same.
    main->resize(1024, 510);
    static_cast<void>(QTest::qWaitFor([&] { return main->height() <= 510; }, 2000));
    QPushButton* read = main->magPage->ReadCardComm;
    bringForward(read);
    read->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QScrollArea* page = qobject_cast<QScrollArea*>(main->magPage->parentWidget()->parentWidget());
    ASSERT_NE(page, nullptr);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the page does not scroll at " << main->width() << "x" << main->height();
    bar->setValue(bar->maximum());  // the operator drags the bar to the end
    const int end = bar->value();

    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(main->isActiveWindow());
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(settled(*main));

    EXPECT_EQ(QApplication::focusWidget(), read);
    EXPECT_EQ(bar->value(), end) << "the page stood at its end, " << end << " px";
}
