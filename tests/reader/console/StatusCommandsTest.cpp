/*
 * Clicks the status button and checks how the reply's status characters become the lines of one
 * message box. Each table row selects a model, sets the characters on the simulated card and names
 * the expected text, or none. Single tests cover an undetected model, a refused command and a port
 * that is not set.
 */
#include "StatusSimFixture.h"

namespace {

struct StatusCase {
    const char* model;
    const char* status;   // characters from offset 2 on
    const char* message;  // nullptr: no box
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.model << " \"" << c.status << "\""; }

class StatusLines : public CommonCommandsFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLines, PerModelDecoding)
{
    const StatusCase c = GetParam();
    useModel(QLatin1String(c.model));
    card().status = c.status;
    main->IRStatus->click();
    // Checked before the message, because the request must go out even when the reply gives
    // nothing to show.
    EXPECT_EQ(lastFrame(), frame(0x31, 0x30));
    if (!c.message) {
        EXPECT_TRUE(ui.boxes.empty());
        return;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("读卡器状态"));
}

// A character's meaning depends on its place and the model. "JJN" on TOQ gives card inside, entry
// by switch and rear entry forbidden, while RIJ stops after two lines. An unknown later character
// leaves its line empty but keeps the line break, as "FZZ" shows.
INSTANTIATE_TEST_SUITE_P(Groups, StatusLines, ::testing::Values(
    StatusCase{"VEQ", "Y", "读卡器中有一张卡"},
    StatusCase{"NOJ", "N", "读卡器中无卡或卡没有插到位"},
    StatusCase{"VEQ", "E", nullptr},
    StatusCase{"MYZ", "Z1", "读卡器中有卡不到位\r\n磁卡操作不正确，可读"},
    StatusCase{"MYZ", "X2", "\r\n无磁卡操作，不可读"},
    StatusCase{"MYZ", "Y", "读卡器中有卡\r\n"},  // second character missing: an empty line
    StatusCase{"PUX", "ON", "卡机前端有卡\r\n禁止进卡"},
    StatusCase{"PUX", "NY", "读卡器中无卡\r\n允许进卡"},
    StatusCase{"RIJ", "JJN", "卡机内有卡\r\n允许开关方式进卡"},
    StatusCase{"RIJ", "KI", "卡机IC卡操作位置有卡\r\n允许磁卡方式进卡"},
    StatusCase{"TOQ", "JJN", "卡机内有卡\r\n允许开关方式进卡\r\n卡机禁止后端进卡"},
    StatusCase{"TOQ", "MKJ", "卡机后端不持卡位置有卡\r\n允许磁信号方式进卡\r\n卡机允许后端进卡"},
    StatusCase{"TOQ", "FZZ", "卡机内有长卡\r\n\r\n"},
    StatusCase{"TOQ", "", nullptr},  // no status character at all
    StatusCase{"VEQ", "", nullptr}));

using StatusCommands = CommonCommandsFixture;

TEST_F(StatusCommands, NoModelSendsNothing)
{
    useModel(QString());
    main->IRStatus->click();
    EXPECT_TRUE(framesSent().empty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(StatusCommands, NegativeReplyShowsOnlyTheReaderError)
{
    useModel(QStringLiteral("RIJ"));
    // The reader refuses the command, so its error must be the only box, with no status box after
    // it.
    sim->injectNext({ReaderSim::FaultKind::Negative, 2});
    main->IRStatus->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("命令不能执行"));
}

TEST_F(StatusCommands, PortNotSetWarns)
{
    main->IRStatus->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
}

}  // namespace
