/*
 * Runs the continuous magnetic test on the models that are polled for a card, firing each timer
 * step by hand and comparing the day's log text exactly. Timera polls the card status; a card
 * inside arms TimerPUXa, which sends the read command and, once that is accepted, arms TimerPUXb,
 * which takes the reply, counts it and moves the card. The cycle then returns to Timera, or stops
 * at the target count. Failed polls only cause another poll, while failures of the later steps
 * stop the run.
 */
#include "MagTestFixture.h"

#include <QPlainTextEdit>

namespace {

// The check byte 02 is the XOR of the bytes before it; 06 is the reader's ACK and 05 the host's
// request for the reply. The 05 line has no blank before its line end, unlike the others, and the
// exact comparisons depend on that.
const QString kPoll = QStringLiteral("SD: 02 00 02 31 30 03 02 \r\nRD: 06 \r\nSD: 05\r\n");
const QString kAck = QStringLiteral("RD: 06 \r\nSD: 05\r\n");
// Ends after one line end. Whether an empty line, a Same line or the read follows depends on the
// case, so each test appends it.
QString poll(const char* reply) { return kPoll + QStringLiteral("RD: ") + QLatin1String(reply) + QStringLiteral(" \r\n"); }

// The read of tracks "12", "34", "5" in ASCII, the card move to the front and its 'Y'.
const QString kReadAndMove = QStringLiteral("SD: 02 00 04 45 30 30 37 03 77 \r\n") + kAck +
                             QStringLiteral("RD: 02 00 0F 45 30 59 30 37 59 31 32 1F 59 33 34 1F 59 35 03 4D \r\n\r\n") +
                             QStringLiteral("SD: 02 00 02 32 30 03 01 \r\n") + kAck +
                             QStringLiteral("RD: 02 00 03 32 30 59 03 59 \r\n\r\n");

}  // namespace

class MagPolledCycleTest : public MagTestFixture {
protected:
    // The read command and, when it armed it, the read reply.
    void cycle()
    {
        test().TimerPUXaTimer();
        // The reply step is armed only when the read command went through; after a failure the run
        // has already stopped.
        if (test().TimerPUXb->Enabled()) test().TimerPUXbTimer();
    }
};

TEST_F(MagPolledCycleTest, ToqRunsTwoCyclesToItsTarget)
{
    begin(QStringLiteral("TOQ"));
    page().RCommand->click();
    EXPECT_EQ(armed(), std::vector<QString>{"Timera"});
    EXPECT_FALSE(page().RCommand->isEnabled());
    EXPECT_FALSE(main->FrameComm->isEnabled());
    EXPECT_FALSE(page().LianXuText->isEnabled());
    EXPECT_EQ(cardPath(*sim).frontEntry, 2);  // entry by magnetic card, rear entry allowed
    EXPECT_EQ(cardPath(*sim).park, 3);

    test().TimeraTimer();  // no card: written in full
    test().TimeraTimer();  // the same: quiet
    insertCard(*sim);
    test().TimeraTimer();  // card inside: the run's count, the poll, the read
    // Just one step is armed at a time: finding the card hands over from the poll to the read
    // command.
    EXPECT_EQ(armed(), std::vector<QString>{"TimerPUXa"});
    EXPECT_EQ(test().TimerPUXa->Interval(), 1);
    cycle();
    EXPECT_EQ(test().ReadNumLabel->text(), "1");
    EXPECT_EQ(armed(), std::vector<QString>{"Timera"});
    EXPECT_EQ(trackBoxText(page().tracks.TrackText[1]), "34");

    test().TimeraTimer();  // the card waits at the front: written in full
    insertCard(*sim);
    test().TimeraTimer();
    cycle();

    const QString header = QStringLiteral("这个文件是ZAN-TOQ磁卡自动测试产生的记录文件\r\n\r\n");
    const QString setup = QStringLiteral("SD: 02 00 03 2F 32 30 03 2F \r\n") + kAck +
                          QStringLiteral("RD: 02 00 04 2F 32 30 59 03 71 \r\n\r\n") +
                          QStringLiteral("SD: 02 00 02 2E 32 03 1F \r\n") + kAck +
                          QStringLiteral("RD: 02 00 03 2E 32 59 03 47 \r\n\r\n");
    // A changed status first closes the run of equal replies before it. The count includes the
    // reply written in full, so two polls answering 4E give "Same  2 times" and the single 48
    // gives "Same  1 times".
    EXPECT_EQ(log(), header + setup + poll("02 00 05 31 30 4E 49 4A 03 48") + QStringLiteral("Same  2 times\r\n\r\n") +
                         poll("02 00 05 31 30 4A 49 4A 03 4C") + QStringLiteral("\r\n") + kReadAndMove +
                         poll("02 00 05 31 30 48 49 4A 03 4E") + QStringLiteral("Same  1 times\r\n\r\n") +
                         poll("02 00 05 31 30 4A 49 4A 03 4C") + QStringLiteral("\r\n") + kReadAndMove);
    EXPECT_EQ(test().ReadNumLabel->text(), "2");
    EXPECT_EQ(test().ErrNumLabel->text(), "0");
    EXPECT_EQ(test().Rate->text(), "0");
    // One move per cycle, the last one included: the run stops only after the card of the final
    // read has been moved.
    EXPECT_EQ(cardPath(*sim).moves, (std::vector<uint8_t>{0x30, 0x30}));
    EXPECT_TRUE(ui.boxes.empty());
    expectIdle();
}

TEST_F(MagPolledCycleTest, StopButtonEndsTheRunWithItsCount)
{
    begin(QStringLiteral("TOQ"));
    page().RCommand->click();
    for (int i = 0; i < 3; ++i) test().TimeraTimer();
    page().RsCommand->click();
    // The repeated polls were only counted; without the stop writing the count, the log would show
    // a single poll.
    EXPECT_TRUE(steps().endsWith(poll("02 00 05 31 30 4E 49 4A 03 48") + QStringLiteral("Same  3 times\r\n\r\n")))
        << steps().toStdString();
    expectIdle();
}

TEST_F(MagPolledCycleTest, ReadErrorsAreCountedAndRated)
{
    begin(QStringLiteral("RIJ"), QStringLiteral("3"));
    page().RCommand->click();
    MagCardState& card = sim->state<MagCardState>();
    for (int i = 0; i < 3; ++i) {
        // Only the middle pass fails on track 1. The status is set before each cycle because the
        // card state persists between passes.
        card.tracks[0] = MagTrack{uint8_t(i == 1 ? 'N' : 'Y'), 0xE3, "1", "31"};
        insertCard(*sim);
        test().TimeraTimer();
        cycle();
    }
    // A read with a bad track still counts towards the target and does not stop the run.
    EXPECT_EQ(test().ReadNumLabel->text(), "3");
    EXPECT_EQ(test().ErrNumLabel->text(), "1");
    // One error in three reads, 100 / 3, shown with 15 significant digits.
    EXPECT_EQ(test().Rate->text(), "33.3333333333333");
    EXPECT_EQ(page().tracks.MCErrorNumS11[2]->text(), "1");  // Parity on track 1
    expectIdle();
}

TEST_F(MagPolledCycleTest, PuxEjectsTheCardAndStopsAtATargetOfOne)
{
    begin(QStringLiteral("PUX"), QStringLiteral("1"));
    page().RCommand->click();
    EXPECT_TRUE(sim->received().empty());  // no set-up commands
    insertCard(*sim);
    test().TimeraTimer();
    cycle();
    // The same 32 30 move that brings the card to the front on TOQ leaves this reader empty.
    EXPECT_EQ(cardPath(*sim).position, 'N');  // ejected
    // The status reply here has two status bytes (59 59) where TOQ sends three, and no empty line
    // separates the poll from the read.
    EXPECT_EQ(steps().toStdString(), (poll("02 00 04 31 30 59 59 03 04") + kReadAndMove).toStdString());
    EXPECT_EQ(test().ReadNumLabel->text(), "1");
    expectIdle();
}

TEST_F(MagPolledCycleTest, CardMoveRefusalsStopThenShowTheirBox)
{
    struct Case {
        uint8_t status;
        const char* text;
    };
    begin(QStringLiteral("TOQ"));
    for (const Case& c : {Case{'N', "卡走位失败"}, Case{'E', "读卡器中无卡"}, Case{'W', "卡不在允许操作的位置上"}}) {
        page().RCommand->click();
        // Queued for command 0x32 alone, so the poll and the read go as usual and only the move is
        // refused.
        cardPath(*sim).nextStatus[0x32].push_back(c.status);
        insertCard(*sim);
        test().TimeraTimer();
        cycle();
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.text));
        EXPECT_EQ(ui.boxes[0].title, "卡走位");
        // The read was counted before its move was tried. With a target of 2, it is the refusal
        // that ends the run, and each new start counts from zero again.
        EXPECT_EQ(test().ReadNumLabel->text(), "1");
        expectIdle();
        ui.clear();
    }
}

TEST_F(MagPolledCycleTest, LinkFailuresOfTheCardMoveStopTheTest)
{
    using F = ReaderSim::FaultKind;
    struct Case {
        ReaderSim::Fault fault;
        bool commBox;
    };
    begin(QStringLiteral("TOQ"));
    for (const Case& c : {Case{{F::Silence}, true}, Case{{F::Nak}, true}, Case{{F::NoReply}, true}, Case{{F::BadBcc}, false}}) {
        page().RCommand->click();
        insertCard(*sim);
        test().TimeraTimer();
        test().TimerPUXaTimer();
        // Must come between the two steps: the read's exchange is already under way, so the next
        // command the fault can hit is the card move sent inside the reply step.
        sim->injectNext(c.fault);
        test().TimerPUXbTimer();
        EXPECT_EQ(ui.boxes.size(), c.commBox ? 1u : 0u) << int(c.fault.kind);
        EXPECT_TRUE(!c.commBox || ui.boxes[0].text.startsWith("通讯错误"));
        EXPECT_TRUE(steps().endsWith(QStringLiteral("\r\n\r\n\r\n"))) << steps().toStdString();
        expectIdle();
        ui.clear();
    }
}

TEST_F(MagPolledCycleTest, FailedReadStepsShowTheirBoxThenStop)
{
    using F = ReaderSim::FaultKind;
    struct Case {
        bool replyStep;
        ReaderSim::Fault fault;
        const char* box;  // nullptr: no box
        const char* logEnd;
    };
    // The log ends show how far each exchange got: silence leaves only the sent frame, a NAK adds
    // 15, a missing reply ends after the host's 05. The bad check byte B2 is the correct 4D with
    // its bits inverted, and the negative reply carries its code 02 before the closing 03.
    const Case cases[] = {
        {false, {F::Silence}, "通讯错误", "SD: 02 00 04 45 30 30 37 03 77 \r\n\r\n\r\n"},
        {false, {F::Nak}, nullptr, "SD: 02 00 04 45 30 30 37 03 77 \r\nRD: 15 \r\n\r\n\r\n"},
        {true, {F::NoReply}, nullptr, "SD: 05\r\n\r\n\r\n"},
        {true, {F::BadBcc}, nullptr, "03 B2 \r\n\r\n\r\n\r\n"},
        {true, {F::Negative, 2}, "命令不能执行", "RD: 02 00 03 4E 30 02 03 7E \r\n\r\n\r\n\r\n"},
    };
    begin(QStringLiteral("TOQ"));
    for (const Case& c : cases) {
        page().RCommand->click();
        insertCard(*sim);
        test().TimeraTimer();
        // Injected after the poll, so the fault meets the read command's exchange and not the
        // status request.
        sim->injectNext(c.fault);
        cycle();
        EXPECT_EQ(ui.boxes.size(), c.box ? 1u : 0u);
        EXPECT_TRUE(!c.box || ui.onlyBoxText().startsWith(QString::fromUtf8(c.box))) << ui.onlyBoxText().toStdString();
        // The first poll found the card and counted one reply: the stop writes that count.
        EXPECT_TRUE(steps().endsWith(QLatin1String(c.logEnd) + QStringLiteral("Same  1 times\r\n\r\n"))) << steps().toStdString();
        // A read without a usable reply is not counted, in contrast to a reply that reports a bad
        // track.
        EXPECT_EQ(test().ReadNumLabel->text(), "0");
        expectIdle();
        ui.clear();
    }
}

TEST_F(MagPolledCycleTest, PollFailuresOnlyDelayTheNextPoll)
{
    using F = ReaderSim::FaultKind;
    begin(QStringLiteral("TOQ"));
    page().RCommand->click();
    sim->injectNext({F::Nak});
    test().TimeraTimer();
    // A NAK puts off the next poll for longer than the other failures do; the first of those below
    // brings the interval back to 100.
    EXPECT_EQ(test().Timera->Interval(), 1500);
    for (const ReaderSim::Fault f : {ReaderSim::Fault{F::Silence}, {F::NoReply}, {F::BadBcc}, {F::Negative, 1}}) {
        sim->injectNext(f);
        test().TimeraTimer();
        EXPECT_EQ(test().Timera->Interval(), 100);
        EXPECT_EQ(armed(), std::vector<QString>{"Timera"});
    }
    // The same faults that stop a read or a card move stay without a box while polling.
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(test().MagTestRunning, kTrue);
    // The NAK's pause outlives the test: the next start polls after 1500 ms first.
    sim->injectNext({F::Nak});
    test().TimeraTimer();
    page().RsCommand->click();
    page().RCommand->click();
    EXPECT_EQ(test().Timera->Interval(), 1500);
}

TEST_F(MagPolledCycleTest, ToqAnsweringNineBytesIsTreatedAsSilent)
{
    begin(QStringLiteral("TOQ"));
    page().RCommand->click();
    // Four payload bytes plus start byte, two length bytes, end byte and check byte make nine. PUX
    // answers in that length, but TOQ's status has one byte more, so the step waits on until its
    // time-out.
    sim->on(0x31, [](const ReaderSim::Command& c) { return std::vector<uint8_t>{c.cmd, c.param, 'J', 'I'}; });
    const int64_t t0 = clock.ticks();
    test().TimeraTimer();
    EXPECT_EQ(clock.ticks() - t0, 3500);  // from 10:00:00.5 to the even second 10:00:04
    EXPECT_EQ(armed(), std::vector<QString>{"Timera"});
    // The short reply is not logged: two empty lines follow the poll directly, without an RD line.
    EXPECT_TRUE(steps().endsWith(QStringLiteral(" \r\n\r\n") + kPoll + QStringLiteral("\r\n\r\n")));
}

TEST_F(MagPolledCycleTest, CardStillInsideAfterTheMoveIsReadAgainAfterAnEmptyLine)
{
    // A target of 3 keeps the run polling after the two reads made here.
    begin(QStringLiteral("TOQ"), QStringLiteral("3"));
    page().RCommand->click();
    insertCard(*sim);
    test().TimeraTimer();
    cycle();
    insertCard(*sim);  // back inside before the next poll, as the first poll found it
    test().TimeraTimer();
    EXPECT_TRUE(steps().endsWith(kReadAndMove + QStringLiteral("\r\n")));  // a quiet poll, and the empty line
    EXPECT_EQ(armed(), std::vector<QString>{"TimerPUXa"});
    cycle();
    pullCard(*sim);
    test().TimeraTimer();  // quiet run after a read, changed from 'J': no Same line
    EXPECT_TRUE(steps().endsWith(kReadAndMove + poll("02 00 05 31 30 4E 49 4A 03 48") + QStringLiteral("\r\n")))
        << steps().toStdString();
}

TEST_F(MagPolledCycleTest, StepsFindingNoPortStopBeforeTheirBox)
{
    begin(QStringLiteral("PUX"));
    page().RCommand->click();
    // Only the console's flag changes, the device is still there; the step checks the flag and
    // asks for the port to be set up.
    PortReady = kFalse;
    test().TimeraTimer();
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口");
    expectIdle();
}

TEST_F(MagPolledCycleTest, VanishedPortStopsThePoll)
{
    begin(QStringLiteral("PUX"));
    page().RCommand->click();
    // Here the device itself goes away. Unlike a silent reader, which is just polled again, this
    // ends the run with the link's box.
    line().hangUp();
    test().TimeraTimer();
    EXPECT_TRUE(ui.onlyBoxText().startsWith("通讯错误"));
    expectIdle();
}

TEST_F(MagPolledCycleTest, LinesAfterMidnightGoToTheNextDaysLog)
{
    // Set before the start, so that the header falls into the log of the 15th.
    clock.setDateTime(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 57, 600)));
    begin(QStringLiteral("PUX"));
    page().RCommand->click();
    sim->injectNext({ReaderSim::FaultKind::Silence});
    const int64_t t0 = clock.ticks();
    test().TimeraTimer();  // the 5 s wait ends past midnight, on time
    EXPECT_EQ(clock.ticks() - t0, 5400);  // to 23:59:58 + 5 s
    // Seconds counted from the midnight before the start: 86400 + 3 is 00:00:03. The deadline runs
    // past the end of the day without wrapping to 3, which would already lie behind the clock.
    EXPECT_EQ(page().MagWaitDeadline, 86403);
    // log() looks up the date after the wait, the 16th; only the lines written once the wait had
    // ended are there.
    EXPECT_EQ(log(), QStringLiteral("\r\n\r\n"));  // no header
    // The poll went out before midnight, so its line closes the old day's file.
    EXPECT_TRUE(dayLog(QDate(2026, 12, 15)).endsWith("记录文件\r\n\r\nSD: 02 00 02 31 30 03 02 \r\n"));
}
