/*
 * Drives the baud rate button from the click through the Combot dialog to the simulated reader,
 * and checks the frame sent, the reader's new speed and the box shown. Each test queues the
 * dialog's outcome before the click, because the dialog runs inside it. The reader's answer
 * decides the box, and the host's own port settings stay as they were.
 */
#include "StatusSimFixture.h"

#include "reader/commands/Combot.h"

namespace {

// The name of the dialog's radio button, the parameter byte it puts into the 0x34 command, and the
// speed the simulated reader then has.
struct BaudCase {
    const char* option;
    uint8_t param;
    int speed;
};

void PrintTo(const BaudCase& c, std::ostream* os) { *os << c.option; }

class BaudRate : public CommonCommandsFixture, public ::testing::WithParamInterface<BaudCase> {};

TEST_P(BaudRate, ReaderChangesSpeedHostPortStays)
{
    const BaudCase c = GetParam();
    useModel(QStringLiteral("TOQ"));
    ui.dialogSteps.push_back(choose(QLatin1String(c.option)));
    main->IRcomb->click();
    EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("Combot")});
    // Option5, for example, sends 0x34 with '4', and the reader goes to 19200.
    EXPECT_EQ(lastFrame(), frame(0x34, c.param));
    EXPECT_EQ(card().baud, c.speed);
    // The host stays at 9600 even where the reader has left that speed, and the port stays open.
    EXPECT_EQ(main->MSComm1.Settings(), QStringLiteral("9600n81"));
    EXPECT_TRUE(main->MSComm1.PortOpen());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("设置波特率成功"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("设置波特率"));
}

INSTANTIATE_TEST_SUITE_P(Speeds, BaudRate, ::testing::Values(
    BaudCase{"Option4", '3', 9600}, BaudCase{"Option5", '4', 19200},
    BaudCase{"Option6", '5', 38400}, BaudCase{"Option7", '6', 57600}));

using BaudRateSingle = CommonCommandsFixture;

TEST_F(BaudRateSingle, RefusalAndUnknownAnswer)
{
    useModel(QStringLiteral("RIJ"));
    card().baudStatus = 'N';
    ui.dialogSteps.push_back(choose(QStringLiteral("Option7")));
    main->IRcomb->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置波特率失败"));

    ui.clear();
    // 'Q' is neither success nor refusal, so no box appears. The speed check at the end covers
    // both runs: neither answer may change it from 9600.
    card().baudStatus = 'Q';
    ui.dialogSteps.push_back(choose(QStringLiteral("Option5")));
    main->IRcomb->click();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(card().baud, 9600);
}

TEST_F(BaudRateSingle, CancelSendsNothing)
{
    useModel(QStringLiteral("TOQ"));
    // Set beforehand to a value other than 0, so that the 0 at the end proves the cancelled run
    // cleared it.
    NewBaudChoice = 6;
    ui.dialogSteps.push_back(cancel());
    main->IRcomb->click();
    EXPECT_TRUE(framesSent().empty());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(NewBaudChoice, 0);
}

TEST_F(BaudRateSingle, PortNotSetOpensNoDialog)
{
    // useModel is not called here, which leaves the port unset. That check comes before the
    // dialog, so no choice is asked for in vain.
    main->IRcomb->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_TRUE(ui.dialogsRun.empty());
}

}  // namespace
