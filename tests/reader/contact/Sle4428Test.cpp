/*
 * Tests the SLE4428 page in two ways. A table of scripted replies pins the exact frame, box and
 * grid content of the commands, and the remaining tests let the simulated card answer, so that its
 * memory, protection bits and PSC counter take part. The page remembers the last accepted PSC and
 * sends it as the old one when changing it, so the order of verifications and changes matters,
 * both between table rows and within a test.
 */
#include "FamilyFixture.h"

#include "reader/contact/Sle4428Page.h"

namespace {

constexpr uint8_t kCls = 0x39;
using Bytes = FamilyFixture::Bytes;

// Adds the typed card state and the box texts that table rows start from. The default length 80 is
// 128 cells, and FF FF is the PSC the simulated card accepts until it is changed.
class Sle4428 : public FamilyFixture {
public:
    Sle4428State& card4428() { return sim->state<Sle4428State>(); }
    const Settings defaults{{"SL4428Add1", "00"}, {"SL4428Add2", "00"}, {"SL4428Long", "80"},
                            {"SL4428Pass1", "FF"}, {"SL4428Pass2", "FF"}};
};

TEST_F(Sle4428, EveryCommandSendsItsFrameAndShowsItsReply)
{
    connect();
    // Frames are listed without their check byte; an empty frame means the input is refused and
    // nothing is sent. A write carries its cells after the length, so two cells make a body of 5 +
    // 2 = 7. One digit is enough in a PSC box ("a" is sent as 0A), but a grid cell holding "1"
    // counts as missing data. The rows run in order: PSCs answered F or W, and a change answered
    // N, leave 12 0A remembered.
    const std::vector<Case> cases = {
        {"SL4428RESET", {}, {2, 0, 2, kCls, 0x30, 3}, {kCls, 0x30, 'Y'}, "复位成功", "卡复位", kKept},
        {"SL4428RESET", {}, {2, 0, 2, kCls, 0x30, 3}, {kCls, 0x30, 'W'}, "卡不在IC卡操作位置上", "卡复位", kKept},
        {"SL4428PASS", {{"SL4428Pass1", "12"}, {"SL4428Pass2", "a"}}, {2, 0, 4, kCls, 0x33, 0x12, 0x0A, 3}, {kCls, 0x33, 'Y'},
         "校验密码成功", "校验密码", kKept},
        {"SL4428PASS", {}, {2, 0, 4, kCls, 0x33, 0xFF, 0xFF, 3}, {kCls, 0x33, 'F'}, "卡巳报废", "校验密码", kKept},
        {"SL4428PASS", {}, {2, 0, 4, kCls, 0x33, 0xFF, 0xFF, 3}, {kCls, 0x33, 'W'}, "卡不在IC卡操作位置上", "校验密码", kKept},
        {"SL4428PASS", {{"SL4428Pass2", ""}}, {}, {}, kDataError, kWarning, kKept},
        // The verification answered 'Y' above is the old PSC now.
        {"SL4428CHANGE", {{"SL4428Pass1", "12"}, {"SL4428Pass2", "34"}}, {2, 0, 6, kCls, 0x36, 0x12, 0x0A, 0x12, 0x34, 3},
         {kCls, 0x36, 'N'}, "更改密码失败", "更改密码", kKept},
        {"SL4428CHANGE", {}, {2, 0, 6, kCls, 0x36, 0x12, 0x0A, 0xFF, 0xFF, 3}, {kCls, 0x36, 'W'}, "卡不在允许操作的位置上",
         "更改密码", kKept},
        {"SL4428READAREA", {{"SL4428Add1", "3"}, {"SL4428Add2", "F0"}, {"SL4428Long", "04"}},
         {2, 0, 5, kCls, 0x31, 0x03, 0xF0, 0x04, 3}, {kCls, 0x31, 'Y', 0x03, 0xF0, 0x04, 0xDE, 0xAD, 0x0E, 0xEF},
         "读数据成功", "读存储区", "DE AD 0E EF"},
        {"SL4428READAREA", {}, {2, 0, 5, kCls, 0x31, 0, 0, 0x80, 3}, {kCls, 0x31, 'N'}, "读数据失败", "读存储区", kEmptied},
        {"SL4428READAREA", {}, {2, 0, 5, kCls, 0x31, 0, 0, 0x80, 3}, {kCls, 0x31, 'E'}, "读卡器中无卡", "读存储区", kEmptied},
        {"SL4428READBIT", {{"SL4428Long", "02"}}, {2, 0, 5, kCls, 0x32, 0, 0, 0x02, 3}, {kCls, 0x32, 'Y', 0, 0, 2, 0x00, 0x01},
         "读保护位成功", "读保护位", "00 01  "},
        {"SL4428READBIT", {}, {2, 0, 5, kCls, 0x32, 0, 0, 0x80, 3}, {kCls, 0x32, 'W'}, "卡不在允许操作的位置上", "读保护位",
         kEmptied},
        {"SL4428WRITENO", {{"SL4428Add2", "10"}, {"SL4428Long", "02"}}, {2, 0, 7, kCls, 0x34, 0, 0x10, 2, 0x11, 0x11, 3},
         {kCls, 0x34, 'Y'}, "写数据成功", "不带保护位写数据", kKept},
        {"SL4428WRITENO", {{"SL4428Long", "00"}}, {2, 0, 5, kCls, 0x34, 0, 0, 0, 3}, {kCls, 0x34, 'N'}, "写数据失败",
         "不带保护位写数据", kKept},
        {"SL4428WRITEYES", {{"SL4428Long", "01"}}, {2, 0, 6, kCls, 0x35, 0, 0, 1, 0x11, 3}, {kCls, 0x35, 'W'},
         "卡不在允许操作的位置上", "带保护位写数据", kKept},
        {"SL4428WRITEYES", {{"SL4428Long", "03"}, {"ICText(2)", "1"}}, {}, {}, kNoData, kWarning, "11 11 1 11"},
        {"SL4428WRITENO", {{"SL4428Add1", ""}, {"SL4428Long", "01"}}, {}, {}, kDataError, kWarning, kKept},
    };
    ASSERT_NO_FATAL_FAILURE(runCases(kCls, defaults, cases));
}

TEST_F(Sle4428, WriteThenReadAgainstTheCard)
{
    // Address 03FE with length 2 covers the last two bytes of the card's 1024.
    connect();
    set({{"SL4428Add1", "03"}, {"SL4428Add2", "FE"}, {"SL4428Long", "02"}});
    fillCells(2, QStringLiteral("C3"));
    ASSERT_TRUE(oneBoxAfter("SL4428WRITENO", "写数据失败", "不带保护位写数据"));  // the PSC first
    ASSERT_TRUE(oneBoxAfter("SL4428PASS", "校验密码成功", "校验密码"));
    // Cells 0 and 1 now differ, so the read-back shows that the bytes kept their order.
    cell(1)->setText(QStringLiteral("5A"));
    ASSERT_TRUE(oneBoxAfter("SL4428WRITEYES", "写数据成功", "带保护位写数据"));
    set({{"SL4428Add2", "FD"}, {"SL4428Long", "03"}});
    // Starts one byte earlier, at 03FD, and ends exactly at the end of memory. FF is the neighbour
    // that was not written.
    ASSERT_TRUE(oneBoxAfter("SL4428READAREA", "读数据成功", "读存储区"));
    // Four cells are joined although three were read, so the trailing space stands for an empty
    // fourth cell.
    EXPECT_EQ(cells(0, 4), QStringLiteral("FF C3 5A "));
    ASSERT_TRUE(oneBoxAfter("SL4428READBIT", "读保护位成功", "读保护位"));
    // A bit of 00 means protected: the two bytes written with protection show 00, the untouched
    // one before them 01.
    EXPECT_EQ(cells(0, 3), QStringLiteral("01 00 00"));
    // Protected bytes stay.
    set({{"SL4428Add2", "FE"}, {"SL4428Long", "01"}});
    fillCells(1, QStringLiteral("00"));
    ASSERT_TRUE(oneBoxAfter("SL4428WRITENO", "写数据失败", "不带保护位写数据"));
    // The refused write must also leave the stored byte alone, not just report failure.
    EXPECT_EQ(card4428().memory[0x3FE], 0xC3);
}

// The old PSC a change presents is the one the card holds: the last verified, or the last
// one a change set.
TEST_F(Sle4428, ChangesPresentTheCardsCurrentPsc)
{
    connect();
    set({{"SL4428Pass1", "12"}, {"SL4428Pass2", "34"}});
    sim->clearReceived();
    // Nothing has been verified yet, so the old PSC goes out as 00 00 and the card refuses the
    // change.
    ASSERT_TRUE(oneBoxAfter("SL4428CHANGE", "更改密码失败", "更改密码"));
    EXPECT_EQ(sim->received().back().data, (Bytes{0x00, 0x00, 0x12, 0x34}));

    set({{"SL4428Pass1", "FF"}, {"SL4428Pass2", "FF"}});
    ASSERT_TRUE(oneBoxAfter("SL4428PASS", "校验密码成功", "校验密码"));
    set({{"SL4428Pass1", "12"}, {"SL4428Pass2", "34"}});
    ASSERT_TRUE(oneBoxAfter("SL4428CHANGE", "更改密码成功", "更改密码"));
    set({{"SL4428Pass1", "56"}, {"SL4428Pass2", "78"}});
    ASSERT_TRUE(oneBoxAfter("SL4428CHANGE", "更改密码成功", "更改密码"));
    // The old half is 12 34, set by the previous change and never verified, which shows that a
    // successful change updates the remembered PSC.
    EXPECT_EQ(sim->received().back().data, (Bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(card4428().psc.value, (Bytes{0x56, 0x78}));
    // A reference to the live page, so the last check below sees the value after the failed
    // verification.
    const auto& page = *find<Sle4428Page>(QStringLiteral("Sle4428Page"));
    EXPECT_EQ(page.SL4428PassOld, (std::array<uint8_t, 2>{0x56, 0x78}));

    // A failed verification keeps what was remembered.
    set({{"SL4428Pass1", "00"}, {"SL4428Pass2", "00"}});
    ASSERT_TRUE(oneBoxAfter("SL4428PASS", "校验密码失败", "校验密码"));
    EXPECT_EQ(page.SL4428PassOld, (std::array<uint8_t, 2>{0x56, 0x78}));
}

TEST_F(Sle4428, WrongPscsAreCountedUntilTheCardIsBlocked)
{
    connect();
    set({{"SL4428Pass1", "00"}, {"SL4428Pass2", "01"}});
    // Eight wrong tries take the counter from 7 down to 0, and each still reports an ordinary
    // failure.
    for (int left = 7; left >= 0; --left) {
        ASSERT_TRUE(oneBoxAfter("SL4428PASS", "校验密码失败", "校验密码"));
        EXPECT_EQ(card4428().psc.attemptsLeft, left);
    }
    set({{"SL4428Pass1", "FF"}, {"SL4428Pass2", "FF"}});
    // The right PSC no longer helps: once the counter is at 0 the card reports itself blocked.
    ASSERT_TRUE(oneBoxAfter("SL4428PASS", "卡巳报废", "校验密码"));
}

TEST_F(Sle4428, CardAwayFromTheContactsOrAbsent)
{
    connect();
    card().atContacts = false;
    ASSERT_TRUE(oneBoxAfter("SL4428READAREA", "卡不在允许操作的位置上", "读存储区"));
    // The card is still off the contacts as well, so this shows that absence is reported first.
    card().present = false;
    ASSERT_TRUE(oneBoxAfter("SL4428RESET", "读卡器中无卡", "卡复位"));
}

}  // namespace
