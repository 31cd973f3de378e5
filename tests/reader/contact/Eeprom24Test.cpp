/*
 * Exercises the 24Cxx EEPROM controls of the contact page from the type name down to the frame on
 * the wire. A name becomes a one-byte type code, which every frame here carries after the command
 * byte. The table test scripts the reader's replies and so can present failures at will, while the
 * later tests let the simulated reader and card answer and check what they keep from one command
 * to the next.
 */
#include "FamilyFixture.h"

#include "reader/contact/Eeprom24Page.h"

#include <QLabel>
#include <QTest>

namespace {

// First byte of each command and reply body. It equals the type code of 24C64, so in a frame only
// the position tells the two apart.
constexpr uint8_t kCls = 0x36;
using Bytes = FamilyFixture::Bytes;

class Eeprom24 : public FamilyFixture {
public:
    // Set before each case, so a row lists only what differs. The length is hexadecimal: "80" asks
    // for 128 bytes, the whole grid.
    const Settings defaults{{"IC24XXCOMB", "24C01"}, {"IC24XXADD1", "00"}, {"IC24XXADD2", "00"}, {"IC24XXLONG", "80"}};
    QString range() { return find<QLabel>(QStringLiteral("IC24XXADDVAID"))->text(); }
    QComboBox* list() { return find<QComboBox>(QStringLiteral("IC24XXCOMB")); }
};

TEST_F(Eeprom24, TypeCodesMatchTheWholeText)
{
    // Lower case, a space at either end or an unlisted size gives 0x00, since nothing is trimmed
    // or folded.
    const std::pair<const char*, uint8_t> codes[] = {{"24C01", 0x30}, {"24C02", 0x31}, {"24C04", 0x32}, {"24C08", 0x33},
                                                     {"24C16", 0x34}, {"24C32", 0x35}, {"24C64", 0x36}, {"24c16", 0x00},
                                                     {" 24C16", 0x00}, {"24C16 ", 0x00}, {"", 0x00}, {"24C128", 0x00}};
    for (const auto& [text, code] : codes) EXPECT_EQ(IC24TypeCode(QLatin1String(text)), code) << text;
}

TEST_F(Eeprom24, EveryCommandSendsItsFrameAndShowsItsReply)
{
    connect();
    // The third byte of a frame counts the body, from the class byte up to the closing 3: a read
    // has 6, a write 6 plus its data, so two cells of data make 8. Rows with an empty frame must
    // be stopped before anything is sent.
    const std::vector<Case> cases = {
        {"IC24TYPE", {}, {2, 0, 3, kCls, 0x30, 0x30, 3}, {kCls, 0x30, 0x30, 'Y'}, "设置成功", "卡类型", kKept},
        {"IC24TYPE", {{"IC24XXCOMB", "24C64"}}, {2, 0, 3, kCls, 0x30, 0x36, 3}, {kCls, 0x30, 0x36, 'N'}, "设置失败 ", "卡类型", kKept},
        {"IC24TYPE", {{"IC24XXCOMB", "24c16"}}, {2, 0, 3, kCls, 0x30, 0x00, 3}, {kCls, 0x30, 0x00, 'W'}, "卡不在IC卡操作位置上",
         "卡类型", kKept},
        {"IC24XXREAD", {{"IC24XXCOMB", "24C32"}, {"IC24XXADD1", "0F"}, {"IC24XXADD2", "FE"}, {"IC24XXLONG", "2"}},
         {2, 0, 6, kCls, 0x31, 0x35, 0x0F, 0xFE, 0x02, 3}, {kCls, 0x31, 0x35, 'Y', 0x0F, 0xFE, 0x02, 0xAB, 0x01}, "读数据成功",
         "读数据", "AB 01  "},
        {"IC24XXREAD", {}, {2, 0, 6, kCls, 0x31, 0x30, 0, 0, 0x80, 3}, {kCls, 0x31, 0x30, 'N'}, "读数据失败", "读数据", kEmptied},
        // More bytes than the grid has cells: shown as far as they go, and no success.
        {"IC24XXREAD", {}, {2, 0, 6, kCls, 0x31, 0x30, 0, 0, 0x80, 3},
         [] {
             Bytes b{kCls, 0x31, 0x30, 'Y', 0, 0, 0x80};
             // One byte more than the 128 cells, though the reply's own length byte still says
             // 0x80.
             b.resize(b.size() + 129, 0x42);
             return b;
         }(),
         kDataError, kWarning, "42 42 42 42"},
        {"IC24XXWRITE", {{"IC24XXADD2", "40"}, {"IC24XXLONG", "02"}}, {2, 0, 8, kCls, 0x32, 0x30, 0, 0x40, 2, 0x11, 0x11, 3},
         {kCls, 0x32, 0x30, 'Y'}, "写数据成功", "不带校验写数据", kKept},
        {"IC24XXWRITE", {{"IC24XXLONG", "00"}}, {2, 0, 6, kCls, 0x32, 0x30, 0, 0, 0, 3}, {kCls, 0x32, 0x30, 'E'}, "读卡器中无卡",
         "不带校验写数据", kKept},
        {"IC24XXWRITEParity", {{"IC24XXLONG", "01"}}, {2, 0, 7, kCls, 0x33, 0x30, 0, 0, 1, 0x11, 3}, {kCls, 0x33, 0x30, 'N'},
         "写数据失败", "带校验写数据", kKept},
        {"IC24XXWRITEParity", {{"IC24XXLONG", "02"}, {"ICText(1)", ""}}, {}, {}, kNoData, kWarning, "11  11 11"},
        {"IC24XXWRITE", {{"IC24XXADD1", ""}, {"IC24XXLONG", "01"}}, {}, {}, kDataError, kWarning, kKept},
    };
    ASSERT_NO_FATAL_FAILURE(runCases(kCls, defaults, cases));
}

TEST_F(Eeprom24, RangeLabelFollowsEditsAndTheTypeCommand)
{
    connect();
    EXPECT_EQ(range(), QStringLiteral("起始地址范围"));
    // Typing refreshes at the keystroke that completes a type name.
    list()->lineEdit()->clear();
    QTest::keyClicks(list()->lineEdit(), QStringLiteral("24C0"));
    EXPECT_EQ(range(), QStringLiteral("起始地址范围"));
    QTest::keyClicks(list()->lineEdit(), QStringLiteral("8"));
    EXPECT_EQ(range(), QStringLiteral("起始地址范围:0x0000-0x03FF"));
    EXPECT_TRUE(framesSent().empty());

    // Choosing a row is no edit; a type command answered 'Y' refreshes.
    list()->setCurrentIndex(6);
    // The list now names 24C64, but the label keeps the 24C08 range until the reader accepts the
    // type.
    EXPECT_EQ(range(), QStringLiteral("起始地址范围:0x0000-0x03FF"));
    ASSERT_TRUE(oneBoxAfter("IC24TYPE", "设置成功", "卡类型"));
    EXPECT_EQ(range(), QStringLiteral("起始地址范围:0x0000-0x1FFF"));
    // The simulated reader has taken the code too, not just the label.
    EXPECT_EQ(sim->state<Eeprom24State>().readerType, 0x36);
    // A text of no type leaves the caption.
    QTest::keyClicks(list()->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(range(), QStringLiteral("起始地址范围:0x0000-0x1FFF"));
}

TEST_F(Eeprom24, WriteThenReadAgainstTheCard)
{
    connect();  // the simulated card is a 24C02
    set({{"IC24XXCOMB", "24C02"}, {"IC24XXADD1", "00"}, {"IC24XXADD2", "FC"}, {"IC24XXLONG", "04"}});
    fillCells(4, QStringLiteral("9C"));
    ASSERT_TRUE(oneBoxAfter("IC24XXWRITEParity", "写数据成功", "带校验写数据"));
    set("IC24XXADD2", "FB");
    set("IC24XXLONG", "05");
    ASSERT_TRUE(oneBoxAfter("IC24XXREAD", "读数据成功", "读数据"));
    // The write filled FC to FF, the last four of the card's 256 bytes. Reading from FB shows one
    // untouched FF before them, and the sixth cell stays empty.
    EXPECT_EQ(cells(0, 6), QStringLiteral("FF 9C 9C 9C 9C "));
    // Past the end of the card's memory.
    set("IC24XXADD2", "FD");
    // The length is still 5, so FD would run to 0x101. The read left five filled cells, so the
    // page sends the write and the refusal comes from the simulator.
    ASSERT_TRUE(oneBoxAfter("IC24XXWRITE", "写数据失败", "不带校验写数据"));
}

}  // namespace
