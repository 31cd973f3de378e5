// The ZAN-GWO/LYF page through the real termios path: port dialog, poll and one issue against
// the simulator on a pseudo-terminal.
#include "dispenser/console/ComPortSetGWO.h"
#include "dispenser/console/Fakamain.h"
#include "dispenser/console/GwoPage.h"
#include "platform/Clock.h"
#include "platform/PosixSerialDevice.h"
#include "sim/dispenser/GwoSim.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

TEST(GwoPagePty, SetPortPollAndIssue)
{
    GwoSim sim;  // touched by the server thread only while it runs
    sim.issueMs = 0;  // the card is out at once: no real time passes waiting for it
    sim.showMs = 60000;
    auto server = std::make_unique<PtyServer>(sim);
    const QString path = server->path();
    RecordingUi ui;
    Fakamain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
        if (n != 3) return nullptr;
        return std::make_unique<PosixSerialDevice>(path);
    });
    main.endProgram = [] {};
    GwoPage& page = *main.gwoPage;

    ui.dialogSteps.push_back([](QDialog& d) {
        auto& dlg = static_cast<ComPortSetGWO&>(d);
        dlg.PortCombo->setCurrentText(QStringLiteral("COM3"));
        dlg.Command1->click();
        return dlg.result();
    });
    page.ComSetGWO->click();
    ASSERT_TRUE(page.MSCommGWO.PortOpen());
    page.onTimerGWOTick();
    page.onTimerGWOTick();
    ASSERT_TRUE(page.FakaGWO->isEnabled());
    page.FakaGWO->click();
    page.onTimerGWOTick();
    EXPECT_EQ(page.counters[0]->text(), "1");
    EXPECT_EQ(page.counters[1]->text(), "1");
    page.CloseComGWOButton->click();
    server->stop();
    EXPECT_EQ(sim.issued(), 1);
    EXPECT_TRUE(ui.boxes.empty());
}
