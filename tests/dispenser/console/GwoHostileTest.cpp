// The ZAN-GWO/LYF page against a dispenser that babbles without pause and one that vanishes
// before or in the middle of its answer: every exchange ends within its time-out, silently or
// with the link's box, the input stays bounded, and the page works again once the device
// behaves or is back on the same port.
#include "dispenser/console/GwoFixture.h"

namespace {

constexpr int64_t kWaitMs = 2500;  // the answer wait: 2 s, taken to a whole second
const char* const kPortBox = "请先设置串口！";

class GwoHostileTest : public GwoFixture {
protected:
    void openPage()
    {
        ASSERT_TRUE(setPort());
        run(300);  // two polls: the second enables the issue
        ASSERT_TRUE(ui.boxes.empty());
    }
    // The device behaves: the poll decodes, an issue is accepted and seen through.
    void expectWorking()
    {
        ui.clear();
        run(1000);
        EXPECT_TRUE(page->FakaGWO->isEnabled());
        const int issued = sim.issued();
        const int commands = label(5).toInt();
        page->FakaGWO->click();
        EXPECT_EQ(label(5).toInt(), commands + 1);
        run(1000);
        EXPECT_EQ(sim.issued(), issued + 1);
        EXPECT_TRUE(page->TimerGWO->isActive());
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    }
};

}  // namespace

TEST_F(GwoHostileTest, UnderBabbleThePollAndEveryCommandEndInTimeSilently)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    sim.setPersistentFault(GwoSim::Fault::Babble);
    sim.clearReceived();
    run(10000);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(page->TimerGWO->isActive()) << "the poll fails silently and goes on";
    EXPECT_LE(page->MSCommGWO.InBufferCount(), 65536);

    QPushButton* const buttons[] = {page->FakaGWO, page->APGWO, page->RSGWO, page->CSGWO, page->IPGWO, page->IEGWO};
    for (QPushButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        main->clearMonitor();
        const int64_t t0 = clock.ticks();
        b->setEnabled(true);  // whatever the poll made of the button
        b->click();
        EXPECT_LE(clock.ticks() - t0, 2 * kWaitMs);
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_TRUE(page->MSCommGWO.PortOpen());
        EXPECT_LE(page->MSCommGWO.InBufferCount(), 65536);
        // The monitored status shows what it read: at most a driver buffer of noise.
        EXPECT_LT(main->monitorText().size(), 2 * 3 * 65536);
        run(600000);  // ten minutes of noise between commands
        EXPECT_LE(page->MSCommGWO.InBufferCount(), 65536);
    }
    EXPECT_EQ(label(6), QStringLiteral("0"));
    EXPECT_TRUE(sim.received().empty()) << "a babbling device hears nothing";

    sim.clearFaults();
    expectWorking();
}

TEST_F(GwoHostileTest, BabbleMidRunFailsSilentlyAndTheStopEndsTheRun)
{
    sim.showMs = 60000;  // an issue's outcome stays to be seen after the noise
    ASSERT_NO_FATAL_FAILURE(openPage());
    startRun(QStringLiteral("3"));
    sim.setPersistentFault(GwoSim::Fault::Babble);
    run(20000);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(page->book.AutoRunGWO);
    EXPECT_LE(page->MSCommGWO.InBufferCount(), 65536);

    // The noise left in the input meets the next exchanges, as the link counts leftovers
    // first: the run's next issue may go unaccepted, which stalls it without a box.
    sim.clearFaults();
    run(30000);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    EXPECT_GE(label(5).toInt(), 1);
    if (page->book.AutoRunGWO) page->AutoStopGWO->click();
    EXPECT_FALSE(page->FakaTimeGWO->isActive());
    expectWorking();
}

namespace {

struct VanishCase {
    const char* stage;
    GwoSim::Fault fault;
};
void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.stage; }

class GwoVanish : public GwoHostileTest, public ::testing::WithParamInterface<VanishCase> {
protected:
    void expectOneBoxAndStillness()
    {
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(kPortBox));
        EXPECT_FALSE(page->TimerGWO->isActive());
        EXPECT_FALSE(page->book.AutoRunGWO);
        EXPECT_FALSE(page->FakaTimeGWO->isActive());
        run(20000);
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_FALSE(page->TimerGWO->isActive());
    }
    // The device is back on COM3: the port dialog opens it again and the page works.
    void replugAndReopen()
    {
        device->replug();
        ui.clear();
        EXPECT_TRUE(setPort());
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        expectWorking();
    }
};

}  // namespace

TEST_P(GwoVanish, EachCommandEndsWithTheLinkBoxAndTheDialogOpensThePortAgain)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    QPushButton* const buttons[] = {page->FakaGWO, page->APGWO, page->RSGWO, page->IPGWO};
    for (QPushButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        ui.clear();
        sim.injectNext(GetParam().fault);
        const int64_t t0 = clock.ticks();
        b->setEnabled(true);
        b->click();
        EXPECT_LE(clock.ticks() - t0, kWaitMs);
        expectOneBoxAndStillness();
        replugAndReopen();
    }
}

TEST_P(GwoVanish, ThePollStopsWithOneBox)
{
    ASSERT_NO_FATAL_FAILURE(openPage());
    ui.clear();
    sim.injectNext(GetParam().fault);
    run(300);
    expectOneBoxAndStillness();
    replugAndReopen();
}

TEST_P(GwoVanish, ARunEndsWithOneBox)
{
    for (bool underReissue : {false, true}) {
        SCOPED_TRACE(underReissue ? "the next issue" : "a poll");
        ASSERT_NO_FATAL_FAILURE(openPage());
        startRun(QStringLiteral("9"));
        run(1000);  // a success seen, the next issue waiting
        ASSERT_TRUE(page->FakaTimeGWO->isActive());
        ui.clear();
        sim.injectNext(GetParam().fault);
        if (underReissue) page->onFakaTimeGWOTick();
        else run(100);
        expectOneBoxAndStillness();
        EXPECT_TRUE(page->CloseComGWOButton->isEnabled());
        replugAndReopen();
        page->CloseComGWOButton->click();
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, GwoVanish, ::testing::Values(
    VanishCase{"before the answer", GwoSim::Fault::VanishBeforeAnswer},
    VanishCase{"mid-answer", GwoSim::Fault::VanishMidAnswer}));
