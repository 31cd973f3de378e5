/*
 * Exercises the start of the automatic card-read test against a simulated reader and a clock the
 * tests move by hand. A test sets the model and count on the page, clicks RCommand, and then
 * compares the message boxes, the log, the counters, the bytes the simulator received and the
 * armed timers. The earlier tests cover refusals made before a command goes out; the later ones
 * cover the set-up commands a start sends. Faults are queued in the simulator and used up in
 * command order, so they must be injected before the click. Table tests share one fixture across
 * their cases, so whatever a case leaves behind has to be reset before the next.
 */
#include "MagTestFixture.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace {
const QString kHeader = QStringLiteral("这个文件是ZAN-TOQ磁卡自动测试产生的记录文件\r\n\r\n");
}

class MagTestStartTest : public MagTestFixture {
protected:
    // Leaves a marker that tells an untouched log from a replaced one. It reads back as
    // "earlier\r\n" because the writer adds the line break.
    void writeEarlierLog()
    {
        WriteMagAutoLog(ui, clock, QStringLiteral("earlier"));
    }
};

TEST_F(MagTestStartTest, RefusedStartsKeepTheDaysLog)
{
    struct Case {
        const char* model;
        const char* count;
        bool portReady;
        const char* box;
    };
    // The count check works on the whole part, so 0.9 becomes 0 and is refused like 0; text that
    // is no number and an empty field end in the same box. The VEQ and NOJ rows carry a valid
    // count of 5, so only the model can refuse them.
    const Case cases[] = {
        {"ZAN-TOQ", "0", true, "设置连续读卡数应大于0"},   {"ZAN-TOQ", "-5", true, "设置连续读卡数应大于0"},
        {"ZAN-TOQ", "abc", true, "设置连续读卡数应大于0"}, {"ZAN-TOQ", "", true, "设置连续读卡数应大于0"},
        {"ZAN-TOQ", "0.9", true, "设置连续读卡数应大于0"}, {"ZAN-VEQ", "5", true, "演示程序没有做该机型连续操作功能"},
        {"ZAN-NOJ", "5", true, "演示程序没有做该机型连续操作功能"}, {"ZAN-TOQ", "5", false, "请先设置串口"},
    };
    begin(QStringLiteral("TOQ"));
    writeEarlierLog();
    for (const Case& c : cases) {
        main->TypeLabel->setText(QLatin1String(c.model));
        PortReady = c.portReady ? kTrue : kFalse;
        page().LianXuText->setText(QString::fromUtf8(c.count));
        // A marker: 0 afterwards means the start got as far as clearing the counters, 7 that it
        // gave up before that.
        test().ReadNumLabel->setText(QStringLiteral("7"));
        page().RCommand->click();
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box)) << c.model << " " << c.count;
        EXPECT_EQ(log(), "earlier\r\n");
        // The list is not cleared inside this loop, so a command sent by an earlier case would
        // show up here too.
        EXPECT_TRUE(sim->received().empty());
        // Only the missing port refuses before the counters are cleared.
        EXPECT_EQ(test().ReadNumLabel->text(), c.portReady ? "0" : "7") << c.model << " " << c.count;
        expectIdle();
        // onlyBoxText stands for a single box, so the box of this case must not remain for the
        // next one.
        ui.clear();
    }
}

// A start clears the tracks and every counter before it looks at the count, and stops the
// traffic record before it looks at the model; only the day's log waits for both checks.
TEST_F(MagTestStartTest, RefusedStartsHaveClearedTheCountersAndTheModelRefusalHasStoppedTheRecord)
{
    struct Case {
        const char* model;
        const char* typed;
        const char* box;
        bool recordStopped;
    };
    const char* kCount = "设置连续读卡数应大于0";
    const char* kModel = "演示程序没有做该机型连续操作功能";
    const Case cases[] = {
        {"ZAN-TOQ", "0", kCount, false},   {"ZAN-TOQ", "-5", kCount, false}, {"ZAN-TOQ", "abc", kCount, false},
        {"ZAN-TOQ", "3e9", kCount, false},  // more reads than the target can hold
        {"ZAN-VEQ", "5", kModel, true},    {"ZAN-NOJ", "5", kModel, true},   {"", "5", kModel, true},
    };
    begin(QStringLiteral("TOQ"));
    writeEarlierLog();
    for (const Case& c : cases) {
        // The single read below runs as ZAN-TOQ; the model of the case, which may be one that is
        // refused, is set only afterwards.
        main->TypeLabel->setText(QStringLiteral("ZAN-TOQ"));
        // A click toggles. After a count refusal the record is still on and another click would
        // switch it off; after a model refusal it is off and has to be started again.
        if (!main->CheckRecordToFile->isChecked()) main->CheckRecordToFile->click();
        ASSERT_FALSE(main->SaveToFileNameLabel->text().isEmpty());
        page().ReadCardComm->click();  // the tracks and their counters from a single read
        page().onReadTrackTimeTimer();
        ASSERT_EQ(trackBoxText(page().tracks.TrackText[1]), "34");
        ASSERT_EQ(page().tracks.MCErrorNumS[3]->text(), "1");
        test().ReadNumLabel->setText(QStringLiteral("7"));
        test().ErrNumLabel->setText(QStringLiteral("3"));
        // Matches the two counters above: 3 errors in 7 reads are 42.857 percent.
        test().Rate->setText(QStringLiteral("42.8571428571429"));
        main->TypeLabel->setText(QLatin1String(c.model));
        // With the old text selected, the typed keys replace it instead of being added to it. The
        // check below confirms that the field took the keys as typed.
        page().LianXuText->selectAll();
        QTest::keyClicks(page().LianXuText, QLatin1String(c.typed));
        ASSERT_EQ(page().LianXuText->text(), QLatin1String(c.typed));
        // The single read has sent commands of its own; without this the later check for an empty
        // list would fail.
        sim->clearReceived();
        ui.clear();

        page().RCommand->click();
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box)) << c.model << " " << c.typed;
        for (QPlainTextEdit* t : page().tracks.TrackText) EXPECT_EQ(trackBoxText(t), "") << c.typed;
        for (QLabel* l : page().tracks.TrackLen) EXPECT_EQ(l->text(), "0位") << c.typed;
        for (QLabel* l : page().tracks.MCErrorNumS) EXPECT_EQ(l->text(), "0") << qPrintable(l->objectName());
        for (QLabel* l : page().tracks.MCErrorNumS11) EXPECT_EQ(l->text(), "0") << qPrintable(l->objectName());
        for (QLabel* l : {test().ReadNumLabel, test().ErrNumLabel, test().Rate}) EXPECT_EQ(l->text(), "0") << c.typed;
        EXPECT_EQ(main->CheckRecordToFile->isChecked(), !c.recordStopped) << c.model << " " << c.typed;
        EXPECT_EQ(main->SaveToFileNameLabel->text().isEmpty(), c.recordStopped) << c.model << " " << c.typed;
        EXPECT_EQ(log(), "earlier\r\n");
        EXPECT_TRUE(sim->received().empty());
        expectIdle();
    }
}

TEST_F(MagTestStartTest, StartReplacesTheDaysLogAndTakesTheWholePartOfTheCount)
{
    // 2.7 tells truncation from rounding: the target has to become 2, where rounding would give 3.
    begin(QStringLiteral("PUX"), QStringLiteral("2.7"));
    writeEarlierLog();
    main->CheckRecordToFile->setChecked(true);
    test().ErrNumLabel->setText(QStringLiteral("3"));
    page().RCommand->click();
    // The comparison covers the whole file, so it fails if the header were merely appended after
    // the earlier line.
    EXPECT_EQ(log(), "这个文件是ZAN-PUX磁卡自动测试产生的记录文件\r\n\r\n");
    EXPECT_EQ(test().MagTestTarget, 2);
    EXPECT_EQ(test().ErrNumLabel->text(), "0");
    EXPECT_FALSE(main->CheckRecordToFile->isChecked());
    EXPECT_FALSE(main->FrameComm->isEnabled());
    EXPECT_FALSE(main->contactTabsEnabled());
    EXPECT_TRUE(page().McardFrame2->isEnabled());
    EXPECT_FALSE(page().OpenMagFileBtn->isEnabled());
    EXPECT_FALSE(page().LianXuText->isEnabled());
    EXPECT_EQ(test().MagTestRunning, kTrue);
    page().RsCommand->click();
    expectIdle();
}

TEST_F(MagTestStartTest, RijEntryModeFailureArmsNothing)
{
    begin(QStringLiteral("RIJ"));
    // The fault is used up by one command, which is why the second start further down succeeds
    // without any reset of the simulator.
    sim->injectNext({ReaderSim::FaultKind::Nak});
    page().RCommand->click();
    EXPECT_TRUE(ui.onlyBoxText().startsWith("通讯错误"));
    // After the NAK (15) no ENQ line (SD: 05) follows, so the exchange ends without asking for a
    // reply.
    EXPECT_EQ(steps(), "SD: 02 00 03 2F 32 31 03 2E \r\nRD: 15 \r\n\r\n\r\n");
    expectIdle();

    ui.clear();
    page().RCommand->click();  // and a good one runs the test
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(cardPath(*sim).frontEntry, 2);
    EXPECT_EQ(armed(), std::vector<QString>{"Timera"});
}

TEST_F(MagTestStartTest, SetUpCommandFailuresStopTheStart)
{
    using F = ReaderSim::FaultKind;
    struct Case {
        int command;  // 0 entry mode, 1 stop position
        ReaderSim::Fault fault;
        const char* box;
        const char* logEnd;
    };
    // The log endings show how far an exchange got. Silence stops it after the command frame,
    // NoReply and the 600 ms delay stop it after the ENQ (05), and BadBcc and Negative still leave
    // a reply line. In the negative reply 4E 32 02, 4E is the letter N and 02 is the code passed
    // to the fault.
    const Case cases[] = {
        {0, {F::Silence}, "通讯错误", "SD: 02 00 03 2F 32 30 03 2F \r\n\r\n\r\n"},
        {0, {F::NoReply}, "通讯错误", "SD: 05\r\n\r\n\r\n"},
        {0, {F::Delay, 600}, "通讯错误", "SD: 05\r\n\r\n\r\n"},  // the reply misses the one look at 500 ms
        {0, {F::BadBcc}, "通讯错误", "03 8E \r\n\r\n\r\n\r\n"},
        {0, {F::Negative, 2}, "命令不能执行", "RD: 02 00 03 4E 32 02 03 7C \r\n\r\n\r\n\r\n\r\n\r\n"},
        {1, {F::Nak}, "通讯错误", "SD: 02 00 02 2E 32 03 1F \r\nRD: 15 \r\n\r\n\r\n"},
        {1, {F::BadBcc}, "通讯错误", "03 B8 \r\n\r\n\r\n\r\n"},
    };
    begin(QStringLiteral("TOQ"));
    for (const Case& c : cases) {
        clock.advance(1000);  // a late reply of the case before lands, to be discarded
        // The entry mode command goes out first and takes the first queued fault. A delay of 0
        // lets it succeed, so the real fault lands on the stop position command.
        if (c.command == 1) sim->injectNext({F::Delay, 0});
        sim->injectNext(c.fault);
        page().RCommand->click();
        EXPECT_TRUE(ui.onlyBoxText().startsWith(QString::fromUtf8(c.box))) << ui.onlyBoxText().toStdString();
        // Only the end is compared, because for command 1 the log also holds the successful entry
        // mode exchange.
        EXPECT_TRUE(steps().endsWith(QLatin1String(c.logEnd))) << steps().toStdString();
        EXPECT_EQ(MagCmdOk, kFalse);
        expectIdle();
        ui.clear();
    }
}

TEST_F(MagTestStartTest, StopPositionRefusalShowsBothBoxes)
{
    begin(QStringLiteral("TOQ"));
    sim->injectNext({ReaderSim::FaultKind::Delay, 0});
    sim->injectNext({ReaderSim::FaultKind::Negative, 2});
    page().RCommand->click();
    // Has to be fatal: the lines below index both boxes and would read past the end if one were
    // missing.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, "设置停卡位置失败");
    EXPECT_EQ(ui.boxes[0].title, "连续读卡");
    EXPECT_EQ(ui.boxes[1].text, "命令不能执行");
    EXPECT_EQ(ui.boxes[1].title, "错误");
    // The reply line, then five empty lines.
    EXPECT_TRUE(steps().endsWith("RD: 02 00 03 4E 32 02 03 7C \r\n\r\n\r\n\r\n\r\n\r\n")) << steps().toStdString();
    expectIdle();

    ui.clear();
    // Here the reply frame is a normal one whose status is N, so the box about the stop position
    // comes alone, without the second box that a negative reply adds.
    cardPath(*sim).nextStatus[0x2E].push_back('N');  // a positive reply that refuses
    page().RCommand->click();
    EXPECT_EQ(ui.onlyBoxText(), "设置停卡位置失败");
    expectIdle();

    // Seven bytes never reach the eight the reply wait needs: a communication failure after 5 s.
    ui.clear();
    // The frame is 02, two length bytes, these two body bytes, 03 and the check byte, seven in
    // total. The status byte left out here would be the eighth.
    sim->on(0x2E, [](const ReaderSim::Command& c) { return std::vector<uint8_t>{c.cmd, c.param}; });
    page().RCommand->click();
    EXPECT_TRUE(ui.onlyBoxText().startsWith("通讯错误"));
    // No RD line follows the ENQ: the seven bytes that did arrive are not logged.
    EXPECT_TRUE(steps().endsWith("SD: 05\r\n\r\n\r\n"));
    expectIdle();
}
