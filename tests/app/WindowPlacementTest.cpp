#include "BothConsolesFixture.h"

#include "app/AboutDialog.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/ScrollingPage.h"
#include "platform/X11Frame.h"
#include "reader/commands/ExtraFunctionsPage.h"
#include "reader/console/MonitorPage.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/RFVELUEOP.h"
#include "support/WindowFrame.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <functional>
#include <optional>

namespace {

QString at(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

// True while a window's opening still waits to place it: once it has been placed by its whole
// frame, or no frame will come, nothing of the opening is left on the window.
bool stillOpening(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.findChild<QObject*>(QStringLiteral("openingPlacement"), Qt::FindDirectChildrenOnly) != nullptr;
}

// Within a few pixels: a whole frame's middle falls on half pixels.
bool nearly(QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 3 && std::abs(a.y() - b.y()) <= 3; }

class WindowPlacement : public BothConsolesFixture {
protected:
    void SetUp() override
    {
        BothConsolesFixture::SetUp();
        area = workingArea(*QGuiApplication::primaryScreen());
        screen = QGuiApplication::primaryScreen()->geometry();
    }

    // Shows a console and puts it at the top left of the screen, away from the middle.
    void openAside(QWidget& console)
    {
        console.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&console));
        ASSERT_TRUE(settled(console));
        console.move(area.topLeft());
        ASSERT_TRUE(settled(console));
        ASSERT_GT((wholeFrame(console).center() - area.center()).manhattanLength(), 100);
    }

    // Opens one modal window by its route and returns where its middle stood when it opened;
    // nothing where the route failed.
    std::optional<QPoint> middleOfModal(const QString& name, const std::function<void()>& open)
    {
        ui.clear();
        QPoint middle;
        const size_t scripted = ui.dialogSteps.size();
        ui.dialogSteps.push_back([&](QDialog& d) {
            EXPECT_TRUE(settled(d));
            middle = wholeFrame(d).center();
            return int(QDialog::Rejected);
        });
        open();
        if (HasFatalFailure()) return std::nullopt;
        EXPECT_TRUE(!ui.dialogsRun.empty() && ui.dialogsRun.back() == name)
            << "opened: " << QStringList(ui.dialogsRun.begin(), ui.dialogsRun.end()).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(ui.dialogSteps.size(), scripted) << "the window never opened";
        ui.dialogSteps.clear();
        return middle;
    }

    QRect area, screen;
};

// Every window that opens centred on the screen does so in the middle of the working area, with
// the console that opened it standing elsewhere.
TEST_F(WindowPlacement, CentredWindowsOpenInTheMiddleOfTheScreen)
{
    struct Case {
        const char* window;
        std::function<std::optional<QPoint>()> open;  // returns the window's middle as it opened
    };
    const auto reader = [this](const char* model, const char* window, std::function<void()> route) {
        return Case{window, [=] {
                        readerOf(model);
                        return middleOfModal(QLatin1String(window), route);
                    }};
    };
    const auto readerButton = [this, reader](const char* model, const char* window, const char* name) {
        return reader(model, window, [this, name] { find<QPushButton>(QLatin1String(name))->click(); });
    };
    const auto dispenser = [this](const char* window, std::function<void()> route) {
        return Case{window, [=] { return middleOfModal(QLatin1String(window), route); }};
    };
    const Case cases[] = {
        {"AboutDialog",
         [] {
             AboutDialog about;
             about.show();
             EXPECT_TRUE(settled(about));
             return wholeFrame(about).center();
         }},
        readerButton("TOQ", "Comportset", "IROpencom"),
        reader("TOQ", "ShuoMingForm",
               [this] {
                   QLabel* hint = main->monitorPage->OpenshuomingFormLabel1;
                   bringForward(hint);
                   ASSERT_TRUE(hint->isVisible()) << "the monitor page is not in front";
                   QTest::mouseClick(hint, Qt::LeftButton);
               }),
        readerButton("RIJ", "ResetOptionFormRIJ", "IRRESET"),
        readerButton("TOQ", "ResetOptionFormTOQ", "IRRESET"),
        readerButton("TOQ", "Combot", "IRcomb"),
        readerButton("RIJ", "SensorStateFormRIJ", "SensorState"),
        readerButton("TOQ", "SensorStateFormTOQ", "SensorState"),
        readerButton("MYZ", "ReadSnForm", "TypeMYZReadsn"),
        readerButton("RIJ", "PopOptionFormRIJ", "IRPOP"),
        readerButton("TOQ", "PopOptionFormTOQ", "IRPOP"),
        readerButton("RIJ", "IRProhibitOptionFormRIJ", "IRProhibit"),
        readerButton("TOQ", "IRProhibitOptionFormTOQ", "IRProhibit"),
        readerButton("PUX", "IRProhibitOptionFormPUX", "IRProhibit"),
        readerButton("TOQ", "CardPosition", "IRWeizhi"),
        readerButton("TOQ", "LEDCMD1FORM", "IRLEDCMD1"),
        readerButton("TOQ", "LEDCMD2FORM", "IRLEDCMD2"),
        readerButton("TOQ", "LEDCMD3FORM", "IRLEDCMD3"),
        readerButton("TOQ", "LEDCMD4FORM", "IRLEDCMD4"),
        readerButton("TOQ", "CPUCARD", "CPURUN"),
        readerButton("TOQ", "SimCard", "SIMRUN"),
        reader("TOQ", "RFVELUEOP",
               [this] {
                   RFSectorNo = 1;
                   RFBlockNo = 2;
                   main->mifarePage->CmdRVelue->click();
               }),
        {"Fakamain",
         [this] {
             Fakamain fresh(ui, clock, ports->factory());
             fresh.move(area.topLeft());
             fresh.show();
             EXPECT_TRUE(settled(fresh));
             return wholeFrame(fresh).center();
         }},
        dispenser("ComPortSetHUV", [this] { dispensers->huvPage->ComSetHUV->click(); }),
        dispenser("ComPortSetGWO", [this] { dispensers->gwoPage->ComSetGWO->click(); }),
        {"ZANHUVDoorSiForm",
         [this] {
             dispenserPortSet(dispensers->huvPage->ComSetHUV, QStringLiteral("COM2"));
             EXPECT_EQ(PortReady, kTrue);
             return middleOfModal(QStringLiteral("ZANHUVDoorSiForm"), [this] { dispensers->huvPage->SIHUV->click(); });
         }},
        dispenser("ZANHUVDoorSetForm", [this] { dispensers->huvPage->INHUV->click(); }),
    };
    ASSERT_NO_FATAL_FAILURE(openAside(*main));
    ASSERT_NO_FATAL_FAILURE(openAside(*dispensers));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::optional<QPoint> middle = c.open();
        ASSERT_TRUE(middle) << "its route failed";
        // The port dialog's own formula centres it on the whole screen, taskbar included.
        const QPoint expected = QLatin1String(c.window) == QLatin1String("Comportset") ? screen.center() : area.center();
        EXPECT_TRUE(nearly(*middle, expected))
            << "middle at " << at(*middle).toStdString() << ", the screen's at " << at(expected).toStdString();
    }
    // The consoles stayed aside all along: what was centred was not centred over them.
    EXPECT_EQ(wholeFrame(*main).topLeft(), area.topLeft());
    EXPECT_EQ(wholeFrame(*dispensers).topLeft(), area.topLeft());
}

// Only the opening places a window: restored after minimising, or shown again after its
// Cancel hid it, it stands where the operator dragged it. A window closed for good opens in
// the middle again.
TEST_F(WindowPlacement, OnlyTheOpeningPlacesAWindow)
{
    ASSERT_NO_FATAL_FAILURE(openAside(*main));
    ASSERT_NO_FATAL_FAILURE(openAside(*dispensers));
    const QPoint aside = area.topLeft() + QPoint(30, 40);
    QPoint restoredAt, shownAgainAt;

    readerOf("TOQ");
    ui.dialogSteps.push_back([&](QDialog& d) {
        EXPECT_TRUE(settled(d));
        d.move(aside);
        EXPECT_TRUE(settled(d));
        d.setWindowState(Qt::WindowMinimized);
        QCoreApplication::processEvents();
        d.setWindowState(Qt::WindowNoState);
        EXPECT_TRUE(settled(d));
        restoredAt = wholeFrame(d).topLeft();
        return int(QDialog::Rejected);
    });
    find<QPushButton>(QStringLiteral("CPURUN"))->click();
    EXPECT_EQ(restoredAt, aside) << at(restoredAt).toStdString();
    const std::optional<QPoint> reopened = middleOfModal(QStringLiteral("CPUCARD"), [this] { find<QPushButton>(QStringLiteral("CPURUN"))->click(); });
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(nearly(*reopened, area.center())) << at(*reopened).toStdString();

    ui.dialogSteps.push_back([&](QDialog& d) {
        EXPECT_TRUE(settled(d));
        d.move(aside);
        EXPECT_TRUE(settled(d));
        static_cast<DispenserPortDialog&>(d).Command2->click();
        return d.result();
    });
    ui.dialogSteps.push_back([&](QDialog& d) {
        EXPECT_TRUE(settled(d));
        shownAgainAt = wholeFrame(d).topLeft();
        return int(QDialog::Rejected);
    });
    dispensers->huvPage->ComSetHUV->click();
    dispensers->huvPage->ComSetHUV->click();
    EXPECT_EQ(shownAgainAt, aside) << at(shownAgainAt).toStdString();
}

// A console shown maximised, or full screen, is the window manager's: the opening neither
// resizes nor moves it, and it stays as it was shown. Made normal again, it stands where the
// window manager puts a window that nobody places, not placed anew.
TEST_F(WindowPlacement, MaximisedAndFullScreenWindowsAreLeftToTheWindowManager)
{
    // On a bare X server nobody maximises a window: only its state can be checked there.
    const bool windowManaged = QGuiApplication::platformName() != QLatin1String("xcb") || underWindowManager();
    struct Case {
        const char* how;
        Qt::WindowState state;
        QRect fills;
    };
    const Case cases[] = {{"maximised", Qt::WindowMaximized, area}, {"full screen", Qt::WindowFullScreen, screen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Shows the window in that state, then makes it normal; returns its frame then.
        const auto showAndRestore = [&](QWidget& window) {
            window.move(area.topLeft());
            window.setWindowState(c.state);
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            EXPECT_TRUE(settled(window));
            EXPECT_TRUE(window.windowState() & c.state);
            // Full screen, the window itself is the screen's size (the test platform keeps a frame round it).
            const QRect covers = c.state == Qt::WindowFullScreen ? QRect(c.fills.topLeft(), window.size()) : wholeFrame(window);
            if (windowManaged) {
                EXPECT_TRUE(covers.contains(c.fills)) << rectText(covers);
            }
            EXPECT_FALSE(stillOpening(window));
            window.setWindowState(Qt::WindowNoState);
            EXPECT_TRUE(settled(window));
            EXPECT_FALSE(window.windowState() & c.state);
            return wholeFrame(window);
        };
        Fakamain console(ui, clock, ports->factory());
        QWidget unplaced;
        unplaced.setMinimumSize(console.minimumSize());
        unplaced.resize(console.size());
        const QRect expected = showAndRestore(unplaced);
        unplaced.hide();
        const QRect restored = showAndRestore(console);
        EXPECT_EQ(restored, expected) << rectText(restored) << ", unplaced " << rectText(expected);
    }
}

// The opening is over once a window has shown and settled, whatever frame it got: none at all on
// a bare X server, none for a frameless window.
TEST_F(WindowPlacement, NothingOfTheOpeningOutlivesIt)
{
    AboutDialog framed, frameless;
    frameless.setWindowFlag(Qt::FramelessWindowHint);
    Fakamain console(ui, clock, ports->factory());
    const std::pair<const char*, QWidget*> windows[] = {{"framed", &framed}, {"frameless", &frameless}, {"console", &console}};
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(settled(*window));
        EXPECT_FALSE(stillOpening(*window));
    }
}

// A window hidden before the report of its frame reaches it ends its opening there: nothing of
// it is left to wait for the frame, and shown again the window is not placed anew but stands
// where the window manager puts a window that nobody places.
TEST_F(WindowPlacement, AWindowHiddenBeforeItsFrameIsNotPlacedWhenShownAgain)
{
    const QPoint aside = area.topLeft() + QPoint(30, 40);
    // Shows the window, hides it once it is framed on the server, moves it aside and shows it
    // again; returns where its frame stands then.
    const auto hiddenAndShownAgain = [&](QWidget& window) {
        window.show();
        EXPECT_TRUE(framedOnServer(window));
        window.hide();
        EXPECT_FALSE(stillOpening(window));
        EXPECT_TRUE(withdrawn(window));
        window.move(aside);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(settled(window));
        EXPECT_FALSE(stillOpening(window));
        return wholeFrame(window).topLeft();
    };
    AboutDialog dialog;
    Fakamain console(ui, clock, ports->factory());
    const std::pair<const char*, QWidget*> windows[] = {{"dialog", &dialog}, {"console", &console}};
    for (const auto& [name, window] : windows) {
        SCOPED_TRACE(name);
        QWidget unplaced;
        unplaced.setMinimumSize(window->minimumSize());
        unplaced.resize(window->size());
        const QPoint expected = hiddenAndShownAgain(unplaced);
        const QPoint shownAgain = hiddenAndShownAgain(*window);
        EXPECT_EQ(shownAgain, expected) << at(shownAgain).toStdString() << ", unplaced " << at(expected).toStdString();
    }
}

// A console maximised as soon as it shows, and so maximised by its window manager as it frames
// it, stays maximised: the report of the frame, which comes with the news of the maximise,
// places nothing. (The reader console: the dispenser console offers no maximise button, which a
// window manager may take as a refusal.)
TEST_F(WindowPlacement, AConsoleMaximisedBeforeItsFrameStaysMaximised)
{
    main->show();
    main->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(framedAndMaximisedOnServer(*main));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(settled(*main));
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);
    if (QGuiApplication::platformName() != QLatin1String("xcb") || underWindowManager()) {
        EXPECT_TRUE(wholeFrame(*main).contains(area)) << rectText(wholeFrame(*main));
    }
    EXPECT_FALSE(stillOpening(*main));
}

// Over a slow link to the X server (a remote desktop) every question the placement asks is a
// round trip that the opening window waits for: an opening asks once, and once more when the
// window manager reports the frame; the first in the process also asks the names it needs.
TEST_F(WindowPlacement, AnOpeningAsksTheXServerLittle)
{
    struct Case {
        const char* window;
        std::function<void(const std::function<void(QWidget&)>&)> open;  // opens it, has it counted once shown
    };
    const auto shown = [](QWidget& w) {
        return [&w](const std::function<void(QWidget&)>& count) {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            ASSERT_NO_FATAL_FAILURE(count(w));
        };
    };
    const auto modal = [this](const char* button) {
        return [this, button](const std::function<void(QWidget&)>& count) {
            ui.dialogSteps.push_back([&count](QDialog& d) {
                count(d);
                return int(QDialog::Rejected);
            });
            ASSERT_NO_FATAL_FAILURE(find<QPushButton>(QLatin1String(button))->click());
            EXPECT_TRUE(ui.dialogSteps.empty()) << "the window never opened";
            ui.dialogSteps.clear();
        };
    };
    AboutDialog about;
    readerOf("TOQ");
    const Case cases[] = {
        {"AboutDialog", shown(about)},
        {"Comportset", modal("IROpencom")},
        {"PopOptionFormTOQ", modal("IRPOP")},
        {"ReaderMain", shown(*main)},
        {"Fakamain", shown(*dispensers)},
    };
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const std::uint64_t before = x11RoundTrips();
        const std::uint64_t atMost = onX11 ? 1 + (windowManagerReportsFrames() ? 1 : 0) + (before == 0 ? 1 : 0) : 0;
        const auto counted = [&](QWidget& w) {
            ASSERT_TRUE(settled(w));
            EXPECT_FALSE(stillOpening(w));
            const std::uint64_t asked = x11RoundTrips() - before;
            EXPECT_LE(asked, atMost);
            // On X11 the count counts: the opening has to ask at least once.
            if (onX11) {
                EXPECT_GT(asked, 0u);
            }
        };
        ASSERT_NO_FATAL_FAILURE(c.open(counted));
    }
}

}  // namespace
