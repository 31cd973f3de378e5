#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "reader/magnetic/MagTestLog.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/reader/MagCardSim.h"
#include "sim/reader/MagTestSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {

struct PtyConsole {
    PtyConsole(const QString& path, const QString& model)
        : main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
              return n == 1 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
          })
    {
        ui.folder = folder.path();
        main.MSComm1.setCommPort(1);
        main.MSComm1.setSettings(QStringLiteral("9600n81"));
        main.MSComm1.setPortOpen(true);
        PortReady = kTrue;
        main.TypeLabel->setText(model);
    }
    ~PtyConsole() { PortReady = kFalse; }
    RecordingUi ui;
    QTemporaryDir folder;
    ReaderMain main;
};

}  // namespace

// The polled cycle of a ZAN-PUX through the real termios path: two reads, two ejections.
TEST(MagTestOverPty, PuxCycleOverATerminal)
{
    auto sim = makeReaderSim(QStringLiteral("PUX"));
    installMagTestSim(*sim, QStringLiteral("PUX"));
    sim->state<MagCardState>().swipe("12", "34", "5");
    sim->state<MagFeedState>().feedAfterPolls = 0;  // a card is there at every poll
    PtyServer reader(*sim);
    PtyConsole console(reader.path(), QStringLiteral("ZAN-PUX"));
    MagCardPage& page = *console.main.magPage;
    MagTest& test = *page.test;
    page.LianXuText->setText(QStringLiteral("2"));
    page.RCommand->click();
    for (int i = 0; i < 2; ++i) {
        test.TimeraTimer();
        ASSERT_TRUE(test.TimerPUXa->Enabled()) << i;
        test.TimerPUXaTimer();
        ASSERT_TRUE(test.TimerPUXb->Enabled()) << i;
        test.TimerPUXbTimer();
    }
    EXPECT_EQ(test.ReadNumLabel->text(), "2");
    EXPECT_EQ(test.MagTestRunning, kFalse);
    EXPECT_TRUE(console.ui.boxes.empty());
    QFile f(magAutoLogPath(console.ui, SystemClock::instance()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("SD: 02 00 02 32 30 03 01 \r\nRD: 06 \r\nSD: 05\r\nRD: 02 00 03 32 30 59 03 59 \r\n\r\n"), 2);
}

// The reader starts the exchange: its ENQ, the host's ACK, its frame, on the real path.
TEST(MagTestOverPty, UploadOverATerminal)
{
    auto sim = makeReaderSim(QStringLiteral("MYZ"));
    sim->state<MagCardState>().swipe("12", "34", "5");
    std::atomic<bool> uploadWanted{false};
    PtyServer reader(*sim, [&](SimLine& line) {
        if (uploadWanted.exchange(false)) startUpload(*sim, line);
    });
    PtyConsole console(reader.path(), QStringLiteral("ZAN-MYZ"));
    MagTest& test = *console.main.magPage->test;
    test.MagTestTarget = 5;
    test.MagTestRunning = kTrue;
    test.TimerMYZa->setEnabled(true);
    uploadWanted = true;
    CommPort& port = console.main.MSComm1;
    ASSERT_TRUE(port.WaitForInput(1, 2000));
    test.TimerMYZaTimer();
    ASSERT_TRUE(test.TimerMYZb->Enabled());
    test.TimerMYZbTimer();
    EXPECT_EQ(test.ReadNumLabel->text(), "1");
    EXPECT_TRUE(test.TimerMYZa->Enabled());
    EXPECT_TRUE(console.ui.boxes.empty());
    test.MagTestRunning = kFalse;
}
