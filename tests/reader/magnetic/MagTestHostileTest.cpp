// The continuous magnetic test against a reader that babbles without pause and an adapter that
// vanishes at each stage of a step's exchange: every step ends within its time-outs, the test
// stops as the step's failure path says, and once the device behaves (or is back on the same
// path and the port dialog has opened it) a new test runs to its target.
#include "MagTestFixture.h"

#include "../console/ShellSupport.h"
#include "reader/link/ReaderBoxes.h"

#include <QRadioButton>
#include <functional>

namespace {

using FK = ReaderSim::FaultKind;

const QString kSwitchOff = QStringLiteral("SD: 02 00 06 46 30 30 31 37 31 03 76 \r\nRD: 06 \r\nSD: 05\r\n"
                                          "RD: 02 00 07 46 30 30 31 37 31 59 03 2E \r\n\r\n");

}  // namespace

class MagTestHostile : public MagTestFixture {
protected:
    struct Step {
        StepTimer* timer;
        std::function<void()> tick;
        int64_t boundMs;  // the step's waits at their longest, the stop's switch-off included
    };
    std::vector<Step> stepsOf()
    {
        MagTest& t = test();
        // Each wait lasts its time-out and at most half a second more (the deadline's rounding).
        return {{t.Timera, [&t] { t.TimeraTimer(); }, 5500 + 4500},
                {t.TimerPUXa, [&t] { t.TimerPUXaTimer(); }, 5500},
                {t.TimerPUXb, [&t] { t.TimerPUXbTimer(); }, 8500 + 3500 + 5500 + 5500},
                {t.TimerMYZa, [&t] { t.TimerMYZaTimer(); }, kSwitchOffMs},
                {t.TimerMYZb, [&t] { t.TimerMYZbTimer(); }, 4500 + 3500 + kSwitchOffMs}};
    }
    static constexpr int64_t kSwitchOffMs = 100 + 3500 + 100;

    // Fires the one armed step after its interval, as the timer would; false when none is armed.
    bool fire()
    {
        const std::vector<QString> a = armed();
        if (a.empty()) return false;
        EXPECT_EQ(a.size(), 1u) << "more than one step armed";
        for (const Step& s : stepsOf()) {
            if (s.timer->objectName() != a.front()) continue;
            clock.advance(s.timer->Interval());
            const int64_t t0 = clock.ticks();
            s.tick();
            EXPECT_LE(clock.ticks() - t0, s.boundMs) << a.front().toStdString();
            return true;
        }
        return false;
    }
    // Steps until the test is idle or limit steps have run; a box is shown only over an idle page.
    int runUntilIdle(int limit)
    {
        int n = 0;
        for (; n < limit && fire(); ++n) {
            EXPECT_TRUE(ui.boxes.empty() || armed().empty()) << ui.boxes.back().text.toStdString();
        }
        return n;
    }
    // A fresh test on a behaving reader that puts a card in at every poll reaches its target.
    void expectNewTestRuns(const QString& count = QStringLiteral("2"))
    {
        ui.clear();
        sim->state<MagFeedState>().feedAfterPolls = 0;
        page().LianXuText->setText(count);
        page().RCommand->click();
        ASSERT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        if (main->model() == QLatin1String("ZAN-MYZ")) {
            for (int i = 0; i < count.toInt(); ++i) {
                ASSERT_TRUE(startUpload(*sim, line()));
                fire();  // the reader's ENQ answered
                fire();  // its frame taken and counted
            }
        }
        runUntilIdle(50);
        EXPECT_EQ(test().ReadNumLabel->text(), count);
        EXPECT_EQ(test().ErrNumLabel->text(), "0");
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        expectIdle();
    }
    // Noise that the switch-off meets gives the link's box, or none where it passed for a reply.
    void expectAtMostTheLinkBox()
    {
        ASSERT_LE(ui.boxes.size(), 1u);
        EXPECT_TRUE(ui.boxes.empty() || ui.boxes[0].text == commErrorText()) << ui.boxes[0].text.toStdString();
    }
    void babble(int ack) { sim->setPersistentFault(ReaderSim::Fault{FK::Babble, ack}); }
    // The input the console holds after a long while of noise stays within the port's buffer.
    void expectBoundedInput()
    {
        clock.advance(600000);
        for (int i = 0; i < 32; ++i) EXPECT_LE(main->MSComm1.InBufferCount(), 65536);
        main->MSComm1.setInBufferCount(0);
    }
};

// ---- A babbling reader ----

struct BabbleCase {
    const char* model;
    const char* settings;
    int ack;  // 1: each frame still gets its ACK amid the noise
};

void PrintTo(const BabbleCase& c, std::ostream* os) { *os << c.model << ' ' << c.settings << (c.ack ? " acknowledging" : ""); }

class MagBabble : public MagTestHostile, public ::testing::WithParamInterface<BabbleCase> {};

TEST_P(MagBabble, PolledStepsEndInTimeAndTheTestWorksOnceTheReaderBehaves)
{
    begin(QLatin1String(GetParam().model));
    main->MSComm1.setSettings(QLatin1String(GetParam().settings));
    page().RCommand->click();
    ASSERT_EQ(armed(), std::vector<QString>{"Timera"});
    fire();  // a poll that finds no card
    babble(GetParam().ack);

    // Only noise that passes for a card status leads on to a read, whose failure ends the test.
    int polls = 0;
    for (int i = 0; i < 60 && !armed().empty(); ++i) {
        ui.clear();
        const bool poll = test().Timera->Enabled();
        fire();
        EXPECT_TRUE(ui.boxes.empty() || armed().empty()) << ui.boxes.back().text.toStdString();
        if (!poll) continue;
        ++polls;
        // Still polling: noise is a silent reader (or, now and then, a status that passed its
        // check byte), never a box.
        if (test().Timera->Enabled()) {
            EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
            EXPECT_TRUE(test().Timera->Interval() == 100 || test().Timera->Interval() == 1500);
        }
    }
    EXPECT_GT(polls, 10);
    expectBoundedInput();
    EXPECT_EQ(test().ReadNumLabel->text(), "0");

    // A test still polling goes on by itself once the reader behaves.
    sim->clearFaults();
    if (test().MagTestRunning == kTrue) {
        ui.clear();
        sim->state<MagFeedState>().feedAfterPolls = 0;
        runUntilIdle(50);
        EXPECT_EQ(test().ReadNumLabel->text(), "2");
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    }
    expectIdle();
    ASSERT_NO_FATAL_FAILURE(expectNewTestRuns());
}

TEST_P(MagBabble, ReadStepsMeetingNoiseStopTheTestWithoutABox)
{
    begin(QLatin1String(GetParam().model));
    main->MSComm1.setSettings(QLatin1String(GetParam().settings));
    page().RCommand->click();
    insertCard(*sim);
    fire();
    ASSERT_EQ(armed(), std::vector<QString>{"TimerPUXa"});
    // The read command gets noise for its ACK, or (acknowledged) its reply step gets noise for
    // the tracks: either way two empty lines, no count and the stop.
    babble(GetParam().ack);
    EXPECT_LE(runUntilIdle(2), 2);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    EXPECT_TRUE(steps().endsWith(QLatin1String("\r\n\r\n")));
    EXPECT_EQ(test().ReadNumLabel->text(), "0");
    expectIdle();

    sim->clearFaults();
    ASSERT_NO_FATAL_FAILURE(expectNewTestRuns());
}

INSTANTIATE_TEST_SUITE_P(Readers, MagBabble,
                         ::testing::Values(BabbleCase{"TOQ", "9600n81", 0}, BabbleCase{"TOQ", "9600n81", 1},
                                           BabbleCase{"PUX", "115200n81", 1}));

class MagUploadBabble : public MagBabble {};

TEST_P(MagUploadBabble, UploadCycleStopsOnNoiseAndANewStartWorks)
{
    begin(QStringLiteral("MYZ"));
    main->MSComm1.setSettings(QLatin1String(GetParam().settings));
    page().RCommand->click();
    ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZa"});

    // The reader announces a card, takes the host's ACK, and babbles instead of its frame: the
    // frame step fails, writes two empty lines and stops the test; its switch-off meets the noise.
    ASSERT_TRUE(startUpload(*sim, line(), ReaderSim::Fault{FK::NoReply}));
    fire();
    ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZb"});
    babble(GetParam().ack);
    const int before = int(sim->received().size());
    fire();
    EXPECT_TRUE(steps().contains(QLatin1String("SD: 6\r\n")));
    EXPECT_EQ(test().ReadNumLabel->text(), "0");
    EXPECT_EQ(int(sim->received().size()), before + GetParam().ack);  // the switch-off, heard only by an acknowledging babbler
    ASSERT_NO_FATAL_FAILURE(expectAtMostTheLinkBox());
    expectIdle();

    // Babbling while the test waits for a card: every reception is logged and dropped, or
    // answered when it looks like a lone ENQ; the test waits until its frame step fails or the
    // operator stops it.
    sim->clearFaults();
    ui.clear();
    page().RCommand->click();
    ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
    babble(GetParam().ack);
    const int ticks = runUntilIdle(1000);
    EXPECT_GT(ticks, 0);
    expectBoundedInput();
    if (test().MagTestRunning == kTrue) page().RsCommand->click();
    ASSERT_NO_FATAL_FAILURE(expectAtMostTheLinkBox());
    expectIdle();

    sim->clearFaults();
    ASSERT_NO_FATAL_FAILURE(expectNewTestRuns());
}

INSTANTIATE_TEST_SUITE_P(Readers, MagUploadBabble,
                         ::testing::Values(BabbleCase{"MYZ", "9600n81", 0}, BabbleCase{"MYZ", "9600n81", 1},
                                           BabbleCase{"MYZ", "115200n81", 1}));

// ---- The adapter unplugged mid-test ----

struct UnplugCase {
    const char* stage;
    const char* model;
    int stepsBefore;  // steps of the cycle that run as usual first (-1: the fault meets the start)
    ReaderSim::Fault fault;
    int passing = 0;  // exchanges that go as usual before the one the fault hits
};

void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.model << ' ' << c.stage; }

class MagUnplug : public MagTestHostile, public ::testing::WithParamInterface<UnplugCase> {
protected:
    // Back on the same path: the port dialog opens it again and detects the model.
    void replugAndReopen(const QString& model)
    {
        line().replug();
        ui.clear();
        ui.dialogSteps.push_back(portDialogOk());
        main->onIROpencomClicked();
        ASSERT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_EQ(PortReady, kTrue);
        EXPECT_EQ(main->model(), QStringLiteral("ZAN-") + model);
    }
    void injectFault()
    {
        for (int i = 0; i < GetParam().passing; ++i) sim->injectNext({FK::Delay, 0});
        sim->injectNext(GetParam().fault);
    }
};

TEST_P(MagUnplug, PolledTestStopsWithTheLinkBoxAndRunsAgainAfterTheReplug)
{
    const UnplugCase& c = GetParam();
    begin(QLatin1String(c.model), QStringLiteral("3"));
    sim->state<MagFeedState>().feedAfterPolls = 0;
    if (c.stepsBefore < 0) injectFault();
    page().RCommand->click();
    for (int i = 0; i < c.stepsBefore; ++i) ASSERT_TRUE(fire());
    if (c.stepsBefore >= 0) injectFault();
    while (!armed().empty() && ui.boxes.empty()) fire();

    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    // A read that came whole is counted before its card move.
    EXPECT_EQ(test().ReadNumLabel->text(), c.stepsBefore == 2 ? "1" : "0");
    EXPECT_TRUE(steps().endsWith(QLatin1String("\r\n\r\n"))) << steps().right(120).toStdString();
    expectIdle();

    ASSERT_NO_FATAL_FAILURE(replugAndReopen(QLatin1String(c.model)));
    ASSERT_NO_FATAL_FAILURE(expectNewTestRuns());
}

INSTANTIATE_TEST_SUITE_P(Stages, MagUnplug, ::testing::Values(
    UnplugCase{"entry mode before the ACK", "RIJ", -1, {FK::HangUpBeforeAck}},
    UnplugCase{"entry mode after the ACK", "TOQ", -1, {FK::HangUpAfterAck}},
    UnplugCase{"stop position mid-reply", "TOQ", -1, {FK::HangUpMidReply, 100}, 1},
    UnplugCase{"poll before the ACK", "TOQ", 0, {FK::HangUpBeforeAck}},
    UnplugCase{"poll after the ACK", "PUX", 0, {FK::HangUpAfterAck}},
    UnplugCase{"poll mid-reply", "RIJ", 0, {FK::HangUpMidReply, 100}},
    UnplugCase{"read before the ACK", "TOQ", 1, {FK::HangUpBeforeAck}},
    UnplugCase{"read after the ACK", "TOQ", 1, {FK::HangUpAfterAck}},
    // The read's reply comes after the read command's ENQ, and is taken by the next step.
    UnplugCase{"read reply mid-reply", "PUX", 1, {FK::HangUpMidReply, 100}},
    // The card move runs inside the read-reply step.
    UnplugCase{"move before the ACK", "RIJ", 2, {FK::HangUpBeforeAck}},
    UnplugCase{"move after the ACK", "TOQ", 2, {FK::HangUpAfterAck}},
    UnplugCase{"move mid-reply", "TOQ", 2, {FK::HangUpMidReply, 100}}));

class MagUploadUnplug : public MagUnplug {};

TEST_P(MagUploadUnplug, UploadTestStopsWithTheLinkBoxAndRunsAgainAfterTheReplug)
{
    begin(QStringLiteral("MYZ"), QStringLiteral("1"));
    if (GetParam().stepsBefore < 0) injectFault();  // the start's switch-on meets it
    page().RCommand->click();
    switch (GetParam().stepsBefore) {
    case -1:
        break;
    case 0:  // the stop at the target: its switch-off meets it
        ASSERT_TRUE(startUpload(*sim, line()));
        fire();
        fire();
        ASSERT_EQ(test().ReadNumLabel->text(), "1");
        injectFault();
        fire();
        break;
    case 1:  // waiting for the reader's announcement
        ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
        line().hangUp();
        fire();
        break;
    default: {  // announced and acknowledged; the frame comes half and the adapter goes
        ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
        ASSERT_TRUE(startUpload(*sim, line(), GetParam().fault));
        fire();
        ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZb"});
        const int64_t t0 = clock.ticks();
        fire();
        EXPECT_LT(clock.ticks() - t0, 4000);  // ended by the hang-up, not by the body's time-out
    }
    }
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    EXPECT_EQ(test().ReadNumLabel->text(), GetParam().stepsBefore == 0 ? "1" : "0");
    EXPECT_TRUE(steps().endsWith(QLatin1String("\r\n")));
    expectIdle();
    EXPECT_TRUE(page().MreadOption1->isEnabled());

    ASSERT_NO_FATAL_FAILURE(replugAndReopen(QStringLiteral("MYZ")));
    EXPECT_TRUE(steps().endsWith(kSwitchOff)) << "the detection's switch-off";
    ASSERT_NO_FATAL_FAILURE(expectNewTestRuns());
}

INSTANTIATE_TEST_SUITE_P(Stages, MagUploadUnplug, ::testing::Values(
    UnplugCase{"switch-on before the ACK", "MYZ", -1, {FK::HangUpBeforeAck}},
    UnplugCase{"switch-on after the ACK", "MYZ", -1, {FK::HangUpAfterAck}},
    UnplugCase{"switch-off at the target, mid-reply", "MYZ", 0, {FK::HangUpMidReply, 50}},
    UnplugCase{"waiting for the upload", "MYZ", 1, {FK::Silence}},
    UnplugCase{"upload mid-frame", "MYZ", 2, {FK::HangUpMidReply, 100}}));
