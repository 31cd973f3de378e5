#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/RecordingUi.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

// The port dialog and model detection through the real termios path, against the simulator
// behind a pseudo-terminal served on its own thread.
TEST(DetectOverPty, PortDialogAndDetectionOverATerminal)
{
    auto reader = makeReaderSim(QStringLiteral("RIJ"));
    PtyEndpoint pty(*reader);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            pollfd fd{pty.masterFd(), POLLIN, 0};
            const int64_t due = pty.nextDueIn();
            const int r = poll(&fd, 1, due >= 0 && due < 20 ? int(due) : 20);
            pty.service(r > 0 && (fd.revents & POLLIN));
        }
    });

    PortReady = kFalse;
    RecordingUi ui;
    QTemporaryDir folder;
    ui.folder = folder.path();
    const QString path = QString::fromStdString(pty.slavePath());
    {
        ReaderMain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 3 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        ui.dialogSteps.push_back(portDialogOk(QStringLiteral("COM3"), QStringLiteral("38400位/秒")));
        main.onIROpencomClicked();
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_EQ(PortReady, kTrue);
        EXPECT_EQ(main.model(), "ZAN-RIJ");
        EXPECT_TRUE(main.monitorText().startsWith("SD: 02 00 02 31 30 03 02 \r\nRD: 06 \r\nSD: 05\r\n"));
        main.onIRCLOSECOMClicked();
        EXPECT_FALSE(main.MSComm1.PortOpen());
    }
    PortReady = kFalse;
    stop = true;
    server.join();
}
