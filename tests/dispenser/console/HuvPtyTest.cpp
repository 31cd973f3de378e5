// The ZAN-HUV/JEX page on a real pseudo-terminal: the termios path end to end.
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/Fakamain.h"
#include "dispenser/console/HuvPage.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "sim/dispenser/HuvSim.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

// Runs on the system clock over a real terminal, with HuvSim answering at the other end through
// PtyServer.
TEST(HuvPty, PortDialogProbesAndAnIssueCompletes)
{
    HuvSim sim;
    sim.operationMs = 0;  // the issue is done by the next status query
    PtyServer server(sim);
    const QString path = server.path();
    RecordingUi ui;
    Clock& clock = SystemClock::instance();
    // Only COM2 leads to a device; for every other number the factory returns null, meaning there
    // is no such port.
    Fakamain main(ui, clock, [path](int n) -> std::unique_ptr<SerialDevice> {
        if (n != 2) return nullptr;
        return std::make_unique<PosixSerialDevice>(path);
    });
    // Replaced so that closing the main window below cannot end the test process.
    main.endProgram = [] {};
    HuvPage& page = *main.huvPage;
    ui.dialogSteps.push_back([](QDialog& d) {
        auto& dlg = static_cast<DispenserPortDialog&>(d);
        dlg.PortCombo->setCurrentText(QStringLiteral("COM2"));
        dlg.Command1->click();
        return QDialog::Rejected;
    });
    page.ComSetHUV->click();
    ASSERT_TRUE(ui.boxes.empty()) << ui.onlyBoxText().toStdString();
    ASSERT_EQ(PortReady, kTrue);

    page.FakaHUV->click();
    EXPECT_EQ(page.LabelHUV[5]->text(), QStringLiteral("1"));
    // The status query is called directly instead of waiting for the poll timer; it finds the
    // issue done and counts the success in label 6.
    page.AP_Status_timeHUV();
    EXPECT_EQ(page.LabelHUV[6]->text(), QStringLiteral("1"));
    EXPECT_TRUE(page.CardInPathHUV);
    main.close();
    EXPECT_FALSE(page.MSCommHUV.PortOpen());
    // PortReady is global and outlives the page, so it is put back for tests that run later in the
    // same process.
    PortReady = kFalse;
}
