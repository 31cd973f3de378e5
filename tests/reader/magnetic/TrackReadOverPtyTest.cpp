#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/magnetic/MagCardPage.h"
#include "sim/reader/MagCardSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// A single read and a buffer clear through the real termios path, against the simulator
// behind a pseudo-terminal served on its own thread.
TEST(TrackReadOverPty, ReadAndClearOverATerminal)
{
    auto reader = makeReaderSim(QStringLiteral("MYZ"));
    reader->state<MagCardState>().swipe("A1", "6222=25", "99");
    PtyServer server(*reader);

    RecordingUi ui;
    QTemporaryDir folder;
    ui.folder = folder.path();
    const QString path = server.path();
    {
        ReaderMain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 1 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        main.MSComm1.setCommPort(1);
        main.MSComm1.setSettings(QStringLiteral("9600n81"));
        main.MSComm1.setPortOpen(true);
        PortReady = kTrue;
        main.TypeLabel->setText(QStringLiteral("ZAN-MYZ"));
        MagCardPage& page = *main.magPage;

        page.MreadOption2->click();
        page.ReadCardComm->click();
        ASSERT_TRUE(page.ReadTrackTime->isActive()) << (ui.boxes.empty() ? "" : ui.boxes.front().text.toStdString());
        page.onReadTrackTimeTimer();
        // In binary mode the reader sends each track's bits as hexadecimal characters.
        EXPECT_EQ(trackBoxText(page.tracks.TrackText[0]), "0100000100110001");  // "A1" as "4131"
        EXPECT_EQ(trackBoxText(page.tracks.TrackText[2]), "0011100100111001");
        EXPECT_EQ(page.tracks.TrackLen[1]->text(), " 56位");  // seven characters, 14 digits

        page.onClearReaderBufferClicked();
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes.back().text, "清除磁卡数据成功");
        main.onIRCLOSECOMClicked();
    }
    PortReady = kFalse;
    server.stop();
}
