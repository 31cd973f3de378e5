#include "app/AboutDialog.h"
#include "dispenser/console/Fakamain.h"
#include "platform/TwoRowTabs.h"
#include "reader/commands/PopOptionFormTOQ.h"
#include "reader/console/Comportset.h"
#include "reader/contact/CPUCARD.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/SimCard.h"
#include "reader/contactless/RFVELUEOP.h"
#include "support/FitCheck.h"
#include "support/ReaderFixture.h"
#include "support/Screens.h"
#include "support/WindowFrame.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <tuple>

// The reader console's usual opening size: the room a 1366x768 screen leaves beside its taskbar.
const QSize kUsualOpeningSize(1024, 720);

class FitScreenTest : public ReaderFixture {
protected:
    static QStringList problems(QWidget* window)
    {
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return unusableOnEveryPage(window, kUsualOpeningSize);
    }
    static std::string lines(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }
};

TEST_F(FitScreenTest, ConsoleOpensWithinTheScreenAndEveryPageWorksThere)
{
    EXPECT_LE(main->width(), kUsualOpeningSize.width());
    EXPECT_LE(main->height(), kUsualOpeningSize.height());
    main->resize(kUsualOpeningSize);
    const QStringList p = problems(main.get());
    EXPECT_TRUE(p.isEmpty()) << lines(p);
    EXPECT_EQ(main->size(), kUsualOpeningSize);
    // At its usual size the column beside the pages shows whole, as it always did.
    QScrollArea* column = scrollAreaHolding(main->FrameComm);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(column->verticalScrollBar()->isVisible());
}

// The smallest working area less a tall title bar and borders (50 px): both consoles can be
// that small and every control still works there; the reader's "退出" stays in view unscrolled.
TEST_F(FitScreenTest, ConsolesWorkOnTheSmallestWorkingAreaUnderATallFrame)
{
    const QSize room = kSmallestWorkingArea.size() - QSize(0, 50);
    Fakamain dispensers(ui, clock, ports->factory());
    const std::pair<const char*, QWidget*> consoles[] = {{"reader", main.get()}, {"dispensers", &dispensers}};
    for (const auto& [name, console] : consoles) {
        SCOPED_TRACE(name);
        console->resize(room);
        const QStringList p = problems(console);
        EXPECT_TRUE(p.isEmpty()) << lines(p);
        EXPECT_EQ(console->size(), room);
        EXPECT_LE(console->minimumSize().height(), room.height());
    }
    QPushButton* exit = main->EXITGRM;
    EXPECT_EQ(scrollAreaHolding(exit), nullptr);
    EXPECT_TRUE(exit->isVisible());
    EXPECT_TRUE(main->rect().contains(QRect(exit->mapTo(main.get(), QPoint(0, 0)), exit->size())));
    // The column scrolls instead, up and down only.
    QScrollArea* column = scrollAreaHolding(main->FrameComm);
    ASSERT_NE(column, nullptr);
    EXPECT_GT(column->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(column->horizontalScrollBar()->maximum(), 0);
}

// The application's font at another size, as a desktop's theme sets it, while it lives.
class ApplicationFontSize {
public:
    explicit ApplicationFontSize(int points) : saved_(QApplication::font())
    {
        QFont f = saved_;
        f.setPointSize(points);
        QApplication::setFont(f);
    }
    ~ApplicationFontSize() { QApplication::setFont(saved_); }

private:
    QFont saved_;
};

// On every page of both consoles, the inner pages of the contact page included.
TEST_F(FitScreenTest, PagesScrollOnlyUpAndDownThere)
{
    Fakamain dispensers(ui, clock, ports->factory());
    const std::pair<const char*, QWidget*> consoles[] = {{"reader", main.get()}, {"dispensers", &dispensers}};
    for (const QSize size : {QSize(1024, 510), QSize(1024, 560), kUsualOpeningSize}) {
        for (const auto& [name, console] : consoles) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            console->resize(size);
            console->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
            const QStringList p = onEveryPage(console, [console = console] { return scrollingSideways(console); });
            EXPECT_TRUE(p.isEmpty()) << lines(p);
        }
    }
}

// At the larger fonts of the common desktops (KDE 10 pt, GNOME 11 pt) a console opens on a
// 1366x768 laptop as wide as its widest page needs, within the working area.
TEST_F(FitScreenTest, PagesScrollOnlyUpAndDownOnALaptopAtADesktopsFont)
{
    for (const int points : {9, 10, 11}) {
        const ApplicationFontSize font(points);
        ReaderMain reader(ui, clock, ports->factory());
        Fakamain dispensers(ui, clock, ports->factory());
        const std::pair<const char*, QWidget*> consoles[] = {{"reader", &reader}, {"dispensers", &dispensers}};
        for (const auto& [name, console] : consoles) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(points) + " pt");
            console->move(kLaptopWorkingArea.topLeft());
            console->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
            ASSERT_TRUE(settled(*console));
            EXPECT_EQ(console->screen()->availableGeometry(), kLaptopWorkingArea);
            EXPECT_TRUE(kLaptopWorkingArea.contains(wholeFrame(*console))) << rectText(wholeFrame(*console));
            const QStringList p = onEveryPage(console, [console = console] { return scrollingSideways(console); });
            EXPECT_TRUE(p.isEmpty()) << lines(p);
            // Made as short as the smallest working area less a tall frame, at the width it
            // opened with, the pages scroll up and down, their bars beside them.
            console->resize(console->width(), 510);
            const QStringList shorter = onEveryPage(console, [console = console] { return scrollingSideways(console); });
            EXPECT_TRUE(shorter.isEmpty()) << "at " << console->width() << "x510:\n" << lines(shorter);
        }
    }
}

// Both consoles opened where the window system puts a new window on the smallest screen (on
// the test platform 1024x560 of working area; under a window manager a 1024x600 screen less its
// taskbar): each lies inside the working area by its whole frame, title bar included, and every
// control can be reached there.
TEST_F(FitScreenTest, ConsolesOpenWithinTheSmallestWorkingArea)
{
    const QScreen* smallest = smallestScreen();
    ASSERT_NE(smallest, nullptr);
    const QRect area = workingArea(*smallest);
    ASSERT_TRUE(area.width() <= 1024 && area.height() <= 600) << area.width() << 'x' << area.height();
    Fakamain dispensers(ui, clock, ports->factory());
    const std::pair<const char*, QWidget*> consoles[] = {{"reader", main.get()}, {"dispensers", &dispensers}};
    for (const auto& [name, console] : consoles) {
        SCOPED_TRACE(name);
        console->move(area.topLeft());
        console->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
        ASSERT_TRUE(settled(*console));
        EXPECT_EQ(console->screen(), smallest);
        const QRect frame = wholeFrame(*console);
        EXPECT_TRUE(area.contains(frame)) << rectText(frame);
        const QStringList p = unusableOnEveryPage(console, area.size());
        EXPECT_TRUE(p.isEmpty()) << lines(p);
    }
}

// Both consoles opened as the program opens them, where the window system puts a new window:
// each stands whole inside the working area by its whole frame, its "退出" in view. On Wayland no
// program learns where its window stands, so there the window's state, size and frame say it: a
// console too big for the area is maximised, for the compositor to fit, and none is bigger.
TEST_F(FitScreenTest, ConsolesOpenWholeWhereTheWindowSystemPutsThem)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = workingArea(*screen);
    const bool placeKnown = QGuiApplication::platformName() != QLatin1String("wayland");
    Fakamain dispensers(ui, clock, ports->factory());
    const std::tuple<const char*, QWidget*, QPushButton*> consoles[] = {{"reader", main.get(), main->EXITGRM},
                                                                       {"dispensers", &dispensers, dispensers.Endprg}};
    for (const auto& [name, console, exit] : consoles) {
        SCOPED_TRACE(name);
        const QSize usual = console->size();
        console->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(console));
        ASSERT_TRUE(settled(*console));
        const QRect frame = wholeFrame(*console);
        const std::string seen = rectText(frame) + " in " + rectText(area) + (console->isMaximized() ? ", maximised" : "");
        if (placeKnown) {
            EXPECT_TRUE(area.contains(frame)) << seen;
        } else {
            EXPECT_TRUE(frame.width() <= area.width() && frame.height() <= area.height()) << seen;
            const QSize whole = usual + frame.size() - console->size();
            if (whole != whole.boundedTo(area.size())) {
                EXPECT_TRUE(console->isMaximized()) << seen;
            }
        }
        EXPECT_TRUE(exit->isVisible());
        EXPECT_TRUE(console->rect().contains(QRect(exit->mapTo(console, QPoint(0, 0)), exit->size()))) << seen;
        if (console->isMaximized()) {
            // Made normal, as the title bar's button does: as big as the output has room for.
            console->showNormal();
            ASSERT_TRUE(settled(*console));
            const QRect normal = wholeFrame(*console);
            const std::string made = rectText(normal) + " and " + rectText(console->frameGeometry()) + " on " + rectText(screen->geometry());
            EXPECT_FALSE(console->isMaximized()) << made;
            if (placeKnown) {
                EXPECT_TRUE(screen->geometry().contains(normal)) << made;
            } else {
                EXPECT_TRUE(normal.width() <= screen->geometry().width() && normal.height() <= screen->geometry().height()) << made;
            }
        }
        console->hide();
    }
}

TEST_F(FitScreenTest, ConsolesOpenAtTheirUsualSizeOnTheDesktopScreen)
{
    Fakamain onDesk(ui, clock, ports->factory());
    onDesk.show();
    EXPECT_EQ(onDesk.size(), QSize(900, 640));
    main->show();
    EXPECT_EQ(main->size(), kUsualOpeningSize);
}

TEST_F(FitScreenTest, DispenserConsoleWorksOnTheSameScreen)
{
    Fakamain dispensers(ui, clock, ports->factory());
    const QStringList p = problems(&dispensers);
    EXPECT_TRUE(p.isEmpty()) << lines(p);
}

TEST_F(FitScreenTest, ReaderDialogsFitTheScreen)
{
    // Each dialog as the operator opens it, unfolded where it folds.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    };
    const Case cases[] = {
        {"Comportset", [this] { return std::make_unique<Comportset>(*main, main.get()); }},
        {"Comportset unfolded",
         [this] {
             auto d = std::make_unique<Comportset>(*main, main.get());
             d->show();
             QTest::mouseClick(d->AutoLabel, Qt::LeftButton);
             EXPECT_TRUE(d->AutoLabel->text().contains(QStringLiteral("折叠")));
             return d;
         }},
        {"PopOptionFormTOQ unfolded",
         [this] {
             auto d = std::make_unique<PopOptionFormTOQ>(*main, main.get());
             d->show();
             QTest::mouseClick(d->Label1, Qt::LeftButton);
             EXPECT_TRUE(d->Label1->text().contains(QStringLiteral("折叠")));
             return d;
         }},
        {"CPUCARD", [this] { return std::make_unique<CPUCARD>(*main, main.get()); }},
        {"SimCard", [this] { return std::make_unique<SimCard>(*main, main.get()); }},
        {"RFVELUEOP", [this] { return std::make_unique<RFVELUEOP>(*main, main.get()); }},
        {"AboutDialog", [] { return std::make_unique<AboutDialog>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> dialog = c.open();
        const QStringList p = problems(dialog.get());
        EXPECT_TRUE(p.isEmpty()) << lines(p);
    }
}

// "卡走位" with its test panel folded and unfolded, at a desktop's 11 pt, inside the smallest
// working area by its whole frame, every control usable there.
TEST_F(FitScreenTest, CardMoveDialogFitsTheSmallestWorkingAreaAtADesktopsFont)
{
    const ApplicationFontSize font(11);
    PopOptionFormTOQ dialog(*main, main.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const bool unfolded : {false, true}) {
        SCOPED_TRACE(unfolded ? "unfolded" : "folded");
        if (unfolded) QTest::mouseClick(dialog.Label1, Qt::LeftButton);
        ASSERT_EQ(dialog.McardFrame4->isVisible(), unfolded);
        const QStringList p = unusableControls(&dialog, kSmallestWorkingArea.size());
        EXPECT_TRUE(p.isEmpty()) << lines(p);
        // Room to spare for a title bar as tall as the tallest of the common desktops (GNOME's,
        // under 40 px).
        EXPECT_LE(wholeFrame(dialog).height() + 40, kSmallestWorkingArea.height()) << rectText(wholeFrame(dialog));
    }
}
