/*
 * Tests the SLE4442 page, first with scripted replies that pin frame, box and grid for the
 * commands, then against the simulated card with its memory, protection bits, PSC and error
 * counter. Buttons are pressed by name and the outcome is read from the single message box, the
 * frames the simulator received and the 128-cell grid shared with the read and write commands.
 * Tests that talk to the card call connect() first; those that leave it out check what is refused
 * before the port is needed and what is not.
 */
#include "ContactFixture.h"

#include "platform/TwoRowTabs.h"

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kCls = 0x38;
const QString kDataError = QStringLiteral("错误：请检查数据是否合法");

// Short helpers for filling the three PSC boxes and the address and length boxes. The texts go in
// as typed, so tests can use single digits or leave a box out of range.
class Sle4442 : public ContactFixture {
public:
    void setPsc(const char* a, const char* b, const char* c)
    {
        setBox(QStringLiteral("SL4442Pass1"), QLatin1String(a));
        setBox(QStringLiteral("SL4442Pass2"), QLatin1String(b));
        setBox(QStringLiteral("SL4442Pass3"), QLatin1String(c));
    }
    void setRange(const char* address, const char* length)
    {
        setBox(QStringLiteral("SL4442Add1"), QLatin1String(address));
        setBox(QStringLiteral("SL4442Long"), QLatin1String(length));
    }
};

TEST_F(Sle4442, EveryCommandSendsItsFrameAndShowsItsReply)
{
    connect();
    struct Case {
        const char* button;
        // Runs after the defaults are set and changes only what the row needs; an empty function
        // leaves the defaults alone.
        std::function<void(Sle4442&)> prepare;
        Bytes frame;       // without the check byte
        Bytes reply;       // the body the reader answers with
        const char* text;  // the one box
        const char* title;
        QString grid;      // cells 0 to 3 afterwards
    };
    // Four cells joined by single spaces. When the cells are empty only the three separators
    // remain, which is the text of the next constant.
    const QString untouched = QStringLiteral("11 11 11 11");
    const QString empty = QStringLiteral("   ");
    // Rows do not depend on one another, as the boxes and the grid are set afresh before each. The
    // frame length counts the body alone: reading 3 bytes from 20 is 38 31 20 03, so 4. A read or
    // protection read that fails leaves the grid empty, while a write never alters it.
    const Case cases[] = {
        {"SLE4442RESET", {}, {2, 0, 2, kCls, 0x30, 3}, {kCls, 0x30, 'Y'}, "复位成功", "卡复位", untouched},
        {"SLE4442RESET", {}, {2, 0, 2, kCls, 0x30, 3}, {kCls, 0x30, 'W'}, "卡不在IC卡操作位置上", "卡复位", untouched},
        {"SL4442Pass", [](Sle4442& t) { t.setPsc("12", "a", "FE"); }, {2, 0, 5, kCls, 0x34, 0x12, 0x0A, 0xFE, 3},
         {kCls, 0x34, 'Y'}, "校验密码成功 ", "校验密码", untouched},
        {"SL4442Pass", {}, {2, 0, 5, kCls, 0x34, 0xFF, 0xFF, 0xFF, 3}, {kCls, 0x34, 'F'}, "卡巳报废", "校验密码", untouched},
        {"SL4442Pass", {}, {2, 0, 5, kCls, 0x34, 0xFF, 0xFF, 0xFF, 3}, {kCls, 0x34, 'W'}, "卡不在IC卡操作位置上", "校验密码",
         untouched},
        {"SL4442Change", [](Sle4442& t) { t.setPsc("01", "02", "03"); }, {2, 0, 5, kCls, 0x37, 1, 2, 3, 3},
         {kCls, 0x37, 'Y'}, "更改密码成功 ", "更改密码", untouched},
        {"SL4442Change", {}, {2, 0, 5, kCls, 0x37, 0xFF, 0xFF, 0xFF, 3}, {kCls, 0x37, 'W'}, "卡不在允许操作的位置上",
         "更改密码", untouched},
        {"SL4442ReadAnquan", {}, {2, 0, 2, kCls, 0x33, 3}, {kCls, 0x33, 'Y', 0x07, 0xFF, 0x0A, 0x00},
         "读PSC成功\r\n07 FF 0A 00 ", "读PSC", untouched},
        {"SL4442ReadAnquan", {}, {2, 0, 2, kCls, 0x33, 3}, {kCls, 0x33, 'Y'}, "读PSC成功\r\n", "读PSC", untouched},
        {"SL4442ReadAnquan", {}, {2, 0, 2, kCls, 0x33, 3}, {kCls, 0x33, 'E'}, "读卡器中无卡", "读PSC", untouched},
        {"SL4442ReadCenChu", [](Sle4442& t) { t.setRange("20", "3"); }, {2, 0, 4, kCls, 0x31, 0x20, 0x03, 3},
         {kCls, 0x31, 'Y', 0x20, 0x03, 0xDE, 0x0A, 0xD0}, "读数据成功", "读存储区", QStringLiteral("DE 0A D0 ")},
        {"SL4442ReadCenChu", {}, {2, 0, 4, kCls, 0x31, 0x00, 0x80, 3}, {kCls, 0x31, 'N'}, "读数据失败", "读存储区", empty},
        {"SL4442ReadCenChu", {}, {2, 0, 4, kCls, 0x31, 0x00, 0x80, 3}, {kCls, 0x31, 'W'}, "卡不在允许操作的位置上",
         "读存储区", empty},
        {"SL4442WriteCenChu", [](Sle4442& t) { t.setRange("40", "02"); }, {2, 0, 6, kCls, 0x35, 0x40, 0x02, 0x11, 0x11, 3},
         {kCls, 0x35, 'Y'}, "写数据成功", "写存储区", untouched},
        {"SL4442WriteCenChu", [](Sle4442& t) { t.setRange("40", "00"); }, {2, 0, 4, kCls, 0x35, 0x40, 0x00, 3},
         {kCls, 0x35, 'W'}, "卡不在IC卡操作位置上", "写存储区", untouched},
        {"SL4442ReadBaoHu", {}, {2, 0, 2, kCls, 0x32, 3},
         [] {
             Bytes b{kCls, 0x32, 'Y', 0x00, 0x01, 0x00};
             // 35 bytes are class, command and letter plus 32 protection bits. The first three
             // bits are given above and the resize fills the others with 01, hence a grid of 00 01
             // 00 01.
             b.resize(35, 0x01);
             return b;
         }(),
         "读保护位成功", "读保护位", QStringLiteral("00 01 00 01")},
        {"SL4442ReadBaoHu", {}, {2, 0, 2, kCls, 0x32, 3}, {kCls, 0x32, 'N'}, "读保护位失败", "读保护位", empty},
        {"SL4442WriteBaoHu", [](Sle4442& t) { t.setRange("1E", "1"); }, {2, 0, 5, kCls, 0x36, 0x1E, 0x01, 0x11, 3},
         {kCls, 0x36, 'Y'}, "写数据成功", "写保护区", untouched},
        {"SL4442WriteBaoHu", [](Sle4442& t) { t.setRange("00", "01"); }, {2, 0, 5, kCls, 0x36, 0x00, 0x01, 0x11, 3},
         {kCls, 0x36, 'E'}, "读卡器中无卡", "写保护区", untouched},
    };
    for (const Case& c : cases) {
        // Names the button and the reply letter in a failure message; a reply too short to hold a
        // letter shows a question mark.
        SCOPED_TRACE(std::string(c.button) + " answering " + char(c.reply.size() > 2 ? c.reply[2] : '?'));
        setPsc("FF", "FF", "FF");
        setRange("00", "80");
        // The test matters, since calling an empty std::function throws.
        if (c.prepare) c.prepare(*this);
        fillCells(128, QStringLiteral("11"));
        // The reader gives this reply instead of one worked out from the card's state, so letters
        // that are hard to provoke can be tested.
        script(kCls, c.reply);
        // Cleared just before the click, so that the comparison below demands one frame and no
        // more.
        sim->clearReceived();
        ASSERT_TRUE(oneBoxAfter(QLatin1String(c.button), QString::fromUtf8(c.text), QString::fromUtf8(c.title)));
        EXPECT_EQ(framesSent(), std::vector<Bytes>{withBcc(c.frame)});
        EXPECT_EQ(cells(0, 4), c.grid);
    }
}

TEST_F(Sle4442, FullLengthReadAndWrite)
{
    connect();
    Bytes body{kCls, 0x31, 'Y', 0x00, 0x80};
    // Falling values make each cell distinct: cell 0 is FF and cell 127 is 255 - 127 = 128, or 80.
    for (int i = 0; i < 128; ++i) body.push_back(uint8_t(255 - i));
    script(kCls, body);
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442ReadCenChu"), QStringLiteral("读数据成功"), QStringLiteral("读存储区")));
    EXPECT_EQ(cell(127)->text(), QStringLiteral("80"));
    EXPECT_EQ(ICReadData.size(), 128u);

    script(kCls, {kCls, 0x35, 'Y'});
    sim->clearReceived();
    // The write sends back the cells that the read has just filled, so the frame can be checked
    // against the same falling values.
    click(QStringLiteral("SL4442WriteCenChu"));
    const Bytes f = lastFrame();
    // 128 data bytes, 4 body bytes before them and 5 framing bytes make 137. The length field is
    // 128 + 4 = 132, or 0x84, and the data runs from index 7 to 7 + 127 = 134.
    ASSERT_EQ(f.size(), 137u);
    EXPECT_EQ(f[2], 0x84);
    EXPECT_EQ(f[7], 0xFF);
    EXPECT_EQ(f[134], 0x80);
}

// A short protection reply used to show its ETX, its check byte and zeros as protection bits
// under the success box.
TEST_F(Sle4442, AShortProtectionReplyIsADataErrorNotASuccess)
{
    connect();
    // Only 3 of the 32 protection bits arrive.
    script(kCls, {kCls, 0x32, 'Y', 0x00, 0x01, 0x00});
    // The grid is filled first so that old cells left behind would show up in the last check.
    fillCells(128);
    click(QStringLiteral("SL4442ReadBaoHu"));
    EXPECT_EQ(ui.onlyBoxText(), kDataError);
    EXPECT_EQ(ICReadData, (Bytes{0x00, 0x01, 0x00}));
    // The bits that did arrive are still shown, and the cells after them are empty.
    EXPECT_EQ(cells(0, 5), QStringLiteral("00 01 00  "));
}

TEST_F(Sle4442, ProtectionWriteLengthIsCheckedBeforeTheGrid)
{
    connect();
    fillCells(128);
    // 0x21 is 33, one more than the 32 protection bits. The grid is full, so only the length can
    // be at fault.
    setRange("00", "21");
    click(QStringLiteral("SL4442WriteBaoHu"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("数据长度有误"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(framesSent().empty());

    ui.clear();
    // With the highest allowed length, 0x20, the check moves on to the grid, which is now empty.
    grid().clear();
    setRange("00", "20");
    click(QStringLiteral("SL4442WriteBaoHu"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先输入要写的数据"));

    ui.clear();
    fillCells(32, QStringLiteral("00"));
    // Marks the PSC as verified directly in the card, so that the write is accepted without
    // pressing the password button.
    card().verified = true;
    click(QStringLiteral("SL4442WriteBaoHu"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("写数据成功"));
    // 32 data bytes and the same 9 bytes around them as in any write of this card, 41 in all.
    EXPECT_EQ(lastFrame().size(), 41u);
    EXPECT_EQ(card().protection, ContactCardState::filled(0x00));
}

TEST_F(Sle4442, AnEmptyPscBoxIsADataErrorEvenWithoutAPort)
{
    // No port is open yet, so a data error here shows that the PSC boxes are checked before the
    // port.
    setBox(QStringLiteral("SL4442Pass2"), QString());
    for (const char* button : {"SL4442Pass", "SL4442Change"}) {
        ui.clear();
        click(QLatin1String(button));
        EXPECT_EQ(ui.onlyBoxText(), kDataError) << button;
    }
    connect();
    ui.clear();
    click(QStringLiteral("SL4442Pass"));
    EXPECT_EQ(ui.onlyBoxText(), kDataError);
    // With the port open the input is still refused before anything is sent.
    EXPECT_TRUE(framesSent().empty());
}

TEST_F(Sle4442, WriteThenReadAgainstTheCard)
{
    connect();
    // Writing needs the PSC first.
    setRange("30", "04");
    // The cells are C0, and FF is what the card holds around them, so the later read can tell
    // written bytes from untouched ones.
    fillCells(4, QStringLiteral("C0"));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442WriteCenChu"), QStringLiteral("写数据失败"), QStringLiteral("写存储区")));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Pass"), QStringLiteral("校验密码成功 "), QStringLiteral("校验密码")));
    // Cell 1 changes after the refused write, so DE in the read-back can only come from the second
    // one.
    cell(1)->setText(QStringLiteral("DE"));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442WriteCenChu"), QStringLiteral("写数据成功"), QStringLiteral("写存储区")));

    // Two bytes before and two after the written range 30 to 33 are read as well, to show that the
    // write stayed within it. The ninth cell is empty, which gives the trailing space.
    setRange("2E", "08");
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442ReadCenChu"), QStringLiteral("读数据成功"), QStringLiteral("读存储区")));
    EXPECT_EQ(cells(0, 9), QStringLiteral("FF FF C0 DE C0 C0 FF FF "));

    // Protected bytes stay as they are.
    setRange("00", "02");
    fillCells(2, QStringLiteral("00"));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442WriteBaoHu"), QStringLiteral("写数据成功"), QStringLiteral("写保护区")));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442ReadBaoHu"), QStringLiteral("读保护位成功"), QStringLiteral("读保护位")));
    // Both chosen bytes now read 00, protected, and the next one is still 01.
    EXPECT_EQ(cells(0, 3), QStringLiteral("00 00 01"));
    setRange("00", "01");
    fillCells(1, QStringLiteral("00"));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442WriteCenChu"), QStringLiteral("写数据失败"), QStringLiteral("写存储区")));
    // The PSC is still verified, so the refusal comes from the protection bit, and the byte keeps
    // its value.
    EXPECT_EQ(card().mainMemory[0], 0xA2);
}

TEST_F(Sle4442, PscVerificationChangeAndErrorCounter)
{
    connect();
    setPsc("12", "34", "56");
    // A change sends only the new PSC, so the card refuses it until a verification has succeeded.
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Change"), QStringLiteral("更改密码失败"), QStringLiteral("更改密码")));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Pass"), QStringLiteral("校验密码失败"), QStringLiteral("校验密码")));
    // The first byte is the error counter: one wrong PSC takes it from 07 to 03, so the refused
    // change cost no attempt. The PSC itself reads as zeros while it is unverified.
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442ReadAnquan"), QStringLiteral("读PSC成功\r\n03 00 00 00 "), QStringLiteral("读PSC")));

    setPsc("FF", "FF", "FF");
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Pass"), QStringLiteral("校验密码成功 "), QStringLiteral("校验密码")));
    setPsc("12", "34", "56");
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Change"), QStringLiteral("更改密码成功 "), QStringLiteral("更改密码")));
    // The right PSC has restored the counter to 07, and the PSC now reads back with its new value.
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442ReadAnquan"), QStringLiteral("读PSC成功\r\n07 12 34 56 "), QStringLiteral("读PSC")));

    // Three wrong presentations block the card.
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SLE4442RESET"), QStringLiteral("复位成功"), QStringLiteral("卡复位")));
    // FF FF FF was right before the change, so it now serves as the wrong PSC.
    setPsc("FF", "FF", "FF");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Pass"), QStringLiteral("校验密码失败"), QStringLiteral("校验密码")));
    setPsc("12", "34", "56");
    // Even the right PSC is answered as blocked once the three attempts are used up.
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442Pass"), QStringLiteral("卡巳报废"), QStringLiteral("校验密码")));
}

TEST_F(Sle4442, NoCardInTheReader)
{
    connect();
    card().present = false;
    // Filled so that the emptied cells below are the work of the read, which clears the grid even
    // when it finds no card.
    fillCells(3);
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SL4442ReadCenChu"), QStringLiteral("读卡器中无卡"), QStringLiteral("读存储区")));
    EXPECT_EQ(cells(0, 3), QStringLiteral("  "));
    ASSERT_TRUE(oneBoxAfter(QStringLiteral("SLE4442RESET"), QStringLiteral("读卡器中无卡"), QStringLiteral("卡复位")));
}

TEST_F(Sle4442, ReadWithNoPortEmptiesTheGridThenAsksForThePort)
{
    // No connect() here. The grid is emptied before the port is tested, so the old data is gone
    // although nothing could be read.
    fillCells(128);
    click(QStringLiteral("SL4442ReadCenChu"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_EQ(cell(0)->text(), QString());
    EXPECT_EQ(cell(127)->text(), QString());
}

}  // namespace
