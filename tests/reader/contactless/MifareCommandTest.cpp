/*
 * Tests the command buttons of the Mifare page from both ends: the frames a click sends, and the
 * boxes, cells and label that show the reply. A round usually chooses type, sector and block,
 * fills key and cells, calls start(), clicks, and then compares framesSent() and the recorded
 * boxes. Some tests force a reply status or a link fault, while others let the simulated cards
 * judge keys and keep data. The order of setup matters, because changing the type clears the
 * choice and the cells, and choosing a sector empties the key boxes.
 */
#include "MifareFixture.h"

#include <functional>

namespace {

// The same digits as the first row of the page's preset list, which presetRow(0) selects.
const QString kKeyA = QStringLiteral("7B3E95C1D02A");
// Each cell holds its own index as a doubled hex digit, so a wrong offset shows at once: cells 6
// to 9 must give 66 77 88 99.
const QString kBlock = QStringLiteral("00112233445566778899AABBCCDDEEFF");

using Step = std::function<void(MifareFixture&)>;

}  // namespace

class MifareCommandTest : public MifareFixture {
protected:
    QPushButton* button(const char* name) { return find<QPushButton>(QLatin1String(name)); }
    // Data of the key commands: the sector number, then the six key bytes, seven in all.
    std::vector<uint8_t> keyData(uint8_t sector) const
    {
        std::vector<uint8_t> d{sector};
        const std::vector<uint8_t> k = bytes(kKeyA);
        d.insert(d.end(), k.begin(), k.end());
        return d;
    }
};

TEST_F(MifareCommandTest, EachButtonSendsItsFrame)
{
    struct Case {
        const char* what;
        int type, sector, block;
        bool keyB;
        const char* button;
        std::vector<uint8_t> sent;
    };
    std::vector<uint8_t> write16{0x01, 0x00};
    const std::vector<uint8_t> cells = bytes(kBlock);
    write16.insert(write16.end(), cells.begin(), cells.end());
    // 0x27 is sector 39, the last one of the S70; the block number and the sixteen cell bytes
    // follow.
    std::vector<uint8_t> write16big{0x27, 0x00};
    write16big.insert(write16big.end(), cells.begin(), cells.end());
    // The frames written out in full pin down the layout. In the S50 read, the length 0x04 covers
    // 35 33 01 02, then come 03 and the check byte, the XOR of everything before it: here 0x00,
    // and 0x06 for the S50 find. UltraLight has operations of its own (0x40, 0x42, 0x43, 0x44) and
    // sends a page number with no block.
    const Case cases[] = {
        {"find S50", 0, 1, -1, false, "CmdRfind", {0x02, 0x00, 0x02, 0x35, 0x30, 0x03, 0x06}},
        {"find UltraLight", 2, 1, -1, false, "CmdRfind", {0x02, 0x00, 0x02, 0x35, 0x40, 0x03, 0x76}},
        {"serial S50", 0, 1, -1, false, "CmdRsn", frame(0x31)},
        {"serial UltraLight", 2, 1, -1, false, "CmdRsn", frame(0x42)},
        {"key A", 0, 1, -1, false, "CmdRpassword", frame(0x32, keyData(1))},
        {"key B", 0, 1, -1, true, "CmdRpassword", frame(0x39, keyData(1))},
        {"change, key B chosen", 0, 1, -1, true, "CmdRchange", frame(0x35, keyData(1))},
        {"read S50", 0, 1, 2, false, "CmdRread", {0x02, 0x00, 0x04, 0x35, 0x33, 0x01, 0x02, 0x03, 0x00}},
        {"read page", 2, 5, -1, false, "CmdRread", frame(0x43, {0x05})},
        {"write block 0 of sector 1", 0, 1, 0, false, "CmdRwrite", frame(0x34, write16)},
        {"write page: cells 6 to 9", 2, 5, -1, false, "CmdRwrite", frame(0x44, {0x05, 0x66, 0x77, 0x88, 0x99})},
        {"S70 key of sector 32", 1, 32, -1, false, "CmdRpassword", frame(0x32, keyData(0x20))},
        {"S70 read sector 33 block 15", 1, 33, 15, false, "CmdRread", frame(0x33, {0x21, 0x0F})},
        {"S70 write sector 39 block 0", 1, 39, 0, false, "CmdRwrite", frame(0x34, write16big)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose(c.type, c.sector, c.block);
        // Key and cells are filled after choose(), which would otherwise empty them again.
        typeKey(kKeyA);
        fillCells(kBlock);
        (c.keyB ? page().RfKeyAB2 : page().RfKeyAB1)->click();
        start();
        button(c.button)->click();
        // Comparing the whole list also catches a second frame or none at all.
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{c.sent});
    }
}

TEST_F(MifareCommandTest, EachStatusLetterShowsItsBox)
{
    // Per command the box for "Y01234NEW5" in that order; "" shows none.
    struct Case {
        const char* button;
        int type;
        const char* title;
        // Indexed like the status letters: entry 0 belongs to 'Y', entry 1 to '0', entry 6 to 'N'
        // and entry 9 to '5'.
        std::array<const char*, 10> texts;
    };
    const char* const noField = "读卡器中无射频卡";
    const char* const place = "卡不在允许操作的位置上";
    const char* const dataError = "错误：请检查数据是否合法";  // 'Y' without the block is no read
    // One letter does not mean the same box everywhere. '1' is a sector error for change, read and
    // write but shows nothing for the key check, and the write commands have their own wording for
    // 'W'. '5' is a letter that none of the commands answers with a box.
    const Case cases[] = {
        {"CmdRfind", 0, "寻射频卡", {"寻射频卡成功", "", "", "", "", "", "寻射频卡失败", "读卡器中无卡", place, ""}},
        {"CmdRfind", 2, "寻射频卡", {"寻射频卡成功", "", "", "", "", "", "寻射频卡失败", "读卡器中无卡", place, ""}},
        {"CmdRsn", 0, "读卡系列号", {"读卡系列号成功", "", "", "", "", "", "读卡系列号失败", "读卡器中无卡", place, ""}},
        {"CmdRsn", 2, "读卡系列号", {"读卡系列号成功", "", "", "", "", "", "读卡系列号失败", "读卡器中无卡", place, ""}},
        {"CmdRpassword", 0, "校验密码", {"校验密码成功", noField, "", "", "密码错误", "", "", "读卡器中无卡", place, ""}},
        {"CmdRchange", 0, "更改扇区密码", {"更改密码成功", noField, "扇区错误", "系列号错误", "密码错误", "", "", "读卡器中无卡", place, ""}},
        {"CmdRread", 0, "读射频卡", {dataError, noField, "扇区错误", "系列号错误", "密码错误", "块数据校验错误", "读数据失败", "读卡器中无卡", place, ""}},
        {"CmdRread", 2, "读射频卡", {dataError, noField, "扇区错误", "系列号错误", "密码错误", "块数据校验错误", "读数据失败", "读卡器中无卡", place, ""}},
        {"CmdRwrite", 0, "写块数据", {"写块数据成功", noField, "扇区错误", "系列号错误", "密码错误", "块数据校验错误", "写块数据失败", "读卡器中无卡", "卡不在IC卡操作位置上", ""}},
        {"CmdRwrite", 2, "写块数据", {"写块数据成功", noField, "扇区错误", "系列号错误", "密码错误", "块数据校验错误", "写块数据失败", "读卡器中无卡", "卡不在IC卡操作位置上", ""}},
    };
    // The array also holds the terminating zero, so the loop counts to 10 and does not use its
    // size.
    const char letters[] = "Y01234NEW5";
    for (const Case& c : cases) {
        choose(c.type, 1, c.type == 2 ? -1 : 2);
        typeKey(kKeyA);
        fillCells(kBlock);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(std::string(c.button) + " type " + std::to_string(c.type) + " letter " + letters[i]);
            cards().nextStatus = uint8_t(letters[i]);
            start();
            button(c.button)->click();
            // The frame goes out even where the reply shows no box, so silence here is not a
            // refusal to send.
            ASSERT_EQ(framesSent().size(), 1u);
            if (!*c.texts[size_t(i)]) {
                EXPECT_TRUE(ui.boxes.empty());
                continue;
            }
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.texts[size_t(i)]));
            // This compares pointers, not text. It holds because the table stores the dataError
            // pointer itself; a row with the same words typed in again might not match.
            const bool refused = c.texts[size_t(i)] == dataError;
            EXPECT_EQ(ui.boxes[0].icon, refused ? MsgIcon::Warning : MsgIcon::Information);
            EXPECT_EQ(ui.boxes[0].title, refused ? QStringLiteral("警告") : QString::fromUtf8(c.title));
        }
    }
}

TEST_F(MifareCommandTest, RefusalsComeInOrderAndSendNothing)
{
    struct Case {
        const char* what;
        Step setup;
        const char* button;
        const char* box;
        // Whether the click throws away input already waiting on the port before it refuses.
        bool discards;
    };
    const char* const portNotSet = "请先设置串口";
    // The rows fix the order of the checks. Without a port, find, key, write and read refuse first
    // and leave the input alone. With a port, key, change and write discard the input before they
    // look at the fields, while read does not. The value dialog asks for sector and block even
    // with PortReady lowered. A one-digit cell counts as missing data, whereas "G1" has its two
    // characters and fails only as a byte, with a different box.
    const Case cases[] = {
        {"no port: find", [](MifareFixture&) { PortReady = kFalse; }, "CmdRfind", portNotSet, false},
        {"no port: key", [](MifareFixture&) { PortReady = kFalse; }, "CmdRpassword", portNotSet, false},
        {"no port: write", [](MifareFixture&) { PortReady = kFalse; }, "CmdRwrite", portNotSet, false},
        {"no port: read", [](MifareFixture&) { PortReady = kFalse; }, "CmdRread", portNotSet, false},
        {"key without sector", [](MifareFixture& f) { f.page().SetRFCardType(0); }, "CmdRpassword", "请先选择扇区", true},
        {"key boxes emptied by the sector", [](MifareFixture& f) { f.choose(0, 4); }, "CmdRpassword", "请先输入密码", true},
        {"change with one key box empty", [](MifareFixture& f) { f.choose(0, 4); f.typeKey(kKeyA); f.page().p[5]->clear(); }, "CmdRchange", "请先输入密码", true},
        {"read without sector", [](MifareFixture& f) { f.page().SetRFCardType(1); }, "CmdRread", "请先选择扇区", false},
        {"read without block", [](MifareFixture& f) { f.choose(0, 4); }, "CmdRread", "请先选择块", false},
        {"write without block", [](MifareFixture& f) { f.choose(0, 4); }, "CmdRwrite", "请先选择块", true},
        {"write of the maker's block", [](MifareFixture& f) { f.choose(0, 0, 0); f.fillCells(kBlock); }, "CmdRwrite", "该块不可写", true},
        {"write with an empty cell", [](MifareFixture& f) { f.choose(0, 1, 1); f.fillCells(kBlock); f.page().RFTextLIST[7]->clear(); }, "CmdRwrite", "请先输入要写的数据", true},
        {"write with a one-digit cell", [](MifareFixture& f) { f.choose(0, 1, 1); f.fillCells(kBlock); f.page().RFTextLIST[15]->setText("A"); }, "CmdRwrite", "请先输入要写的数据", true},
        {"page write without page", [](MifareFixture& f) { f.page().RFCARDTYPEOption[2]->click(); }, "CmdRwrite", "请先选择扇区", true},
        {"page write with cell 8 empty", [](MifareFixture& f) { f.choose(2, 4); f.fillCells("11223344", 6); f.page().RFTextLIST[8]->clear(); }, "CmdRwrite", "请先输入要写的块数据", true},
        {"write with a cell that is no byte", [](MifareFixture& f) { f.choose(0, 1, 1); f.fillCells(kBlock); f.page().RFTextLIST[3]->setText("G1"); }, "CmdRwrite", "错误：请检查数据是否合法", true},
        {"value dialog without sector", [](MifareFixture& f) { PortReady = kFalse; f.page().SetRFCardType(0); }, "CmdRVelue", "请先选择扇区", false},
        {"value dialog without block", [](MifareFixture& f) { PortReady = kFalse; f.choose(1, 35); }, "CmdRVelue", "请先选择块", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raised again in every round, because some setups lower this global and it would stay low
        // for the rows after them.
        PortReady = kTrue;
        c.setup(*this);
        start();
        // Two bytes, so the count afterwards is 0 if the click discarded them and 2 if it left
        // them.
        ports->device(1)->send({0xAA, 0xBB});  // stray input waiting on the port
        button(c.button)->click();
        EXPECT_TRUE(framesSent().empty());
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box));
        EXPECT_TRUE(ui.dialogsRun.empty());
        if (main->MSComm1.PortOpen()) {
            EXPECT_EQ(main->MSComm1.InBufferCount(), c.discards ? 0 : 2);
        }
        // Clears what a refusal left behind, so that the next round counts only its own two bytes.
        main->MSComm1.setInBufferCount(0);
    }
}

// The trailer is the last block of a sector, and its number depends on the sector's size. Up to
// sector 31 there are four blocks, so block 3 asks; from sector 32 on there are sixteen, so in
// sector 33 block 15 asks and block 3 is plain data.
TEST_F(MifareCommandTest, TheTrailerOfTheChosenSectorIsAskedAbout)
{
    struct Case {
        int type, sector, block;
        bool asks;
    };
    const Case cases[] = {{0, 1, 3, true}, {0, 1, 2, false}, {1, 31, 3, true}, {1, 33, 15, true}, {1, 33, 3, false}, {0, 1, 0, false}};
    for (const Case& c : cases) {
        for (MsgResult answer : {MsgResult::Cancel, MsgResult::Ok}) {
            SCOPED_TRACE(testing::Message() << "sector " << c.sector << " block " << c.block << " answer " << int(answer));
            choose(c.type, c.sector, c.block);
            fillCells(kBlock);
            start();
            ui.answers = {answer};
            button("CmdRwrite")->click();
            // Only Cancel on a trailer holds the frame back. A plain block is written whatever
            // answer is queued.
            const bool sent = !c.asks || answer == MsgResult::Ok;
            EXPECT_EQ(framesSent().size(), sent ? 1u : 0u);
            ASSERT_FALSE(ui.boxes.empty());
            // The question must be the first box when it is expected, and must not be first when
            // it is not; for a plain block the first box is the result of the write.
            EXPECT_EQ(ui.boxes[0].text == QStringLiteral("该块是当前扇区密码和控制字存储区域，真要修改吗?"), c.asks);
            if (c.asks) {
                EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Question);
                EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
            }
            // A plain block asks nothing, so its queued answer is still there and would otherwise
            // be left for later.
            ui.answers.clear();
        }
    }
}

TEST_F(MifareCommandTest, WriteThenReadOnTheSimulatedCards)
{
    struct Case {
        int type, sector, block;
        int firstCell, cells;
    };
    const Case cases[] = {{0, 2, 1, 0, 16}, {1, 35, 12, 0, 16}, {1, 39, 3, 0, 16}, {2, 4, -1, 6, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " sector " << c.sector);
        // A new card for each round, so neither data nor a verified key carries over from the
        // round before.
        cards().classic = MifareClassicCard(c.type == 0 ? MifareClassicCard::Type::S50 : MifareClassicCard::Type::S70);
        choose(c.type, c.sector, c.block);
        // The UltraLight rows write and read without verifying a key.
        if (c.type != 2) {
            presetRow(0);
            start();
            button("CmdRpassword")->click();
            EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("校验密码成功"));
        }
        // Two digits per cell: for the UltraLight row this is mid(12, 8), "66778899".
        const QString data = kBlock.mid(2 * c.firstCell, 2 * c.cells);
        fillCells(data, c.firstCell);
        start();
        button("CmdRwrite")->click();
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("写块数据成功"));
        page().RFTextLIST[size_t(c.firstCell)]->setText(QStringLiteral("00"));
        start();
        button("CmdRread")->click();
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("读数据成功"));
        EXPECT_EQ(cellsText(c.firstCell, c.cells), data);
    }
}

// Follows one card through its key states, so the order of the steps is the test: a read is
// refused until a key is verified, preset row 1 is accepted only as key B, and after the change
// the old key A fails and the new one passes.
TEST_F(MifareCommandTest, KeysAreCheckedByTheCard)
{
    cards().classic = MifareClassicCard(MifareClassicCard::Type::S50);
    choose(0, 3, 1);
    auto run = [this](const char* name) {
        start();
        button(name)->click();
        return ui.onlyBoxText();
    };
    EXPECT_EQ(run("CmdRread"), QStringLiteral("密码错误"));  // no key verified yet
    typeKey(QStringLiteral("FFFFFFFFFFFF"));
    EXPECT_EQ(run("CmdRpassword"), QStringLiteral("密码错误"));
    presetRow(1);
    EXPECT_EQ(run("CmdRpassword"), QStringLiteral("密码错误"));  // key B's value offered as key A
    page().RfKeyAB2->click();
    EXPECT_EQ(run("CmdRpassword"), QStringLiteral("校验密码成功"));
    EXPECT_EQ(run("CmdRread"), QStringLiteral("读数据成功"));
    // The new card's block is all zero: sixteen bytes, 32 digits.
    EXPECT_EQ(cellsText(), QString(32, QLatin1Char('0')));

    // Key B is still the chosen button during the change, yet it is key A that gets the new value,
    // as the two checks below show.
    typeKey(QStringLiteral("A1A2A3A4A5A6"));
    EXPECT_EQ(run("CmdRchange"), QStringLiteral("更改密码成功"));
    page().RfKeyAB1->click();
    presetRow(0);
    EXPECT_EQ(run("CmdRpassword"), QStringLiteral("密码错误"));
    typeKey(QStringLiteral("A1A2A3A4A5A6"));
    EXPECT_EQ(run("CmdRpassword"), QStringLiteral("校验密码成功"));

    // An S50 enables buttons 0 to 15, so the click on 16 is ignored and sector 3 stays chosen.
    page().Option1[16]->click();  // disabled for S50
    EXPECT_EQ(RFSectorNo, 3);
    RFSectorNo = 16;  // beyond the card: the key verification has no box for it, the read has
    EXPECT_EQ(run("CmdRpassword"), QStringLiteral("<0 boxes>"));
    EXPECT_EQ(run("CmdRread"), QStringLiteral("扇区错误"));
}

TEST_F(MifareCommandTest, SerialNumberGoesToTheLabel)
{
    choose(0, 1);
    page().RFmessage->setText(QStringLiteral("old"));
    start();
    button("CmdRsn")->click();
    EXPECT_EQ(page().RFmessage->text(), QStringLiteral("9C3A51E7"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("读卡系列号成功"));

    page().RFCARDTYPEOption[2]->click();
    button("CmdRsn")->click();
    // Seven bytes for UltraLight, where the S50 serial above has four.
    EXPECT_EQ(page().RFmessage->text(), QStringLiteral("046F211A3B5280"));

    // The forced status serves one reply only: the exchange after the next start() gets the card's
    // own answer again. Success with no serial bytes must empty the label, not keep the previous
    // number.
    cards().nextStatus = 'Y';  // nothing between the status and ETX
    start();
    button("CmdRsn")->click();
    EXPECT_EQ(page().RFmessage->text(), QString());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("读卡系列号成功"));

    // A missing card is reported with the same box as status 'N', and the old serial must not stay
    // on show beside the failure.
    cards().ultraLight.present = false;
    page().RFmessage->setText(QStringLiteral("old"));
    start();
    button("CmdRsn")->click();
    EXPECT_EQ(page().RFmessage->text(), QString());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("读卡系列号失败"));
    start();
    button("CmdRfind")->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("寻射频卡失败"));
}

// The read empties the cells and the serial command empties the label before the exchange, so when
// no reply comes they stay empty and old data cannot pass for new.
TEST_F(MifareCommandTest, AFailedExchangeLeavesWhatWasEmptied)
{
    choose(0, 1, 1);
    fillCells(kBlock);
    page().RFmessage->setText(QStringLiteral("old"));
    for (const char* name : {"CmdRread", "CmdRsn"}) {
        sim->injectNext({ReaderSim::FaultKind::NoReply});
        start();
        button(name)->click();
        EXPECT_EQ(ui.boxes.size(), 1u);  // the link's own box
    }
    EXPECT_EQ(cellsText(), QString());
    EXPECT_EQ(page().RFmessage->text(), QString());

    // The reader itself turns the command down here, and the page must not add a box of its own to
    // the reader's error.
    sim->injectNext({ReaderSim::FaultKind::Negative, 2});
    start();
    button("CmdRfind")->click();
    EXPECT_LE(ui.boxes.size(), 1u);  // the reader's error only, or nothing for its code
}
