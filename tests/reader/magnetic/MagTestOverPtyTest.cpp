#include "../console/ShellSupport.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/console/ReaderMain.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "reader/magnetic/MagTestLog.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/reader/MagCardSim.h"
#include "sim/reader/MagTestSim.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PortPath.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>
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
    installMagTestSim(*sim);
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

// The adapter goes while a ZAN-MYZ test waits for a card, over the real termios path: the link's
// box, the test stopped; back on a new terminal behind the same COM1 path, the port dialog opens
// it (its detection switches uploading off) and a new test runs to its target.
TEST(MagTestOverPty, UnplugWhileWaitingForAnUploadThenReplug)
{
    QTemporaryDir dir;
    const QString com1 = dir.filePath(QStringLiteral("ttyUSB0"));
    auto sim = makeReaderSim(QStringLiteral("MYZ"));
    std::unique_ptr<ReaderSim> back;  // the replugged reader: outlives the server, even past a failed check
    auto server = std::make_unique<PtyServer>(*sim);
    ASSERT_TRUE(repoint(com1, server->path()));
    qputenv("COM1", com1.toLocal8Bit());
    struct Unset {
        ~Unset()
        {
            qunsetenv("COM1");
            PortReady = kFalse;
        }
    } unset;
    PortReady = kFalse;
    RecordingUi ui;
    ui.folder = dir.path();
    ReaderMain main(ui, SystemClock::instance(), posixDeviceFactory());
    ui.dialogSteps.push_back(portDialogOk());
    main.onIROpencomClicked();
    ASSERT_EQ(main.model(), QStringLiteral("ZAN-MYZ"));
    MagCardPage& page = *main.magPage;
    MagTest& test = *page.test;
    page.LianXuText->setText(QStringLiteral("1"));
    page.RCommand->click();
    ASSERT_TRUE(test.TimerMYZa->Enabled());
    test.TimerMYZaTimer();  // no card yet

    server.reset();
    ui.clear();
    // A read within the same millisecond as the last empty one is skipped by design (the next
    // tick asks); the first tick after that one finds the terminal hung up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    test.TimerMYZaTimer();
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    EXPECT_EQ(test.MagTestRunning, kFalse);
    EXPECT_FALSE(test.TimerMYZa->Enabled() || test.TimerMYZb->Enabled());
    EXPECT_TRUE(page.RCommand->isEnabled());
    EXPECT_TRUE(page.MreadOption1->isEnabled());

    back = makeReaderSim(QStringLiteral("MYZ"));
    back->state<MagCardState>().swipe("12", "34", "5");
    std::atomic<bool> uploadWanted{false};
    server = std::make_unique<PtyServer>(*back, [&](SimLine& line) {
        if (uploadWanted.exchange(false)) startUpload(*back, line);
    });
    ASSERT_TRUE(repoint(com1, server->path()));
    ui.clear();
    ui.dialogSteps.push_back(portDialogOk());
    main.onIROpencomClicked();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    ASSERT_EQ(main.model(), QStringLiteral("ZAN-MYZ"));
    server->onServer([&] { EXPECT_FALSE(back->state<MagUploadState>().uploadAllowed); });

    page.RCommand->click();
    ASSERT_TRUE(test.TimerMYZa->Enabled());
    uploadWanted = true;
    ASSERT_TRUE(main.MSComm1.WaitForInput(1, 2000));
    test.TimerMYZaTimer();
    ASSERT_TRUE(test.TimerMYZb->Enabled());
    test.TimerMYZbTimer();
    EXPECT_EQ(test.ReadNumLabel->text(), "1");
    test.TimerMYZaTimer();  // the target: the stop switches uploading off
    EXPECT_EQ(test.MagTestRunning, kFalse);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    server->onServer([&] { EXPECT_FALSE(back->state<MagUploadState>().uploadAllowed); });
    main.onIRCLOSECOMClicked();
    server.reset();  // before the simulator it serves
}
