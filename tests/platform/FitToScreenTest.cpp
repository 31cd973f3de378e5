#include "platform/ScreenCentre.h"
#include "platform/ScrollingPage.h"
#include "support/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Where no program learns its frame before its window shows (Wayland), a console whose usual
// size, widened by what its pages lack, does not fit the screen with a frame 50 px tall and
// 10 px wide opens maximised, for the compositor to fit; one that fits so to the pixel opens as
// it is.
TEST(FitToScreen, MaximisedWhereTheWidenedSizeWithATallFrameWouldNotFit)
{
    if (QGuiApplication::platformName() != QLatin1String("wayland")) GTEST_SKIP() << "only Wayland hides the frame until the window shows";
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize framing(10, 50);
    const struct {
        const char* how;
        QSize size;
        int pageNeeds;  // the least width of the window's one page
        bool maximised;
    } cases[] = {
        {"fits to the pixel", area - framing, 0, false},
        {"a pixel too tall", area - framing + QSize(0, 1), 0, true},
        {"a pixel too wide", area - framing + QSize(1, 0), 0, true},
        {"fits, but its page needs more width than the screen has", area - framing - QSize(100, 0), area.width(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QWidget window;
        auto* tabs = new QTabWidget;
        (new QVBoxLayout(&window))->addWidget(tabs);
        auto* page = new QWidget;
        auto* wide = new QWidget;
        wide->setMinimumWidth(c.pageNeeds);
        (new QVBoxLayout(page))->addWidget(wide);
        addScrollingPage(tabs, page, QStringLiteral("page"));
        window.resize(c.size);
        fitToScreenWhenShown(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(settled(window));
        EXPECT_EQ(window.isMaximized(), c.maximised) << rectText(window.frameGeometry()) << " on " << area.width() << "x" << area.height();
        if (!c.maximised) {
            EXPECT_EQ(window.size(), c.size);
        }
    }
}
