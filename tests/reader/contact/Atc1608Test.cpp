/*
 * Drives the ATC1608 controls of the console, first with scripted replies for each command and
 * then against the simulated card. Each of the eight zones has a read and a write password of
 * three bytes, and a further zone holds settings. Unlike on the ATC1604 page, choosing a password
 * type leaves the password boxes alone, so a value stays until it is set again. The last tests
 * follow the fuses, the authentication key and the counter of wrong passwords.
 */
#include "FamilyFixture.h"

namespace {

constexpr uint8_t kCls = 0x3E;
using Bytes = FamilyFixture::Bytes;

class Atc1608 : public FamilyFixture {
public:
    // The three password boxes are listed because choosing a type does not reset them. Without
    // these entries the 7 of one case would be sent by the next.
    const Settings defaults{{"ATC1608PassModel1", "一区读密码"}, {"ATC1608AreaModel1", "一区"}, {"ATC1608Add", "00"},
                            {"ATC1608Long", "80"}, {"ATC1608pass1", "FF"}, {"ATC1608pass2", "FF"}, {"ATC1608pass3", "FF"}};
    Atc1608State& card1608() { return sim->state<Atc1608State>(); }
};

TEST_F(Atc1608, EveryCommandSendsItsFrameAndShowsItsReply)
{
    connect();
    const Bytes key{1, 2, 3, 4, 5, 6, 7, 8};
    // Expected frame for the two commands that send the eight ATC1608Vri boxes. The length 0x0A
    // covers class, operation and the 8 key bytes. Neither the defaults nor the table fills these
    // boxes, so 1 to 8 is what they hold beforehand.
    auto frameWithKey = [&key](uint8_t op) {
        Bytes f{2, 0, 0x0A, kCls, op};
        f.insert(f.end(), key.begin(), key.end());
        f.push_back(3);
        return f;
    };
    // Read passwords are numbered from 0x30 and write passwords from 0x38, so the write password
    // of zone 8 is 0x3F. Zones run from 0x30 to 0x37, followed by the settings zone as 0x38. In a
    // fuse reply 0x30 means blown and 0x31 intact, in the order manufacturer, card vendor, issuer.
    // The case that empties ATC1608Vri05 stands last because the defaults would not fill the box
    // again for a later key command.
    const std::vector<Case> cases = {
        {"ATC1608RESET", {}, {2, 0, 2, kCls, 0x30, 3}, {kCls, 0x30, 'W'}, "卡不在IC卡操作位置上", "卡复位", kKept},
        {"ATC1608PASS", {{"ATC1608pass2", "7"}}, {2, 0, 6, kCls, 0x31, 0x30, 0xFF, 0x07, 0xFF, 3}, {kCls, 0x31, 0x30, 'Y'},
         "验证密码成功", "验证密码", kKept},
        {"ATC1608PASS", {{"ATC1608PassModel1", "八区写密码"}}, {2, 0, 6, kCls, 0x31, 0x3F, 0xFF, 0xFF, 0xFF, 3},
         {kCls, 0x31, 0x3F, 'N'}, "验证密码失败", "验证密码", kKept},
        {"ATC1608PASS", {{"ATC1608PassModel1", "一区写密码"}}, {2, 0, 6, kCls, 0x31, 0x38, 0xFF, 0xFF, 0xFF, 3},
         {kCls, 0x31, 0x38, 'F'}, "卡已报废或应用块报废", "验证密码", kKept},
        {"ATC1608PASS", {}, {2, 0, 6, kCls, 0x31, 0x30, 0xFF, 0xFF, 0xFF, 3}, {kCls, 0x31, 0x30, 'W'}, "卡不在IC卡操作位置上",
         "校验密码", kKept},
        {"ATC1608PASS", {{"ATC1608PassModel1", "九区读密码"}}, {}, {}, "错误的密码类型数据", kWarning, kKept},
        {"ATC1608READ", {{"ATC1608AreaModel1", "设置区"}, {"ATC1608Add", "10"}, {"ATC1608Long", "02"}},
         {2, 0, 5, kCls, 0x32, 0x38, 0x10, 0x02, 3}, {kCls, 0x32, 0x38, 'Y', 0x10, 0x02, 0x5A, 0xA5}, "读数据成功", "读数据",
         "5A A5  "},
        {"ATC1608READ", {}, {2, 0, 5, kCls, 0x32, 0x30, 0, 0x80, 3}, {kCls, 0x32, 0x30, 'N'}, "读数据失败", "读数据", kEmptied},
        {"ATC1608READ", {{"ATC1608AreaModel1", "九区"}}, {}, {}, "错误的区号数据", kWarning, kEmptied},
        {"ATC1608Write", {{"ATC1608AreaModel1", "八区"}, {"ATC1608Add", "F0"}, {"ATC1608Long", "01"}},
         {2, 0, 6, kCls, 0x33, 0x37, 0xF0, 0x01, 0x11, 3}, {kCls, 0x33, 0x37, 'Y'}, "写数据成功", "写数据", kKept},
        {"ATC1608Write", {{"ATC1608Long", "00"}}, {2, 0, 5, kCls, 0x33, 0x30, 0, 0, 3}, {kCls, 0x33, 0x30, 'E'}, "读卡器中无卡",
         "写数据", kKept},
        {"ATC1608Write", {{"ATC1608AreaModel1", ""}, {"ATC1608Long", "01"}}, {}, {}, "错误的区号数据", kWarning, kKept},
        {"ATC1608READRongsi", {}, {2, 0, 2, kCls, 0x34, 3}, {kCls, 0x34, 'Y', 0, 0, 0, 0x30, 0x31, 0x30},
         "读熔丝成功\r\n厂商熔丝已熔断\r\n卡商熔丝未熔断\r\n发行商熔丝已熔断", "读熔丝", kKept},
        // A reply that ends before the fuse bytes tells nothing about the fuses.
        {"ATC1608READRongsi", {}, {2, 0, 2, kCls, 0x34, 3}, {kCls, 0x34, 'Y', 0, 0, 0, 0x30, 0x30}, kDataError, kWarning, kKept},
        {"ATC1608READRongsi", {}, {2, 0, 2, kCls, 0x34, 3}, {kCls, 0x34, 'N'}, "读熔丝失败", "读熔丝", kKept},
        {"ATC1608WriteRongsi", {}, {2, 0, 2, kCls, 0x35, 3}, {kCls, 0x35, 'Y'}, "写熔丝成功", "写熔丝", kKept},
        {"ATC1608Format", {}, frameWithKey(0x36), {kCls, 0x36, 'Y'}, "初始化认证区成功", "初始化认证区", kKept},
        {"ATC1608verify", {}, frameWithKey(0x37), {kCls, 0x37, 'N'}, "校验认证区失败", "校验认证区", kKept},
        {"ATC1608verify", {{"ATC1608Vri05", ""}}, {}, {}, kDataError, kWarning, kKept},
    };
    ASSERT_NO_FATAL_FAILURE(runCases(kCls, defaults, cases));
}

TEST_F(Atc1608, ChoosingATypeLeavesThePasswordBoxes)
{
    set("ATC1608pass1", "12");
    find<QComboBox>(QStringLiteral("ATC1608PassModel1"))->setCurrentIndex(9);
    // The typed 12 survives the change of type. On the ATC1604 page it would have been replaced by
    // a preset.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("ATC1608pass1"))->text(), QStringLiteral("12"));
}

TEST_F(Atc1608, WriteThenReadAgainstTheCard)
{
    connect();
    set({{"ATC1608AreaModel1", "三区"}, {"ATC1608Add", "20"}, {"ATC1608Long", "02"}});
    fillCells(2, QStringLiteral("61"));
    // The zone is closed both ways at first: the write fails here and the read fails on the next
    // line.
    ASSERT_TRUE(oneBoxAfter("ATC1608Write", "写数据失败", "写数据"));
    ASSERT_TRUE(oneBoxAfter("ATC1608READ", "读数据失败", "读数据"));
    set("ATC1608PassModel1", "三区写密码");
    // Verifying the write password opens the zone for reading as well, as the read below shows
    // without any read password.
    ASSERT_TRUE(oneBoxAfter("ATC1608PASS", "验证密码成功", "验证密码"));
    // The failed read emptied the grid, so the cells need their bytes again before the write.
    fillCells(2, QStringLiteral("61"));
    ASSERT_TRUE(oneBoxAfter("ATC1608Write", "写数据成功", "写数据"));
    set("ATC1608Long", "03");
    ASSERT_TRUE(oneBoxAfter("ATC1608READ", "读数据成功", "读数据"));
    // Two bytes were written and three read, so the third is still FF.
    EXPECT_EQ(cells(0, 4), QStringLiteral("61 61 FF "));
}

TEST_F(Atc1608, FusesAndTheAuthenticationZone)
{
    connect();
    ASSERT_TRUE(oneBoxAfter("ATC1608READRongsi", "读熔丝成功\r\n厂商熔丝未熔断\r\n卡商熔丝未熔断\r\n发行商熔丝未熔断", "读熔丝"));
    ASSERT_TRUE(oneBoxAfter("ATC1608WriteRongsi", "写熔丝成功", "写熔丝"));
    // One press blows the manufacturer's fuse and leaves the other two intact.
    ASSERT_TRUE(oneBoxAfter("ATC1608READRongsi", "读熔丝成功\r\n厂商熔丝已熔断\r\n卡商熔丝未熔断\r\n发行商熔丝未熔断", "读熔丝"));
    card1608().shortFuseReply = true;
    // The simulated card now cuts its reply short. The page must report bad data and not show a
    // state for fuses it was not told about.
    ASSERT_TRUE(oneBoxAfter("ATC1608READRongsi", kDataError, kWarning));

    ASSERT_TRUE(oneBoxAfter("ATC1608Format", "初始化认证区成功", "初始化认证区"));
    // Initialising comes first, as it gives the card the key that this check compares with the
    // boxes.
    ASSERT_TRUE(oneBoxAfter("ATC1608verify", "校验认证区成功", "校验认证区"));
    set("ATC1608Vri08", "80");
    // One changed byte out of eight is enough to fail.
    ASSERT_TRUE(oneBoxAfter("ATC1608verify", "校验认证区失败", "校验认证区"));
}

TEST_F(Atc1608, WrongPasswordsAreCountedUntilBlocked)
{
    connect();
    set({{"ATC1608PassModel1", "二区读密码"}, {"ATC1608pass3", "00"}});
    // Eight wrong attempts are counted, from 7 left down to 0. One wrong byte of the three makes
    // an attempt wrong.
    for (int left = 7; left >= 0; --left) {
        ASSERT_TRUE(oneBoxAfter("ATC1608PASS", "验证密码失败", "验证密码"));
        // Entry 1 is the read password of zone 2, as read passwords come first in the list.
        EXPECT_EQ(card1608().passwords[1].attemptsLeft, left);
    }
    set("ATC1608pass3", "FF");
    // Even the right password is refused once no attempts are left.
    ASSERT_TRUE(oneBoxAfter("ATC1608PASS", "卡已报废或应用块报废", "验证密码"));
}

}  // namespace
