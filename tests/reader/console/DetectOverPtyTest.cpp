/*
 * Opens COM3, detects the model and closes the port again, with the real device class in place of
 * the simulated one. It runs on the system clock, so waits take real time.
 */
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The port dialog and model detection through the real termios path, against the simulator
// behind a pseudo-terminal served on its own thread.
TEST(DetectOverPty, PortDialogAndDetectionOverATerminal)
{
    auto reader = makeReaderSim(QStringLiteral("RIJ"));
    PtyServer server(*reader);

    // PortReady is a global shared by all consoles, so it is reset before the test and again after
    // it.
    PortReady = kFalse;
    RecordingUi ui;
    QTemporaryDir folder;
    ui.folder = folder.path();
    const QString path = server.path();
    {
        // COM3 is the one port that exists here; a null device stands for an absent port.
        ReaderMain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 3 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        ui.dialogSteps.push_back(portDialogOk(QStringLiteral("COM3"), QStringLiteral("38400位/秒")));
        main.onIROpencomClicked();
        // The streamed part is evaluated only if the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_EQ(PortReady, kTrue);
        EXPECT_EQ(main.model(), "ZAN-RIJ");
        EXPECT_TRUE(main.monitorText().startsWith("SD: 02 00 02 31 30 03 02 \r\nRD: 06 \r\nSD: 05\r\n"));
        main.onIRCLOSECOMClicked();
        EXPECT_FALSE(main.MSComm1.PortOpen());
    }
    PortReady = kFalse;
    // The console's block has ended by now, so its device is gone before the server stops.
    server.stop();
}
