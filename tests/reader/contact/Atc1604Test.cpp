/*
 * Drives the ATC1604 controls of the console, first with scripted replies for each command and
 * then against the simulated card. Password type and zone are chosen by name in editable combo
 * boxes, so a name may also be incomplete or unknown, and such a name is refused before anything
 * is sent. Choosing a password type fills the password boxes, which is why tests set the type
 * before they enter a different password. On the card, writing to a zone and erasing it depend on
 * two separate passwords.
 */
#include "FamilyFixture.h"

namespace {

constexpr uint8_t kCls = 0x3B;
using Bytes = FamilyFixture::Bytes;

class Atc1604 : public FamilyFixture {
public:
    // No password is listed because the type brings its own: AA AA for the main password, FF FF
    // for the zone passwords used here.
    const Settings defaults{{"ATC1604PassModel1", "主密码"}, {"ATC1604AreaModel1", "主区"}, {"ATC1604add1", "00"},
                            {"ATC1604add2", "00"}, {"ATC1604Long", "80"}, {"ATC1604A6format", "30"}};
    QString box(const char* name) { return find<QLineEdit>(QLatin1String(name))->text(); }
    QComboBox* types() { return find<QComboBox>(QStringLiteral("ATC1604PassModel1")); }
};

TEST_F(Atc1604, EveryCommandSendsItsFrameAndShowsItsReply)
{
    connect();
    // Password types count from 0x30 with the main password first, up to 0x38 for the erase
    // password of zone 4. Zones count differently: zone 1 is 0x30, zone 4 is 0x33 and the main
    // zone comes last as 0x34. Names must match exactly, so a main zone name with a trailing space
    // is refused. A refused read still empties the grid, while refused writes and erasures keep
    // it. Addresses take two bytes, high byte first, and a write of length 00 is sent without
    // data.
    const std::vector<Case> cases = {
        {"ATC1604RESET", {}, {2, 0, 2, kCls, 0x30, 3}, {kCls, 0x30, 'Y'}, "复位成功", "卡复位", kKept},
        {"ATC1604PASS", {}, {2, 0, 5, kCls, 0x31, 0x30, 0xAA, 0xAA, 3}, {kCls, 0x31, 0x30, 'Y'}, "验证密码成功", "验证密码", kKept},
        {"ATC1604PASS", {{"ATC1604PassModel1", "四区擦除密码"}}, {2, 0, 5, kCls, 0x31, 0x38, 0xFF, 0xFF, 3},
         {kCls, 0x31, 0x38, 'N'}, "验证密码失败", "验证密码", kKept},
        {"ATC1604PASS", {}, {2, 0, 5, kCls, 0x31, 0x30, 0xAA, 0xAA, 3}, {kCls, 0x31, 0x30, 'F'}, "卡已报废或应用块报废",
         "验证密码", kKept},
        // Only the 'W' box of the verification carries its button's caption.
        {"ATC1604PASS", {}, {2, 0, 5, kCls, 0x31, 0x30, 0xAA, 0xAA, 3}, {kCls, 0x31, 0x30, 'W'}, "卡不在IC卡操作位置上", "校验密码",
         kKept},
        {"ATC1604PASS", {{"ATC1604PassModel1", "一区密"}}, {}, {}, "错误的密码类型数据", kWarning, kKept},
        {"ATC1604PASS", {{"ATC1604pass2", ""}}, {}, {}, kDataError, kWarning, kKept},
        {"ATC1604CHANGE", {{"ATC1604PassModel1", "一区密码"}, {"ATC1604pass1", "12"}},
         {2, 0, 5, kCls, 0x35, 0x31, 0x12, 0xFF, 3}, {kCls, 0x35, 0x31, 'Y'}, "更改密码成功", "更改密码", kKept},
        {"ATC1604CHANGE", {}, {2, 0, 5, kCls, 0x35, 0x30, 0xAA, 0xAA, 3}, {kCls, 0x35, 0x30, 'W'}, "卡不在允许操作的位置上",
         "更改密码", kKept},
        {"ATC1604CHANGE", {}, {2, 0, 5, kCls, 0x35, 0x30, 0xAA, 0xAA, 3}, {kCls, 0x35, 0x30, 'F'}, "卡已报废或应用块报废",
         "更改密码", kKept},
        {"ATC1604CHANGE", {{"ATC1604PassModel1", ""}}, {}, {}, "错误的密码类型数据", kWarning, kKept},
        {"ATC1604Format", {{"ATC1604A6format", "32"}}, {2, 0, 3, kCls, 0x36, 0x32, 3}, {kCls, 0x36, 0x32, 'Y'}, "个人化成功", "个人化",
         kKept},
        {"ATC1604Format", {}, {2, 0, 3, kCls, 0x36, 0x30, 3}, {kCls, 0x36, 0x30, 'W'}, "卡不在IC卡操作位置上", "个人化", kKept},
        {"ATC1604READ", {{"ATC1604add1", "07"}, {"ATC1604add2", "FE"}, {"ATC1604Long", "02"}},
         {2, 0, 6, kCls, 0x32, 0x34, 0x07, 0xFE, 0x02, 3}, {kCls, 0x32, 0x34, 'Y', 0x07, 0xFE, 0x02, 0xAB, 0xCD}, "读数据成功",
         "读数据", "AB CD  "},
        {"ATC1604READ", {{"ATC1604AreaModel1", "一区"}}, {2, 0, 6, kCls, 0x32, 0x30, 0, 0, 0x80, 3}, {kCls, 0x32, 0x30, 'N'},
         "读数据失败", "读数据", kEmptied},
        {"ATC1604READ", {{"ATC1604AreaModel1", "主区 "}}, {}, {}, "错误的区号数据", kWarning, kEmptied},
        {"ATC1604EARSEData", {{"ATC1604AreaModel1", "二区"}, {"ATC1604Long", "10"}}, {2, 0, 6, kCls, 0x33, 0x31, 0, 0, 0x10, 3},
         {kCls, 0x33, 0x31, 'Y'}, "擦除数据成功", "擦除数据", kKept},
        {"ATC1604EARSEData", {{"ATC1604AreaModel1", "五区"}}, {}, {}, "错误的区号数据", kWarning, kKept},
        {"ATC1604Write", {{"ATC1604AreaModel1", "四区"}, {"ATC1604Long", "02"}},
         {2, 0, 8, kCls, 0x34, 0x33, 0, 0, 0x02, 0x11, 0x11, 3}, {kCls, 0x34, 0x33, 'Y'}, "写数据成功", "写数据", kKept},
        {"ATC1604Write", {{"ATC1604Long", "00"}}, {2, 0, 6, kCls, 0x34, 0x34, 0, 0, 0, 3}, {kCls, 0x34, 0x34, 'E'}, "读卡器中无卡",
         "写数据", kKept},
        // The cells are checked before the zone.
        {"ATC1604Write", {{"ATC1604AreaModel1", "x"}, {"ATC1604Long", "02"}, {"ICText(1)", "1"}}, {}, {}, kNoData, kWarning,
         "11 1 11 11"},
        {"ATC1604Write", {{"ATC1604AreaModel1", "x"}, {"ATC1604Long", "02"}}, {}, {}, "错误的区号数据", kWarning, kKept},
    };
    ASSERT_NO_FATAL_FAILURE(runCases(kCls, defaults, cases));
}

TEST_F(Atc1604, PasswordTypeSetsThePresets)
{
    // The next two choices are the first type after the main password and the last one. Both
    // preset FF FF.
    types()->setCurrentIndex(1);
    EXPECT_EQ(box("ATC1604pass1") + box("ATC1604pass2"), QStringLiteral("FFFF"));
    set("ATC1604pass1", "12");
    // The 12 typed just before is replaced, so a choice does not spare what the user entered.
    types()->setCurrentIndex(8);
    EXPECT_EQ(box("ATC1604pass1") + box("ATC1604pass2"), QStringLiteral("FFFF"));
    types()->setCurrentIndex(0);
    EXPECT_EQ(box("ATC1604pass1") + box("ATC1604pass2"), QStringLiteral("AAAA"));
    // A name being typed changes nothing until it is whole.
    set("ATC1604pass1", "34");
    // Clearing the name and typing half of it also changes the combo box's text, but neither
    // matches a type, so the 34 stays.
    types()->lineEdit()->clear();
    types()->lineEdit()->insert(QStringLiteral("二区"));
    EXPECT_EQ(box("ATC1604pass1"), QStringLiteral("34"));
    // Now the text is the full name of a type, and the preset is applied without a choice from the
    // list.
    types()->lineEdit()->insert(QStringLiteral("密码"));
    EXPECT_EQ(box("ATC1604pass1"), QStringLiteral("FF"));
}

TEST_F(Atc1604, WriteEraseReadAgainstTheCard)
{
    connect();
    set({{"ATC1604AreaModel1", "二区"}, {"ATC1604add1", "01"}, {"ATC1604add2", "00"}, {"ATC1604Long", "03"}});
    fillCells(3, QStringLiteral("3C"));
    // The box reports the card's refusal. Address 0x0100 also makes use of the high address byte.
    ASSERT_TRUE(oneBoxAfter("ATC1604Write", "写数据失败", "写数据"));  // zone 2 wants its password
    set("ATC1604PassModel1", "二区密码");
    // Choosing the type has already filled in FF FF, so no password is entered here.
    ASSERT_TRUE(oneBoxAfter("ATC1604PASS", "验证密码成功", "验证密码"));
    ASSERT_TRUE(oneBoxAfter("ATC1604Write", "写数据成功", "写数据"));
    set("ATC1604Long", "04");
    ASSERT_TRUE(oneBoxAfter("ATC1604READ", "读数据成功", "读数据"));
    // Three bytes were written and the fourth is still erased. The last, empty cell gives the
    // trailing space.
    EXPECT_EQ(cells(0, 5), QStringLiteral("3C 3C 3C FF "));
    // Erasing takes the zone's erase password.
    set("ATC1604Long", "01");
    // The zone's own password has been verified by now and is still not enough to erase.
    ASSERT_TRUE(oneBoxAfter("ATC1604EARSEData", "擦除数据失败", "擦除数据"));
    set("ATC1604PassModel1", "二区擦除密码");
    ASSERT_TRUE(oneBoxAfter("ATC1604PASS", "验证密码成功", "验证密码"));
    ASSERT_TRUE(oneBoxAfter("ATC1604EARSEData", "擦除数据成功", "擦除数据"));
    set("ATC1604Long", "02");
    ASSERT_TRUE(oneBoxAfter("ATC1604READ", "读数据成功", "读数据"));
    // One byte was erased and two are read, so the 3C beside it must survive.
    EXPECT_EQ(cells(0, 3), QStringLiteral("FF 3C "));
}

TEST_F(Atc1604, WrongPasswordsAreCountedUntilBlocked)
{
    connect();
    set({{"ATC1604PassModel1", "三区密码"}, {"ATC1604pass1", "00"}});
    // Entry 5 is the password of zone 3. The reference follows the card's state, so the counter
    // can be read after each press.
    auto& password = sim->state<Atc1604State>().passwords[5];
    // Starts at 7 because the first wrong password has already been counted when the value is
    // checked.
    for (int left = 7; left >= 0; --left) {
        ASSERT_TRUE(oneBoxAfter("ATC1604PASS", "验证密码失败", "验证密码"));
        EXPECT_EQ(password.attemptsLeft, left);
    }
    set("ATC1604pass1", "FF");
    // The password is right again, but a blocked entry answers with the scrapped message and not
    // with success. Changing the password is refused in the same way.
    ASSERT_TRUE(oneBoxAfter("ATC1604PASS", "卡已报废或应用块报废", "验证密码"));
    ASSERT_TRUE(oneBoxAfter("ATC1604CHANGE", "卡已报废或应用块报废", "更改密码"));
}

TEST_F(Atc1604, ReadWithNoPortEmptiesTheGridFirst)
{
    // There is no connect() here, so the read cannot get as far as a frame.
    fillCells(128);
    set("ATC1604AreaModel1", "主区");
    ASSERT_TRUE(oneBoxAfter("ATC1604READ", "请先设置串口", kWarning));
    // Two empty cells joined by a space. The old bytes must not remain beside a warning, where
    // they could pass for the result of this read.
    EXPECT_EQ(cells(0, 2), QStringLiteral(" "));
}

}  // namespace
