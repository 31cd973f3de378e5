/*
 * Drives the upload cycle of the ZAN-MYZ, in which the reader announces a card itself instead of
 * being polled for one. A start sends the switch-on command and arms TimerMYZa; its handler looks
 * for a lone ENQ, answers with ACK and hands over to TimerMYZb, whose handler takes the frame and
 * goes back to waiting or stops the test. The tests call these handlers directly in that order and
 * compare the log with the expected exchanges. Once uploading has been switched on, a stop over a
 * working line also sends the switch-off.
 */
#include "MagTestFixture.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// The length 00 06 counts the bytes from 46 up to the one before 03, and the last byte is the XOR
// of those before it, here 77. The reply repeats the six bytes and adds the status 59 (Y), so its
// length is 7.
const QString kSwitchOn = QStringLiteral("SD: 02 00 06 46 30 30 30 37 31 03 77 \r\nRD: 06 \r\nSD: 05\r\n"
                                         "RD: 02 00 07 46 30 30 30 37 31 59 03 2F \r\n\r\n");
// Differs from the switch-on in one data byte, 31 instead of 30, which moves the check bytes from
// 77 to 76 and from 2F to 2E.
const QString kSwitchOff = QStringLiteral("SD: 02 00 06 46 30 30 31 37 31 03 76 \r\nRD: 06 \r\nSD: 05\r\n"
                                          "RD: 02 00 07 46 30 30 31 37 31 59 03 2E \r\n\r\n");
// The length 0F is 15 bytes. The tracks follow the 37: 59 31 32 is Y and "12", 59 33 34 is Y and
// "34", 59 35 is Y and "5", with 1F between them. The log shows the ACK as a plain 6, not as 06.
const QString kUpload = QStringLiteral("RD: 05 \r\nSD: 6\r\n"
                                       "RD: 02 00 0F 45 30 59 30 37 59 31 32 1F 59 33 34 1F 59 35 03 4D \r\n\r\n");

}  // namespace

class MagUploadCycleTest : public MagTestFixture {
protected:
    void SetUp() override
    {
        MagTestFixture::SetUp();
        begin(QStringLiteral("MYZ"));
    }
    // The reader announces a card; the waiting step answers it and the reply step takes it.
    void upload(std::optional<ReaderSim::Fault> fault = std::nullopt)
    {
        // A failed ASSERT leaves only this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(startUpload(*sim, line(), fault));
        test().TimerMYZaTimer();
        ASSERT_EQ(armed(), std::vector<QString>{"TimerMYZb"});
        EXPECT_EQ(test().TimerMYZb->Interval(), 1);
        test().TimerMYZbTimer();
    }
    // Counts switch-on and switch-off alike, since both use command 46: 1 means that no switch-off
    // followed, 2 that a complete pair was sent.
    int switchCommands() const
    {
        int n = 0;
        for (const auto& c : sim->received()) n += c.cmd == 0x46;
        return n;
    }
};

TEST_F(MagUploadCycleTest, SwitchOnTwoUploadsSwitchOff)
{
    page().RCommand->click();
    EXPECT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
    EXPECT_FALSE(page().MreadOption1->isEnabled());
    EXPECT_FALSE(page().DatavaliOption[0]->isEnabled());
    EXPECT_FALSE(page().Track2Check->isEnabled());
    EXPECT_TRUE(sim->state<MagUploadState>().uploadAllowed);

    test().TimerMYZaTimer();  // nothing announced yet
    EXPECT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
    ASSERT_NO_FATAL_FAILURE(upload());
    EXPECT_EQ(test().ReadNumLabel->text(), "1");
    EXPECT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
    EXPECT_EQ(trackBoxText(page().tracks.TrackText[0]), "12");
    ASSERT_NO_FATAL_FAILURE(upload());
    EXPECT_EQ(test().ReadNumLabel->text(), "2");
    test().TimerMYZaTimer();  // the target is reached: the stop switches uploading off

    // The whole log is compared, which also shows that the poll that found nothing left no line.
    EXPECT_EQ(log(), QStringLiteral("这个文件是ZAN-MYZ磁卡自动测试产生的记录文件\r\n\r\n") + kSwitchOn + kUpload + kUpload +
                         kSwitchOff);
    EXPECT_FALSE(sim->state<MagUploadState>().uploadAllowed);
    EXPECT_TRUE(page().MreadOption1->isEnabled());
    EXPECT_TRUE(page().Track2Check->isEnabled());
    EXPECT_TRUE(page().DatavaliOption[1]->isEnabled());
    EXPECT_EQ(page().RCommand->text(), "连续读卡(允许主动上传)");
    EXPECT_TRUE(ui.boxes.empty());
    expectIdle();
}

TEST_F(MagUploadCycleTest, FailedUploadsStopTheTestAndSwitchOff)
{
    using F = ReaderSim::FaultKind;
    struct Case {
        ReaderSim::Fault fault;
        const char* logEnd;  // before the switch-off
    };
    // An incomplete frame is not logged, so a missing header and a body cut short give the same
    // ending. BadBcc inverts the check byte: 4D in the good upload becomes B2.
    const Case cases[] = {
        {{F::NoReply}, "RD: 05 \r\nSD: 6\r\n\r\n\r\n"},  // the header never comes
        {{F::ShortBody, 2}, "RD: 05 \r\nSD: 6\r\n\r\n\r\n"},
        {{F::BadBcc}, " 03 B2 \r\n\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        clock.advance(5000);
        page().RCommand->click();
        ASSERT_NO_FATAL_FAILURE(upload(c.fault));
        EXPECT_TRUE(log().endsWith(QLatin1String(c.logEnd) + kSwitchOff)) << log().toStdString();
        EXPECT_EQ(test().ReadNumLabel->text(), "0");
        // A failed upload stops the test without a box; only the log tells of it.
        EXPECT_TRUE(ui.boxes.empty());
        expectIdle();
    }
}

TEST_F(MagUploadCycleTest, ABodyOfFiveBytesStopsTheTest)
{
    page().RCommand->click();
    // These three bytes plus 03 and the check byte make the five. The check byte 2E is correct, so
    // it is the length that stops the test, not the checksum.
    sim->announce(line(), {0x45, 0x30, 'Y'});
    test().TimerMYZaTimer();
    test().TimerMYZbTimer();
    EXPECT_TRUE(log().endsWith(QStringLiteral("RD: 02 00 03 45 30 59 03 2E \r\n\r\n\r\n\r\n") + kSwitchOff)) << log().toStdString();
    expectIdle();
}

TEST_F(MagUploadCycleTest, OnlyALoneEnqIsAnswered)
{
    page().RCommand->click();
    line().send({0x05, 0x31, 0x32, 0x33});
    test().TimerMYZaTimer();
    // A leading 05 with more bytes behind it is logged but not answered, so the reply step stays
    // unarmed.
    EXPECT_EQ(armed(), std::vector<QString>{"TimerMYZa"});
    EXPECT_EQ(test().TimerMYZa->Interval(), 1);
    line().send({0x31, 0x32, 0x33, 0x04, 0x35});
    test().TimerMYZaTimer();
    EXPECT_EQ(test().TimerMYZa->Interval(), 100);
    line().send({0x15});
    test().TimerMYZaTimer();
    EXPECT_TRUE(log().endsWith(kSwitchOn + QStringLiteral("RD: 05 31 32 33 \r\nRD: 31 32 33 04 35 \r\nRD: 15 \r\n")));
    EXPECT_EQ(line().written().back(), 0x05);  // no ACK went out: the last byte is the switch's ENQ

    // The slower poll stays for the rest of the program run.
    page().RsCommand->click();
    page().RCommand->click();
    EXPECT_EQ(test().TimerMYZa->Interval(), 100);
    EXPECT_TRUE(test().TimerMYZa->Enabled());
}

TEST_F(MagUploadCycleTest, FailedSwitchOnStopsWithoutASwitchOff)
{
    sim->injectNext({ReaderSim::FaultKind::Nak});
    page().RCommand->click();
    EXPECT_TRUE(ui.onlyBoxText().startsWith("通讯错误"));
    // The refused switch-on is the only command sent; the stop does not try to switch off what was
    // not switched on.
    EXPECT_EQ(switchCommands(), 1);
    EXPECT_TRUE(page().MreadOption2->isEnabled());
    expectIdle();
}

TEST_F(MagUploadCycleTest, StopButtonSwitchesOffAndBinaryUploadsShowBits)
{
    page().MreadOption2->click();
    page().RCommand->click();
    ASSERT_NO_FATAL_FAILURE(upload());
    EXPECT_EQ(trackBoxText(page().tracks.TrackText[1]), "00110011" "00110100");  // "34" as the hexadecimal text 3334
    page().RsCommand->click();
    EXPECT_EQ(switchCommands(), 2);
    // The first data byte is the read mode: 1 for the binary mode chosen above, 0 in the ASCII
    // frames at the top.
    EXPECT_EQ(sim->received().back().data.at(0), '1');  // the same read mode as the switch-on
    expectIdle();
}

TEST_F(MagUploadCycleTest, VanishedPortStopsTheWait)
{
    page().RCommand->click();
    line().hangUp();
    test().TimerMYZaTimer();
    // Fatal because back() on an empty list is undefined. Only the last box is checked, so the
    // test does not fix how many appear.
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_TRUE(ui.boxes.back().text.startsWith("通讯错误"));
    expectIdle();
}
