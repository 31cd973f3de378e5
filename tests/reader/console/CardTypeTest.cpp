/*
 * Clicks the card type button and checks how the reader's two-character answer turns into a box, a
 * page and a chosen option. With most models here the click sends the detection command at once;
 * with TOQ it first moves the card, and only a successful move lets detection follow. The
 * simulator is given its answers before the click, and the frames sent, the boxes and the widgets
 * are read after it. The two parameterised suites hold the answer table and the outcomes of the
 * move.
 */
#include "StatusSimFixture.h"

#include "platform/ScrollingPage.h"
#include "platform/TwoRowTabs.h"
#include "reader/console/MonitorPage.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/TypeABPage.h"
#include "sim/reader/MoveCommandsSim.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// One row of the answer table: the reader's pair and the state the console must be in afterwards.
// page1 is an index in SSTab1, page2 one in SSTab2 on the contact page.
struct PairCase {
    const char* pair;
    const char* text;  // nullptr: no box
    int page1;         // -1 unchanged
    int page2;         // -1 unchanged
    int rfOption;      // RFCARDTYPEOption chosen afterwards (starts at 0)
    int cpuOption;     // 1 CPUOption1, 2 CPUOption2 (starts at 1)
};

// The quotes keep the empty pair visible in the test output.
void PrintTo(const PairCase& c, std::ostream* os) { *os << "pair \"" << c.pair << "\""; }

class CardTypePairs : public CommonCommandsFixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(CardTypePairs, SelectPagesAndOptions)
{
    const PairCase c = GetParam();
    useModel(QStringLiteral("RIJ"));
    card().cardType = c.pair;
    // Starts from SSTab1 page 5 and SSTab2 page 9, which no row of the table leads to. A page left
    // alone can therefore not be mistaken for one that was selected.
    bringForward(main->monitorPage);
    main->contactPage->SSTab2->setCurrentIndex(9);
    main->IRCARDTYPE->click();

    // This model sends the detection command alone, with no move before it.
    ASSERT_EQ(framesSent().size(), 1u);
    EXPECT_EQ(lastFrame(), frame(0x31, 0x31));
    if (c.text) {
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("自动测卡型"));
    } else {
        EXPECT_TRUE(ui.boxes.empty());
    }
    // -1 in a row stands for the starting page set above.
    EXPECT_EQ(main->SSTab1->currentIndex(), c.page1 < 0 ? 5 : c.page1);
    EXPECT_EQ(main->contactPage->SSTab2->currentIndex(), c.page2 < 0 ? 9 : c.page2);
    // Checks all three options, so a second one left checked would fail too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(main->mifarePage->RFCARDTYPEOption[size_t(i)]->isChecked(), i == c.rfOption) << i;
    EXPECT_EQ(main->typeABPage->CPUOption1->isChecked(), c.cpuOption == 1);
    EXPECT_EQ(main->typeABPage->CPUOption2->isChecked(), c.cpuOption == 2);
}

// "31", for example, shows SLE4428 and opens page 3, then page 2 inside it; "05" opens page 2 and
// switches to CPUOption2. Pairs that begin with N show a box but move no page, and pairs the table
// does not know do nothing at all.
INSTANTIATE_TEST_SUITE_P(Table, CardTypePairs, ::testing::Values(
    PairCase{"N0", "读卡器中无卡 ", -1, -1, 0, 1},
    PairCase{"N1", "未知卡类型", -1, -1, 0, 1},
    PairCase{"N2", "卡不在IC卡操作的位置上", -1, -1, 0, 1},
    PairCase{"00", "RF S50", 1, -1, 0, 1},
    PairCase{"01", "RF S70", 1, -1, 1, 1},
    PairCase{"02", "RF UL", 1, -1, 2, 1},
    PairCase{"04", "TYPE A CPU", 2, -1, 0, 1},
    PairCase{"05", "TYPE B CPU", 2, -1, 0, 2},
    PairCase{"09", "RF CARD BUT Unknow Type", 1, -1, 0, 1},
    PairCase{"10", "CPU 卡(T=0)", 3, 0, 0, 1},
    PairCase{"11", "CPU 卡(T=1)", 3, 0, 0, 1},
    PairCase{"20", "24C01", 3, 4, 0, 1},
    PairCase{"23", "24C08", 3, 4, 0, 1},
    PairCase{"26", "24C64", 3, 4, 0, 1},
    PairCase{"30", "SLE4442", 3, 3, 0, 1},
    PairCase{"31", "SLE4428", 3, 2, 0, 1},
    PairCase{"40", "AT88S102", 3, 8, 0, 1},
    PairCase{"41", "AT88S1604", 3, 5, 0, 1},
    PairCase{"42", "AT45D041", 3, 7, 0, 1},
    PairCase{"43", "AT88S1608", 3, 6, 0, 1},
    PairCase{"27", nullptr, -1, -1, 0, 1},   // not in the table
    PairCase{"0", nullptr, -1, -1, 0, 1},    // second character missing: ETX is not one
    PairCase{"", nullptr, -1, -1, 0, 1}));

using CardTypeDetection = CommonCommandsFixture;

TEST_F(CardTypeDetection, UnknownRfTypeKeepsChosenCardType)
{
    useModel(QStringLiteral("NOJ"));
    // Option 0 is the one chosen at the start, so the table's "09" row cannot tell "kept" from
    // "reset to 0". Starting from option 1 can.
    main->mifarePage->RFCARDTYPEOption[1]->click();
    card().cardType = "09";
    main->IRCARDTYPE->click();
    EXPECT_EQ(main->SSTab1->currentIndex(), 1);
    EXPECT_TRUE(main->mifarePage->RFCARDTYPEOption[1]->isChecked());
}

TEST_F(CardTypeDetection, ChoosesRfTypeEvenWhileThePageIsDisabled)
{
    // Choosing from code is not an operator's click: a disabled frame does not stop it.
    useModel(QStringLiteral("MYZ"));
    // Disabling the frame disables the buttons in it, and QAbstractButton::click() does nothing on
    // a disabled button. Selecting through click() would fail here.
    main->mifarePage->RFcardFrame1->setEnabled(false);
    card().cardType = "02";
    main->IRCARDTYPE->click();
    EXPECT_TRUE(main->mifarePage->RFCARDTYPEOption[2]->isChecked());
}

TEST_F(CardTypeDetection, NoModelWarns)
{
    // Even an empty model name goes through useModel, which gets the port past its own check, so
    // the warning reached is the one about the model.
    useModel(QString());
    main->IRCARDTYPE->click();
    EXPECT_TRUE(framesSent().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("你所选择的机型没有测IC卡类型命令"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
}

TEST_F(CardTypeDetection, PortNotSetWarns)
{
    main->IRCARDTYPE->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
}

// One outcome of the card move that TOQ makes before detection.
struct MoveCase {
    char status;         // answer to the move; 0: the link fails
    const char* text;    // box of the move, nullptr none
    bool detects;        // the card-type command follows
};

// Status 0 prints as '-', since a NUL character would not be readable.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << "move " << (c.status ? c.status : '-'); }

class CardTypeToqMove : public CommonCommandsFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CardTypeToqMove, MoveOutcomeDecidesDetection)
{
    const MoveCase c = GetParam();
    useModel(QStringLiteral("TOQ"));
    card().cardType = "30";
    // The status is queued for the next 0x32 command only. Row 0 has no answer to queue, so the
    // simulator stays silent and the exchange itself fails.
    if (c.status) cardPath(*sim).nextStatus[0x32].push_back(uint8_t(c.status));
    else sim->injectNext({ReaderSim::FaultKind::Silence});
    main->IRCARDTYPE->click();

    const auto frames = framesSent();
    // Has to stop the test on a mismatch, because frames[0] and frames[1] are read below.
    ASSERT_EQ(frames.size(), c.detects ? 2u : 1u);
    EXPECT_EQ(frames[0], frame(0x32, 0x2F));
    // -1 marks the position as reached, and only 'Y' may set it; after any other outcome it must
    // be 0.
    EXPECT_EQ(main->IcPositionReached, c.detects ? -1 : 0);
    // Holds for each outcome, also where the detection has been appended to the move's text.
    EXPECT_FALSE(main->monitorPage->CheckRecord->isChecked());
    if (c.detects) {
        EXPECT_EQ(frames[1], frame(0x31, 0x31));
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("SLE4442"));
        // Both exchanges stay on the monitor: the detection was appended to the move.
        EXPECT_EQ(main->monitorPage->SDTDText->toPlainText().count(QStringLiteral("SD: 02")), 2);
    } else if (c.text) {
        // A refused move shows its own box under its own title, and nothing of the detection.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("卡走位到IC卡位置"));
    } else if (c.status) {
        // A status the console does not know, here 'X', ends the run without a box and without
        // detection.
        EXPECT_TRUE(ui.boxes.empty());
    } else {
        ASSERT_EQ(ui.boxes.size(), 1u);  // the link's own box only
        EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("通讯错误")));
    }
}

// Only 'Y' goes on to detection. The last two rows both have no text but differ: 'X' is an answer
// and shows nothing, while 0 is a failed link and shows the link's box.
INSTANTIATE_TEST_SUITE_P(Outcomes, CardTypeToqMove, ::testing::Values(
    MoveCase{'Y', nullptr, true},
    MoveCase{'N', "卡走位到IC卡操作位置时失败", false},
    MoveCase{'E', "读卡器中无卡", false},
    MoveCase{'W', "卡不在允许操作的位置上", false},
    MoveCase{'X', nullptr, false},
    MoveCase{0, nullptr, false}));

}  // namespace
