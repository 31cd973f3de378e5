/*
 * Tests the command that switches card uploading on or off, called directly on the page without
 * running a read cycle, and the helpers beside it for log formatting and deadlines. The page
 * choices become a frame, the simulated reader answers, and the tests check the frame, the log,
 * the boxes and MagCmdOk. That flag and the page settings last beyond one call, and the log file
 * keeps growing, so tests that make several calls depend on their order or remove the log in
 * between.
 */
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTestExchange.h"
#include "reader/magnetic/MagTestLog.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QRadioButton>

class MagUploadSwitchTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        sim = makeReaderSim(QStringLiteral("MYZ"));
        ports->attach(1, *sim);
        // The flag is global and could still be true from an earlier test, which would hide a
        // switch-on that fails to set it.
        MagCmdOk = kFalse;
    }
    MagCardPage& page() { return *main->magPage; }
    // The marker text keeps a file that was not created apart from an empty one. The casts are
    // needed because this method is const while magAutoLogPath takes its arguments as non-const.
    QString log() const
    {
        QFile f(magAutoLogPath(const_cast<RecordingUi&>(ui), const_cast<ManualClock&>(clock)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<no log>");
    }
    // The switch answers with this reply body instead of the reader's own.
    void answer(std::vector<uint8_t> body)
    {
        // Only the body is replaced; the simulator still adds the length and a correct check byte.
        // The body is copied into the handler, which stays in force until the next call of answer.
        sim->on(0x46, [body](const ReaderSim::Command&) { return body; });
    }
};

TEST_F(MagUploadSwitchTest, FramesFollowThePageChoices)
{
    connect(QStringLiteral("ZAN-MYZ"));
    page().ReadMagTypeMYZDisable();  // the window's defaults: ASCII, all tracks, valid on withdrawal
    // After 46 30 come the read mode (30 is ASCII), the switch (31 is off), the track character
    // (37) and the validity choice (31).
    EXPECT_EQ(lastFrame(), (std::vector<uint8_t>{0x02, 0x00, 0x06, 0x46, 0x30, 0x30, 0x31, 0x37, 0x31, 0x03, 0x76}));
    EXPECT_FALSE(sim->state<MagUploadState>().uploadAllowed);
    EXPECT_EQ(MagCmdOk, kFalse);  // the switch-off never sets it

    page().MreadOption2->click();
    page().Track1Check->setChecked(false);
    page().DatavaliOption[1]->click();
    page().ReadMagTypeMYZEnable();
    // Each page change shows up in its own byte: 31 for binary, 35 for tracks 2 and 3, and 30 for
    // the other validity choice. The switch byte is now 30, for on.
    EXPECT_EQ(lastFrame(), (std::vector<uint8_t>{0x02, 0x00, 0x06, 0x46, 0x30, 0x31, 0x30, 0x35, 0x30, 0x03, 0x75}));
    EXPECT_EQ(MagCmdOk, kTrue);
    EXPECT_EQ(MagBinaryMode, kTrue);
    EXPECT_EQ(MagTrackSelect, '5');
    page().ReadMagTypeMYZDisable();
    // Only the switch byte goes from 30 to 31, so the XOR check byte changes in its lowest bit,
    // from 75 to 74.
    EXPECT_EQ(lastFrame().at(9), 0x03);
    EXPECT_EQ(lastFrame().at(10), 0x74);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MagUploadSwitchTest, TrackCharacterForEveryCombination)
{
    // The character is not simply the sum of the bits. Tracks 1 and 2 give index 3 and the
    // character 4, track 3 alone gives index 4 and the character 3; likewise 5 and 6 are swapped.
    const char expected[] = "01243657";  // by track 1 + 2 * track 2 + 4 * track 3
    for (int i = 0; i < 8; ++i) {
        page().Track1Check->setChecked(i & 1);
        page().Track2Check->setChecked(i & 2);
        page().Track3Check->setChecked(i & 4);
        EXPECT_EQ(page().trackSelectChar(), uint8_t(expected[i])) << i;
    }
}

TEST_F(MagUploadSwitchTest, WithoutPortNothingIsSentOrLogged)
{
    page().ReadMagTypeMYZDisable();
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口");
    EXPECT_EQ(log(), "<no log>");
}

TEST_F(MagUploadSwitchTest, LateAckIsACommunicationFailure)
{
    connect(QStringLiteral("ZAN-MYZ"));
    sim->injectNext({ReaderSim::FaultKind::Delay, 150});  // looked at once, 100 ms after the frame
    page().ReadMagTypeMYZEnable();
    EXPECT_TRUE(ui.onlyBoxText().startsWith("通讯错误"));
    EXPECT_EQ(log(), "SD: 02 00 06 46 30 30 30 37 31 03 77 \r\n\r\n");
    EXPECT_EQ(MagCmdOk, kFalse);
}

TEST_F(MagUploadSwitchTest, NakAndMissingReplyAreCommunicationFailures)
{
    connect(QStringLiteral("ZAN-MYZ"));
    sim->injectNext({ReaderSim::FaultKind::Nak});
    page().ReadMagTypeMYZDisable();
    EXPECT_EQ(log(), "SD: 02 00 06 46 30 30 31 37 31 03 76 \r\nRD: 15 \r\n\r\n");
    // The switch appends to the log, so without this the comparison below would also see the NAK
    // exchange.
    QFile::remove(magAutoLogPath(ui, clock));

    sim->injectNext({ReaderSim::FaultKind::NoReply});
    // The NAK call has already used 100 ms, so this one starts at 10:00:00.1. The ACK pause leads
    // to 00.2, and 03.2 rounds to 03.0, leaving a wait of 2800 ms: 2900 ms together.
    const int64_t start = clock.ticks();
    page().ReadMagTypeMYZDisable();
    // The 100 ms ACK pause, then a reply wait to the whole second nearest 10:00:00.2 + 3 s.
    EXPECT_EQ(clock.ticks() - start, 2900);
    EXPECT_EQ(page().MagWaitDeadline, 10 * 3600 + 3);
    EXPECT_EQ(log(), "SD: 02 00 06 46 30 30 31 37 31 03 76 \r\nRD: 06 \r\nSD: 05\r\n\r\n");
    // The boxes are not cleared between the two calls, so those of both failures are counted here
    // and must carry the same text.
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, ui.boxes[1].text);
}

TEST_F(MagUploadSwitchTest, StatusCharactersOfTheReply)
{
    connect(QStringLiteral("ZAN-MYZ"));
    // The status is the seventh body byte, at index 9 of the frame counted from 0, after 02 and
    // the two length bytes.
    answer({0x46, 0x30, 0x30, 0x30, 0x37, 0x31, 'N'});
    page().ReadMagTypeMYZDisable();  // a refused switch-off shows nothing
    EXPECT_TRUE(ui.boxes.empty());
    page().ReadMagTypeMYZEnable();
    EXPECT_EQ(ui.onlyBoxText(), "设置读卡方式失败");
    EXPECT_EQ(ui.boxes[0].title, "设置读卡");
    EXPECT_EQ(MagCmdOk, kFalse);
}

TEST_F(MagUploadSwitchTest, NegativeReplyUsesTheFiveVoltSupplyText)
{
    connect(QStringLiteral("ZAN-MYZ"));
    // A body that begins with N is a negative reply, and its third byte, here 5, is the code that
    // selects the box. The 30s fill it up to seven bytes, the length of a normal reply.
    answer({'N', 0x30, 5, 0x30, 0x30, 0x30, 0x30});
    page().ReadMagTypeMYZDisable();
    EXPECT_EQ(ui.onlyBoxText(), "可能出现的情况\r\n1、电源输入电压过高(>5V)\r\n2、电源输入电压过低(<10.5V)\r\n3、电源输出功率不足");
    EXPECT_EQ(ui.boxes[0].title, "输入电源电压不在卡机工作范围内");

    ui.clear();
    answer({'N', 0x30, 3, 0x30, 0x30, 0x30, 0x30});  // code 3 has no box, the log still ends
    QFile::remove(magAutoLogPath(ui, clock));
    page().ReadMagTypeMYZDisable();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(log().endsWith(" \r\n\r\n"));
}

TEST_F(MagUploadSwitchTest, BadCheckByteEndsSilentlyAndShortReplyIsADataError)
{
    connect(QStringLiteral("ZAN-MYZ"));
    sim->injectNext({ReaderSim::FaultKind::BadBcc});
    page().ReadMagTypeMYZEnable();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(MagCmdOk, kFalse);
    // The fault inverts the check byte, so the correct 2F arrives as D0. The frame is logged all
    // the same, but its Y status does not set MagCmdOk.
    EXPECT_TRUE(log().endsWith("RD: 02 00 07 46 30 30 30 37 31 59 03 D0 \r\n\r\n")) << log().toStdString();

    answer({0x46, 0x30, 0x30, 0x30});  // nine bytes with a good check byte: no status at position 9
    page().ReadMagTypeMYZEnable();
    EXPECT_EQ(ui.onlyBoxText(), "错误：请检查数据是否合法");
}

TEST_F(MagUploadSwitchTest, LogLinesBreakAfterEvery25Bytes)
{
    const QByteArray bytes(27, char(0xAB));
    // The second line is indented by four spaces, the width of "RD: ", so that the bytes line up.
    EXPECT_EQ(magLogBytes(QStringLiteral("RD: "), bytes),
              QStringLiteral("RD: ") + QStringLiteral("AB ").repeated(25) + QStringLiteral("\r\n    AB AB "));
    // The break follows the 25th byte at once rather than waiting for a 26th, so a line of exactly
    // 25 bytes ends with an empty indented one.
    EXPECT_EQ(magLogBytes(QStringLiteral("RD: "), QByteArray(25, 1)), QStringLiteral("RD: ") + QStringLiteral("01 ").repeated(25) + "\r\n    ");
}

TEST(MagDeadline, RoundsToTheNearestSecondOfTheDay)
{
    struct Case {
        QTime now;
        int64_t waitMs;
        int32_t deadline;
    };
    // The deadline is the second of the day after adding 3 s and rounding; the wait is the time
    // left until then. From 10:00:00.400 the sum is 36003.4, which gives 36003 and 2600 ms. Both
    // 36003.5 and 36004.5 go to 36004, so the waits are 3500 and 2500 ms. At 23:59:59 the result
    // is 86399 + 3 = 86402, not wrapped at 86400.
    const Case cases[] = {
        {QTime(10, 0, 0, 0), 3000, 36003},    {QTime(10, 0, 0, 400), 2600, 36003}, {QTime(10, 0, 0, 600), 3400, 36004},
        {QTime(10, 0, 0, 500), 3500, 36004},  // a half goes to the even second
        {QTime(10, 0, 1, 500), 2500, 36004},
        {QTime(23, 59, 59, 0), 3000, 86402},  // past midnight it still lasts its time-out
    };
    for (const Case& c : cases) {
        ManualClock clock(QDateTime(QDate(2026, 12, 15), c.now));
        int32_t deadline = 0;
        EXPECT_EQ(magDeadlineWaitMs(clock, 3, deadline), c.waitMs) << c.now.toString().toStdString();
        EXPECT_EQ(deadline, c.deadline);
    }
}
