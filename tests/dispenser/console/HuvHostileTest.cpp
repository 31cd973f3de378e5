// The ZAN-HUV/JEX page against a dispenser that babbles without pause and one that vanishes
// in each stage of an exchange: every exchange ends within its time-outs, silently or with the
// link's box as the page's code says, the input stays bounded, and the page works again once
// the device behaves or is back on the same port.
#include "dispenser/console/HuvFixture.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

constexpr int64_t kAckWaitMs = 5500;    // the longest ACK wait (5 s, taken to a whole second)
constexpr int64_t kReplyWaitMs = 5500;  // the longest reply wait after it
const char* const kPortBox = "请先设置串口！";

class HuvHostileTest : public HuvFixture {
protected:
    void openPage()
    {
        setPort();
        ASSERT_TRUE(ui.boxes.empty());
        run(2000);
    }
    // A capture-mode or out-mode run of count cards, started on an open page.
    void startRun(const QString& count, bool outMode)
    {
        page->CheckHUV1->click();
        page->TextHUV1->setText(count);
        page->OptionHUV2[outMode ? 1 : 0]->setChecked(true);
        page->AutofakaHUV->click();
        ASSERT_TRUE(page->AutostopHUV->isEnabled());
    }
    bool runStopped() const
    {
        return !page->AutoRunHUV && !page->AutostopHUV->isEnabled() && !page->fakatimeHUV1->isActive() &&
               !page->fakatimeHUV2->isActive() && !page->shoukatimeHUV->isActive();
    }
    // The device behaves: the poll decodes, an issue is accepted and seen to complete.
    void expectWorking()
    {
        ui.clear();
        run(2000);
        EXPECT_FALSE(listed().isEmpty()) << "the poll decodes the status";
        const int commands = label(5).toInt(), successes = label(6).toInt();
        page->onFakaHUVClicked();
        EXPECT_EQ(label(5).toInt(), commands + 1);
        run(3000);
        EXPECT_EQ(label(6).toInt(), successes + 1);
        EXPECT_TRUE(page->TimerHUV->isActive());
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    }
};

}  // namespace

TEST_F(HuvHostileTest, UnderBabbleThePollAndEveryCommandEndInTimeSilently)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    sim.persistent = HuvSim::Fault::Babble;
    ui.clear();
    sim.clearReceived();

    // The poll: its ticks fail without a box and it keeps running.
    run(10000);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(page->TimerHUV->isActive());
    EXPECT_LE(page->MSCommHUV.InBufferCount(), 65536);

    // Every command kind of the page, as its button runs it.
    QPushButton* const buttons[] = {page->FakaHUV, page->ShoukaHUV, page->FCHUV, page->RSHUV, page->CSHUV,
                                    page->APHUV,   page->RFHUV,     page->SIHUV, page->INHUV};
    for (QPushButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        main->clearMonitor();
        const int64_t t0 = clock.ticks();
        b->setEnabled(true);  // whatever the poll made of the button
        b->click();
        EXPECT_LE(clock.ticks() - t0, kAckWaitMs + kReplyWaitMs);
        // Noise is no ACK: the command ends on the silent path, nothing accepted or counted.
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_TRUE(page->CommIdleHUV);
        EXPECT_TRUE(page->MSCommHUV.PortOpen());
        EXPECT_FALSE(page->IssuingHUV || page->CapturingHUV);
        EXPECT_LE(page->MSCommHUV.InBufferCount(), 65536);
        EXPECT_LT(main->monitorText().size(), 4096);
        run(600000);  // ten minutes of noise between commands
        EXPECT_LE(page->MSCommHUV.InBufferCount(), 65536);
    }
    for (int n = 5; n <= 12; ++n) EXPECT_EQ(label(n), QStringLiteral("0")) << n;
    EXPECT_TRUE(sim.received().empty()) << "a babbling device hears nothing";

    sim.persistent.reset();
    expectWorking();
}

TEST_F(HuvHostileTest, BabbleMidRunStallsTheStepsAndTheRunGoesOnOnceTheDeviceBehaves)
{
    for (bool outMode : {false, true}) {
        SCOPED_TRACE(outMode ? "out mode" : "capture mode");
        sim.position = HuvSim::NoCard;  // the last check's card is gone
        ASSERT_NO_FATAL_FAILURE(openPage());
        page->onCLEARDATAHUVClicked();
        ui.clear();
        ASSERT_NO_FATAL_FAILURE(startRun(QStringLiteral("3"), outMode));
        run(2500);  // the first card is out; the run goes on to its next step
        ASSERT_EQ(label(6), QStringLiteral("1"));
        const int issued = sim.issued;

        sim.persistent = HuvSim::Fault::Babble;
        run(30000);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_TRUE(page->AutostopHUV->isEnabled()) << "the run is still on";
        EXPECT_EQ(sim.issued, issued);
        EXPECT_LE(page->MSCommHUV.InBufferCount(), 65536);
        EXPECT_LT(main->monitorText().size(), 4096);

        sim.persistent.reset();
        run(60000);
        EXPECT_TRUE(runStopped());
        EXPECT_EQ(label(5), QStringLiteral("3"));
        EXPECT_EQ(label(6), QStringLiteral("3"));
        EXPECT_EQ(label(7), QStringLiteral("0"));
        if (!outMode) {
            EXPECT_EQ(label(12), QStringLiteral("3"));
            EXPECT_EQ(label(11), QStringLiteral("3"));
        }
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        expectWorking();
        page->onCloseComHUVClicked();
        if (page->CheckHUV1->isChecked()) page->CheckHUV1->click();
    }
}

namespace {

struct VanishCase {
    const char* stage;
    HuvSim::Fault fault;
};
void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.stage; }

class HuvVanish : public HuvHostileTest, public ::testing::WithParamInterface<VanishCase> {
protected:
    // The device is back on COM2: the port dialog opens it again and the page works.
    void replugAndReopen()
    {
        device->replug();
        ui.clear();
        setPort();
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_EQ(PortReady, kTrue);
        expectWorking();
    }
    // One box, the poll stopped, and nothing left running to fail again.
    void expectOneBoxAndStillness()
    {
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(kPortBox));
        EXPECT_FALSE(page->TimerHUV->isActive());
        run(20000);
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_FALSE(page->TimerHUV->isActive());
    }
};

}  // namespace

TEST_P(HuvVanish, AStatusButtonEndsWithTheLinkBoxAndTheDialogOpensThePortAgain)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ui.clear();
    sim.injectNext(GetParam().fault);
    const int64_t t0 = clock.ticks();
    page->onAPHUVClicked();
    EXPECT_LE(clock.ticks() - t0, kAckWaitMs + kReplyWaitMs);
    EXPECT_TRUE(page->CommIdleHUV);
    expectOneBoxAndStillness();
    replugAndReopen();
}

TEST_P(HuvVanish, ThePollStopsWithOneBox)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ui.clear();
    sim.injectNext(GetParam().fault);
    run(600);
    expectOneBoxAndStillness();
    EXPECT_TRUE(page->CommIdleHUV);
    replugAndReopen();
}

TEST_P(HuvVanish, ARunStepEndsTheRunWithOneBoxInEitherMode)
{
    for (bool outMode : {false, true}) {
        SCOPED_TRACE(outMode ? "out mode" : "capture mode");
        sim.position = HuvSim::NoCard;
        ASSERT_NO_FATAL_FAILURE(openPage());
        ui.clear();
        ASSERT_NO_FATAL_FAILURE(startRun(QStringLiteral("9"), outMode));
        run(2500);
        ASSERT_EQ(label(6), QStringLiteral("1"));
        // The adapter goes under the step the run waits for: the capture's "AP", the next "FC0".
        QTimer* step = outMode ? page->fakatimeHUV2 : page->shoukatimeHUV;
        ASSERT_TRUE(step->isActive());
        sim.injectNext(GetParam().fault);
        const int64_t t0 = clock.ticks();
        if (outMode) page->onfakatimeHUV2Tick();
        else page->onshoukatimeHUVTick();
        EXPECT_LE(clock.ticks() - t0, kAckWaitMs + kReplyWaitMs);
        run(1000);  // an "FC0" acknowledged before the end: the next poll finds the port gone
        EXPECT_TRUE(runStopped());
        expectOneBoxAndStillness();
        EXPECT_TRUE(runStopped());
        EXPECT_TRUE(page->CloseComHUV->isEnabled());
        replugAndReopen();
        page->onCloseComHUVClicked();
        page->CheckHUV1->click();
    }
}

TEST_P(HuvVanish, TheStopsFinalStatusQueryEndsWithOneBox)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ui.clear();
    ASSERT_NO_FATAL_FAILURE(startRun(QStringLiteral("9"), false));
    run(2500);  // the card waits at the outlet for its capture
    ASSERT_TRUE(page->AutoRunHUV);
    sim.injectNext(GetParam().fault);
    page->AutostopHUV->click();
    EXPECT_TRUE(runStopped());
    expectOneBoxAndStillness();
    EXPECT_TRUE(runStopped());
    replugAndReopen();
}

INSTANTIATE_TEST_SUITE_P(Stages, HuvVanish, ::testing::Values(
    VanishCase{"before the ACK", HuvSim::Fault::VanishBeforeAck},
    VanishCase{"after the ACK", HuvSim::Fault::VanishAfterAck},
    VanishCase{"mid-reply", HuvSim::Fault::VanishMidReply}));
