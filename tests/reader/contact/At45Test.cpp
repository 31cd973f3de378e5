/*
 * Drives the AT45 page of the console against the simulated card, from button presses to the
 * frames sent, the message boxes and the card's memory. A page of 264 bytes is larger than the
 * grid of 128 cells, so it is shown as three screens. Pressing a screen button takes the edited
 * cells into the page buffers before the next screen is drawn, and writing sends the whole page
 * from those buffers. Both steps depend on an earlier complete read and on the grid still holding
 * this page's bytes, since other card families draw in the same grid.
 */
#include "FamilyFixture.h"

#include "reader/contact/At45Page.h"

#include <QGroupBox>

namespace {

constexpr uint8_t kCls = 0x3C;
using Bytes = FamilyFixture::Bytes;
constexpr const char* kReadFirst = "为防止写错数据请先读卡数据";

class At45 : public FamilyFixture {
public:
    At45Page& page45() { return *find<At45Page>(QStringLiteral("At45Page")); }
    At45State& card45() { return sim->state<At45State>(); }
    bool screensEnabled() { return find<QGroupBox>(QStringLiteral("AT45D041Frame"))->isEnabled(); }
    // Page 0x0012 of the card holds byte i % 251 at offset i, and is the page read.
    void loadPage()
    {
        Bytes p(kAt45PageSize);
        // The modulus keeps the pattern out of step with the screens: offset 256 holds 05 and not
        // 00, so a byte taken 256 places off shows up as a wrong value.
        for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i % 251);
        card45().pages[0x12] = p;
        set({{"AT45D041add1", "00"}, {"AT45D041add2", "12"}});
    }
    [[nodiscard]] testing::AssertionResult readPage() { return oneBoxAfter("AT45D041Read", "读数据成功", "读数据"); }
    // Cells 0 to n-1 as the bytes they show.
    QString shown(int from, int n) { return cells(from, from + n); }
    // Shows that a press was refused before the reader was reached. The ASSERT inside leaves only
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void expectNothingSentBy(const char* button, const char* text)
    {
        // Frames of earlier steps would otherwise count as sent by this button.
        sim->clearReceived();
        ASSERT_TRUE(oneBoxAfter(button, text, kWarning));
        EXPECT_TRUE(framesSent().empty());
    }
};

TEST_F(At45, FramesOfResetAndRead)
{
    connect();
    // The whole frame is compared, with the last byte being the XOR of those before it. For the
    // reset that is 02^00^02^3C^30^03 = 0F. The third byte counts the bytes from the class to the
    // last parameter, so 2 for the reset and 4 for a read with its two address bytes.
    const struct {
        const char* button;
        const char* high;
        const char* low;
        Bytes frame;
    } cases[] = {
        {"AT45D041Reset", "00", "00", {2, 0, 2, kCls, 0x30, 3, 0x0F}},
        {"AT45D041Read", "00", "00", {2, 0, 4, kCls, 0x31, 0, 0, 3, 0x08}},
        {"AT45D041Read", "07", "FF", {2, 0, 4, kCls, 0x31, 0x07, 0xFF, 3, 0xF0}},
    };
    for (const auto& c : cases) {
        set({{"AT45D041add1", c.high}, {"AT45D041add2", c.low}});
        sim->clearReceived();
        ui.clear();
        press(c.button);
        EXPECT_EQ(framesSent(), std::vector<Bytes>{c.frame}) << c.button;
    }
    // Page numbers are sent as typed, also past the card's last page.
    set({{"AT45D041add1", "08"}, {"AT45D041add2", "00"}});
    // Page 0x0800 is one past 0x07FF. The request goes out and the refusal comes from the card,
    // unlike the empty address below, which is stopped before sending.
    ASSERT_TRUE(oneBoxAfter("AT45D041Read", "读数据失败", "读数据"));
    EXPECT_FALSE(screensEnabled());
    set("AT45D041add2", "");
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Read", kDataError));
    card().atContacts = false;
    ASSERT_TRUE(oneBoxAfter("AT45D041Reset", "卡不在IC卡操作位置上", "卡复位"));
}

// Follows one changed byte the whole way: cell, page buffers, frame, card memory, and back to the
// cell after a new read.
TEST_F(At45, ReadPageThroughTheScreensEditWriteAndReadBack)
{
    connect();
    loadPage();
    ASSERT_TRUE(readPage());
    EXPECT_TRUE(screensEnabled());
    EXPECT_EQ(page45().AT45D041Screen, 0);
    // The first screen ends with offset 127, so its last two cells show 7E 7F.
    EXPECT_EQ(shown(126, 2), QStringLiteral("7E 7F"));
    EXPECT_EQ(ICReadData.size(), size_t(kAt45PageSize));

    press("AT45D041Sub2");
    EXPECT_EQ(shown(0, 2), QStringLiteral("80 81"));
    // Cell 122 of the second screen is offset 128 + 122 = 250, shown as FA. Offset 251 starts the
    // pattern again at 00.
    EXPECT_EQ(shown(122, 6), QStringLiteral("FA 00 01 02 03 04"));  // page bytes 250 to 255
    press("AT45D041Sub3");
    // The third screen has the 8 bytes from offset 256 to 263, and 256 % 251 = 5. The ninth cell
    // is empty, which leaves the trailing space.
    EXPECT_EQ(shown(0, 9), QStringLiteral("05 06 07 08 09 0A 0B 0C "));
    EXPECT_EQ(cell(127)->text(), QString());
    press("AT45D041Sub2");
    // Offset 128 + 5 = 133 on the second screen.
    cell(5)->setText(QStringLiteral("AA"));  // page byte 133
    // Leaving the screen is what stores the edit. The write below starts from the first screen,
    // where the changed cell is no longer visible.
    press("AT45D041Sub1");
    EXPECT_EQ(shown(0, 2), QStringLiteral("00 01"));
    EXPECT_EQ(page45().AT45D041PageShow[133], 0xAA);
    EXPECT_EQ(page45().AT45D041PageWrite[133], 0xAA);

    sim->clearReceived();
    ASSERT_TRUE(oneBoxAfter("AT45D041Write", "写数据成功", "写数据"));
    const Bytes f = lastFrame();
    // 7 bytes of header, 264 of data, the closing 3 and the XOR byte make 273.
    ASSERT_EQ(f.size(), 273u);
    // The length 0x010C is 268: class, operation, two address bytes and 264 data bytes.
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 7), (Bytes{2, 0x01, 0x0C, kCls, 0x32, 0x00, 0x12}));
    EXPECT_EQ(f[7 + 133], 0xAA);
    EXPECT_EQ(card45().pages[0x12][133], 0xAA);
    // The neighbour keeps its value, so the edit landed on one byte and shifted nothing.
    EXPECT_EQ(card45().pages[0x12][132], 132);

    // Emptied so that the cells checked below can come only from the new read.
    grid().clear();
    ASSERT_TRUE(readPage());
    press("AT45D041Sub2");
    EXPECT_EQ(shown(4, 3), QStringLiteral("84 AA 86"));
}

TEST_F(At45, NothingToPageOrWriteBeforeAPageIsRead)
{
    connect();
    fillCells(4, QStringLiteral("77"));
    press("AT45D041Sub2");
    // With no page in the buffers the screen button leaves the cells as they are and raises no
    // box.
    EXPECT_EQ(shown(0, 2), QStringLiteral("77 77"));
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Write", kReadFirst));
}

// A cell stands for one page byte: an empty or pasted cell is refused, not skipped.
TEST_F(At45, EveryCellTakenMustHoldTwoHexDigits)
{
    connect();
    loadPage();
    ASSERT_TRUE(readPage());
    cell(5)->clear();
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Write", kDataError));
    // The refused write left the buffer as it was. Had the empty cell been skipped, 6 would have
    // moved into place 5.
    EXPECT_EQ(page45().AT45D041PageWrite[5], 5);
    EXPECT_EQ(page45().AT45D041PageWrite[6], 6);

    cell(5)->setText(QStringLiteral("G1"));
    // Changing screens takes the cells too, so it is refused as well. The screen number and the
    // bad text stay, which lets the user correct the cell.
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Sub2", kDataError));
    EXPECT_EQ(page45().AT45D041Screen, 0);
    EXPECT_EQ(cell(5)->text(), QStringLiteral("G1"));
    EXPECT_EQ(cell(6)->text(), QStringLiteral("06"));

    cell(5)->setText(QStringLiteral("05"));
    press("AT45D041Sub3");
    cell(8)->setText(QStringLiteral("99"));  // past the page's end
    ui.clear();
    // Text in cell 8, at offset 256 + 8 = 264, does not hinder the screen button. The write
    // further down does refuse it.
    press("AT45D041Sub3");
    EXPECT_TRUE(ui.boxes.empty());
    cell(8)->setText(QStringLiteral("99"));
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Write", kDataError));
    cell(8)->clear();
    ASSERT_TRUE(oneBoxAfter("AT45D041Write", "写数据成功", "写数据"));
}

// After another family's read the grid holds that card's bytes, not this page's.
TEST_F(At45, AnotherFamilysGridIsNeverTakenAsPageData)
{
    connect();
    loadPage();
    ASSERT_TRUE(readPage());
    press("AT45D041Sub2");
    set({{"SL4442Add1", "00"}, {"SL4442Long", "10"}});
    press("SL4442ReadCenChu");
    // The grid now holds the other card's bytes, while the page buffers still hold page 0x12.
    ASSERT_EQ(cell(0)->text(), QStringLiteral("A2"));

    // The page was read, yet writing is refused until a screen is drawn again. Otherwise A2 would
    // go into offset 128.
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Write", kReadFirst));
    ui.clear();
    press("AT45D041Sub2");  // drawn anew from the page
    EXPECT_EQ(shown(0, 2), QStringLiteral("80 81"));
    // Both buffers still have the page's own 0x80, so the press drew from them and did not take in
    // the foreign cells.
    EXPECT_EQ(page45().AT45D041PageShow[128], 0x80);
    EXPECT_EQ(page45().AT45D041PageWrite[128], 0x80);
    ASSERT_TRUE(oneBoxAfter("AT45D041Write", "写数据成功", "写数据"));
    EXPECT_EQ(card45().pages[0x12][128], 0x80);
}

TEST_F(At45, AShortReadIsNoPage)
{
    connect();
    loadPage();
    ASSERT_TRUE(readPage());
    set("AT45D041add2", "13");
    card45().shortRead = 100;
    sim->clearReceived();
    ASSERT_TRUE(oneBoxAfter("AT45D041Read", kDataError, kWarning));
    // A reply of the wrong length also withdraws the page read before, so the old bytes cannot be
    // written to the newly entered address 0x13.
    EXPECT_FALSE(page45().AT45D041PageRead);
    EXPECT_FALSE(screensEnabled());
    EXPECT_EQ(cell(0)->text(), QString());
    ASSERT_NO_FATAL_FAILURE(expectNothingSentBy("AT45D041Write", kReadFirst));
    // Nothing of the short reply reached the buffers.
    EXPECT_EQ(page45().AT45D041PageWrite[50], 50);
    // These are still the bytes of page 0x12 from the first read.
    EXPECT_EQ(page45().AT45D041PageWrite[200], 200);

    card45().shortRead = -1;
    // One data byte too many, 265 in place of 264, is refused like too few: the length must match
    // exactly.
    script(kCls, [] {
        Bytes b{kCls, 0x31, 'Y', 0, 0x13};
        b.resize(b.size() + kAt45PageSize + 1, 0x33);
        return b;
    }());
    ASSERT_TRUE(oneBoxAfter("AT45D041Read", kDataError, kWarning));
    EXPECT_FALSE(page45().AT45D041PageRead);
}

}  // namespace
