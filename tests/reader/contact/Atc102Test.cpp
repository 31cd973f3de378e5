/*
 * Drives the ATC102 controls of the console. A table first checks each button against scripted
 * replies: the frame that goes out, the box that follows and what the grid holds afterwards. The
 * later tests let the simulated card answer, so that verification, writing, erasing and key
 * counters act on one another. Option buttons choose the zone for a command and some of them also
 * rewrite address and length boxes, so settings have to be made in order, with the option before
 * the boxes.
 */
#include "FamilyFixture.h"

#include "platform/Widgets.h"

#include <QLabel>

namespace {

constexpr uint8_t kCls = 0x3A;
using Bytes = FamilyFixture::Bytes;

class Atc102 : public FamilyFixture {
public:
    // One option of each of the four groups is chosen first, since choosing one can overwrite the
    // address and length boxes set after it.
    const Settings defaults{{"ATC102A4area(0)", ""},    {"ATC102A4area(3)", ""},     {"ATC102A4area(5)", ""},
                            {"ATC102A4area(8)", ""},    {"ATC102A5add", "00"},       {"ATC102A6long", "10"},
                            {"ATC102A5add01", "00"},    {"ATC102A6long01", "01"},    {"ATC102A1pass01", "F0"},
                            {"ATC102A1pass02", "F0"},   {"ATC102A6Anquan", "30"},    {"ATC102A7EC", "31"}};
    QString text(const char* name)
    {
        // Labels and edit boxes are both read by name. The label is tried first, and a name that
        // is no label falls through to the edit box.
        if (auto* l = find<QLabel>(QLatin1String(name))) return l->text();
        return find<QLineEdit>(QLatin1String(name))->text();
    }
    bool chosen(int i) { return find<QRadioButton>(indexed(QStringLiteral("ATC102A4area"), i))->isChecked(); }
    Atc102State& card102() { return sim->state<Atc102State>(); }
};

// Builds an expected frame up to the closing 3, without the XOR byte. ffs appends that many FF
// bytes, which stand for a key left at FF.
Bytes frame(std::initializer_list<uint8_t> params, uint8_t op, size_t ffs = 0)
{
    Bytes f{2, 0, 0, kCls, op};
    f.insert(f.end(), params);
    f.insert(f.end(), ffs, 0xFF);
    // Must come before the closing 3 is added, as the length covers class, operation and data
    // only. With one parameter and six FF bytes the size here is 12, giving 9. The high length
    // byte stays 0, so this serves data of up to 255 bytes in all.
    f[2] = uint8_t(f.size() - 3);
    f.push_back(3);
    return f;
}

TEST_F(Atc102, EveryCommandSendsItsFrameAndShowsItsReply)
{
    connect();
    // Each row gives the button, settings on top of the defaults, the expected frame, the scripted
    // reply, the box's text and title, and the grid afterwards. An empty frame means the press is
    // refused before sending. A single digit such as 5 is sent as 05. Erasing zone 1 sends a key
    // of six bytes, and zone 2 sends the byte from ATC102A7EC and four key bytes. The row that
    // empties ATC102A3pass03 comes after the other zone erasures because the defaults do not fill
    // that box again.
    const std::vector<Case> cases = {
        {"ATC102RESET", {}, frame({}, 0x30), {kCls, 0x30, 'Y'}, "复位成功", "卡复位", kKept},
        {"ATC102PASS", {{"ATC102A1pass02", "5"}}, frame({0xF0, 0x05}, 0x31), {kCls, 0x31, 0xF0, 'Y'}, "校验密码成功", "校验密码", kKept},
        {"ATC102PASS", {}, frame({0xF0, 0xF0}, 0x31), {kCls, 0x31, 0xF0, 'F'}, "卡巳报废", "校验密码", kKept},
        {"ATC102PASS", {{"ATC102A1pass01", ""}}, {}, {}, kDataError, kWarning, kKept},
        {"ATC102READ", {{"ATC102A6long", "02"}}, frame({0x30, 0x00, 0x02}, 0x32), {kCls, 0x32, 0x30, 'Y', 0, 2, 0xAB, 0xCD},
         "读数据成功", "读存储区", "AB CD  "},
        {"ATC102READ", {{"ATC102A4area(6)", ""}}, frame({0x31, 0x16, 0x10}, 0x32), {kCls, 0x32, 0x31, 'N'}, "读数据失败", "读存储区",
         kEmptied},
        {"ATC102Write", {{"ATC102A4area(7)", ""}, {"ATC102A6long", "02"}}, frame({0x32, 0x5C, 0x02, 0x11, 0x11}, 0x34),
         {kCls, 0x34, 0x32, 'Y'}, "写数据成功", "写数据到存储区", kKept},
        {"ATC102Write", {{"ATC102A6long", "00"}}, frame({0x30, 0x00, 0x00}, 0x34), {kCls, 0x34, 0x30, 'W'}, "卡不在IC卡操作位置上",
         "写数据到存储区", kKept},
        // The length box is read before the cells, the address box after them.
        {"ATC102Write", {{"ATC102A6long", ""}, {"ICText(0)", ""}}, {}, {}, kDataError, kWarning, " 11 11 11"},
        {"ATC102Write", {{"ATC102A5add", ""}, {"ATC102A6long", "01"}, {"ICText(0)", ""}}, {}, {}, kNoData, kWarning, " 11 11 11"},
        {"ATC102Write", {{"ATC102A5add", ""}, {"ATC102A6long", "01"}}, {}, {}, kDataError, kWarning, kKept},
        {"ATC102EARSEData", {}, frame({0x30, 0x00, 0x01}, 0x33), {kCls, 0x33, 0x30, 'Y'}, "擦除数据成功", "擦除存储区数据", kKept},
        {"ATC102EARSEData", {{"ATC102A4area(10)", ""}, {"ATC102A6long01", "40"}}, frame({0x32, 0x5C, 0x40}, 0x33),
         {kCls, 0x33, 0x32, 'N'}, "擦除数据失败", "擦除存储区数据", kKept},
        {"ATC102EARSEZone", {}, frame({0x33}, 0x33, 6), {kCls, 0x33, 0x33, 'F'}, "应用2区巳报废，只读不能写", "擦除存储区", kKept},
        {"ATC102EARSEZone", {{"ATC102A4area(4)", ""}}, frame({0x34, 0x31}, 0x33, 4), {kCls, 0x33, 0x34, 'Y'}, "擦除成功",
         "擦除存储区", kKept},
        {"ATC102EARSEZone", {{"ATC102A4area(4)", ""}, {"ATC102A3pass03", ""}}, {}, {}, kDataError, kWarning, kKept},
        {"ATC102CHANGE", {}, frame({0x30, 0xF0, 0xF0}, 0x35), {kCls, 0x35, 0x30, 'W'}, "卡不在允许操作的位置上", "更改密码", kKept},
        {"ATC102CHANGE", {{"ATC102A4area(1)", ""}}, frame({0x31}, 0x35, 6), {kCls, 0x35, 0x31, 'Y'}, "更改密码成功", "更改密码", kKept},
        {"ATC102CHANGE", {{"ATC102A4area(2)", ""}}, frame({0x32}, 0x35, 4), {kCls, 0x35, 0x32, 'N'}, "更改密码失败", "更改密码", kKept},
        {"ATC102Format", {{"ATC102A6Anquan", "32"}}, frame({0x32}, 0x36), {kCls, 0x36, 0x32, 'Y'}, "个人化成功", "个人化", kKept},
        {"ATC102ECINVALID", {}, frame({}, 0x37), {kCls, 0x37, 'Y'}, "操作成功", "EC 无效", kKept},
        {"ATC102ECINVALID", {}, frame({}, 0x37), {kCls, 0x37, 'E'}, "读卡器中无卡", "EC 无效", kKept},
    };
    ASSERT_NO_FATAL_FAILURE(runCases(kCls, defaults, cases));
}

TEST_F(Atc102, FourIndependentOptionGroupsAndZoneDefaults)
{
    // The groups are options 0 to 2 for changing a password, 3 and 4 for erasing a zone, 5 to 7
    // for reading and writing, and 8 to 10 for erasing data.
    for (int i : {0, 3, 5, 8}) EXPECT_TRUE(chosen(i)) << i;
    EXPECT_EQ(text("ICLabel110(13)"), QStringLiteral("地址范围:一二区以外"));

    set({{"ATC102A5add", "33"}, {"ATC102A4area(9)", ""}});
    // Option 9 belongs to data erasure, so it sets that group's address and range label. The 33
    // typed for reading and writing stays, as does its label.
    EXPECT_EQ(text("ATC102A5add01"), QStringLiteral("16"));
    EXPECT_EQ(text("ICLabel110(12)"), QStringLiteral("地址范围:0x16-0x55"));
    EXPECT_EQ(text("ATC102A5add"), QStringLiteral("33"));
    EXPECT_EQ(text("ICLabel110(13)"), QStringLiteral("地址范围:一二区以外"));

    set("ATC102A4area(7)", "");
    // The same kind of choice in the read and write group does replace the typed 33, here with the
    // first address of zone 2.
    EXPECT_EQ(text("ATC102A5add"), QStringLiteral("5C"));
    EXPECT_EQ(text("ICLabel110(13)"), QStringLiteral("地址范围:0x5C-0x9B"));
    set({{"ATC102A4area(2)", ""}, {"ATC102A4area(4)", ""}});
    // Options for passwords and zone erasure have no address of their own and leave this box
    // alone.
    EXPECT_EQ(text("ATC102A5add"), QStringLiteral("5C"));
    EXPECT_TRUE(chosen(7) && chosen(9) && chosen(2) && chosen(4));
    EXPECT_FALSE(chosen(0) || chosen(3) || chosen(5) || chosen(8));
    set("ATC102A4area(5)", "");
    EXPECT_EQ(text("ATC102A5add"), QStringLiteral("00"));
    EXPECT_EQ(text("ATC102A6long"), QStringLiteral("10"));
}

TEST_F(Atc102, WriteThenReadAgainstTheCard)
{
    connect();
    set({{"ATC102A4area(6)", ""}, {"ATC102A6long", "03"}});
    fillCells(3, QStringLiteral("E1"));
    // Refused by the card and not by the page: the same cells are accepted once the code is
    // verified.
    ASSERT_TRUE(oneBoxAfter("ATC102Write", "写数据失败", "写数据到存储区"));  // the security code first
    ASSERT_TRUE(oneBoxAfter("ATC102PASS", "校验密码成功", "校验密码"));
    ASSERT_TRUE(oneBoxAfter("ATC102Write", "写数据成功", "写数据到存储区"));
    set("ATC102A6long", "04");
    ASSERT_TRUE(oneBoxAfter("ATC102READ", "读数据成功", "读存储区"));
    // Three bytes were written and four read, so the fourth is still the erased FF.
    EXPECT_EQ(cells(0, 5), QStringLiteral("E1 E1 E1 FF "));
    // Outside the chosen zone.
    set("ATC102A5add", "54");
    // Zone 1 ends at 0x55, and four bytes from 0x54 would run to 0x57.
    ASSERT_TRUE(oneBoxAfter("ATC102READ", "读数据失败", "读存储区"));

    // A new security code holds from the next verification on.
    set({{"ATC102A1pass1", "12"}, {"ATC102A1pass2", "34"}});
    ASSERT_TRUE(oneBoxAfter("ATC102CHANGE", "更改密码成功", "更改密码"));
    // The new code comes from ATC102A1pass1 and ATC102A1pass2, while verification reads
    // ATC102A1pass01 and ATC102A1pass02. That is why the old code is still entered for the attempt
    // after the reset.
    EXPECT_EQ(card102().securityCode.value, (Bytes{0x12, 0x34}));
    ASSERT_TRUE(oneBoxAfter("ATC102RESET", "复位成功", "卡复位"));
    ASSERT_TRUE(oneBoxAfter("ATC102PASS", "校验密码失败", "校验密码"));
    set({{"ATC102A1pass01", "12"}, {"ATC102A1pass02", "34"}});
    ASSERT_TRUE(oneBoxAfter("ATC102PASS", "校验密码成功", "校验密码"));
}

TEST_F(Atc102, WrongEraseKeysAreCountedUntilTheZoneIsBlocked)
{
    connect();
    // Any value but FF will do here, so that an erasure would be noticed.
    card102().memory[0x5C] = 0x00;
    set({{"ATC102A4area(4)", ""}, {"ATC102A3pass01", "00"}});
    // Eight wrong keys are allowed: the counter reads 7 after the first and 0 after the eighth.
    for (int left = 7; left >= 0; --left) {
        ASSERT_TRUE(oneBoxAfter("ATC102EARSEZone", "擦除失败", "擦除存储区"));
        EXPECT_EQ(card102().zone2Key.attemptsLeft, left);
    }
    set("ATC102A3pass01", "FF");
    // The right key comes too late. The box differs from that of a wrong key, and the byte at 0x5C
    // is still not erased.
    ASSERT_TRUE(oneBoxAfter("ATC102EARSEZone", "应用2区巳报废，只读不能写", "擦除存储区"));
    EXPECT_EQ(card102().memory[0x5C], 0x00);

    // Zone 1 with its right key.
    card102().memory[0x20] = 0x00;
    set("ATC102A4area(3)", "");
    // Zone 1 can still be erased, so the block on zone 2 does not spread.
    ASSERT_TRUE(oneBoxAfter("ATC102EARSEZone", "擦除成功", "擦除存储区"));
    EXPECT_EQ(card102().memory[0x20], 0xFF);
}

}  // namespace
