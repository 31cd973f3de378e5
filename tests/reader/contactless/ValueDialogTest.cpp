/*
 * Drives the value dialog through its real widgets, from the page's button to the frame on the
 * wire and the message box that follows. A test chooses card settings on the page, queues a step
 * for the dialog, and inside that step types a block and a value and clicks one of the four
 * commands. The simulated card answers, so the tests can check the bytes sent, the boxes shown and
 * the result fields. Page numbers mean the same throughout: 0 reads, 1 initialises, 2 increases
 * and 3 decreases.
 */
#include "MifareFixture.h"
#include "reader/contactless/RFVELUEOP.h"

#include <QLineEdit>
#include <QTabWidget>
#include <functional>

class ValueDialogTest : public MifareFixture {
protected:
    using Step = std::function<void(RFVELUEOP&)>;
    // Opens the dialog from the page's button and runs the step inside it.
    void inDialog(const Step& step)
    {
        // The step has to be queued before the click, because the dialog opens and runs it during
        // the click. The cast is unchecked, so the next dialog to open must be an RFVELUEOP; the
        // first test confirms that by object name.
        ui.dialogSteps.push_back([step](QDialog& d) {
            step(static_cast<RFVELUEOP&>(d));
            return int(QDialog::Rejected);
        });
        page().CmdRVelue->click();
    }
    // One command of the dialog on block text and value text; the boxes it showed.
    void command(RFVELUEOP& d, int page, const QString& block, const QString& value = QStringLiteral("1"))
    {
        // Typed as free text rather than picked from the list, so tests can also enter blocks the
        // list does not offer, such as "xy" or "100".
        d.Combo2->setEditText(block);
        // Indexed by page like the buttons below. Reading takes no value, hence the null entry and
        // the check before setText.
        QLineEdit* const boxes[] = {nullptr, d.Text2, d.Text3, d.Text4};
        if (boxes[page]) boxes[page]->setText(value);
        QPushButton* const run[] = {d.Command1, d.Command3, d.Command5, d.Command7};
        // Comes after the fields are filled and right before the click, so the frames and boxes
        // counted afterwards belong to this command alone.
        start();
        run[page]->click();
    }
    // A verified key for the sector, as the page's own verification leaves it on the card.
    void verified(int sector) { cards().classic.authSector = sector; }
};

TEST_F(ValueDialogTest, OpensFreshFromThePageChoiceAndCloses)
{
    // Sector 33 shows as hex 21 and block 14 as 0E.
    choose(1, 33, 14);
    PortReady = kFalse;  // the button opens the dialog without a port
    // The second round proves the fresh start: the first one changes the value and block fields,
    // and neither change may show up when the dialog opens again.
    for (int round = 0; round < 2; ++round) {
        bool seen = false;
        inDialog([&](RFVELUEOP& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("RFVELUEOP"));
            seen = true;
            EXPECT_EQ(d.windowTitle(), QStringLiteral(" 值操作"));
            EXPECT_EQ(d.Label13->text(), QStringLiteral("21"));
            EXPECT_EQ(d.Combo2->currentText(), QStringLiteral("0E"));
            // Blocks 00 to 0E, the data blocks of a 16-block sector; its trailer 0F is not
            // offered.
            EXPECT_EQ(d.Combo2->count(), 15);
            EXPECT_EQ(d.Combo2->itemText(14), QStringLiteral("0E"));
            EXPECT_EQ(d.SSTab1->currentIndex(), 1);
            EXPECT_EQ(d.Text2->text(), QStringLiteral("0"));
            EXPECT_EQ(d.Text3->text(), QStringLiteral("1"));
            EXPECT_EQ(d.Text4->text(), QStringLiteral("1"));
            EXPECT_TRUE(d.Text1->text().isEmpty());
            d.Text2->setText(QStringLiteral("55"));
            d.Combo2->setEditText(QStringLiteral("05"));
            command(d, 1, QStringLiteral("05"));
            EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));  // the link refuses
            QPushButton* closers[] = {d.Command2, d.Command4, d.Command6, d.Command8};
            // The two rounds use the first and the last close button, indexes 0 and 3.
            closers[round * 3]->click();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(RFBlockNo, 14);  // the typed block stays in the dialog
    }
}

TEST_F(ValueDialogTest, FramesOfTheFourCommands)
{
    struct Case {
        int sector;
        int page;
        const char* block;
        const char* value;
        const char* sent;
    };
    // An empty last column means only that exactly one frame must go out; its bytes are not
    // compared. The full frames read as 02, two length bytes, command, parameter, sector, block,
    // data, 03 and check byte. For the write, the length 0x14 is 20: four leading bytes plus the
    // 16-byte value block.
    const Case cases[] = {
        {1, 1, "01", "100", "02001435340101 64000000 9BFFFFFF 64000000 05FA05FA 0370"},
        {1, 2, "01", "10", "02000835370101 0A000000 0301"},
        {1, 0, "01", "", "020004353301010303"},
        {1, 3, "02", "-1", ""},
        {1, 1, "1", "0", ""},
        {1, 1, "10", "0", ""},
        {5, 1, "02", "0", ""},
        {32, 1, "00", "0", ""},
        {39, 1, "0E", "0", ""},
        {33, 2, "03", "1", ""},  // a data block in the large sectors
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sector " << c.sector << " page " << c.page << " block " << c.block);
        choose(1, c.sector, 0);
        inDialog([&](RFVELUEOP& d) { command(d, c.page, QLatin1String(c.block), QLatin1String(c.value)); });
        ASSERT_EQ(framesSent().size(), 1u);
        const std::vector<uint8_t> f = framesSent()[0];
        if (*c.sent) {
            EXPECT_EQ(f, bytes(QString::fromLatin1(c.sent).remove(QLatin1Char(' '))));
        }
    }
    // The parts the table leaves open: the value, block and address bytes.
    auto sendOf = [this](int sector, int page, const char* block, const char* value) {
        choose(1, sector, 0);
        inDialog([&](RFVELUEOP& d) { command(d, page, QLatin1String(block), QLatin1String(value)); });
        return framesSent().empty() ? std::vector<uint8_t>{} : framesSent()[0];
    };
    const std::vector<uint8_t> dec = sendOf(1, 3, "02", "-1");
    // Skips 02, the length and the command byte in front and 03 and the check byte behind, which
    // leaves parameter 38, sector 01, block 02 and -1 as four FF bytes.
    EXPECT_EQ(std::vector<uint8_t>(dec.begin() + 4, dec.end() - 2), bytes("380102FFFFFFFF"));
    struct Address {
        int sector;
        const char* block;
        uint8_t blockByte, address;
    };
    // The block byte and the stored address are derived separately from the same text. "1" is sent
    // as block 0x01, yet its address is 0x00 because blockAddress wants the two-digit form. For
    // sector 33, block 03, the address is 128 + 16 + 3 = 0x93.
    const Address addresses[] = {{1, "1", 0x01, 0x00}, {1, "10", 0x10, 0x00}, {5, "02", 0x02, 0x16}, {31, "02", 0x02, 0x7E},
                                 {32, "00", 0x00, 0x80}, {39, "0E", 0x0E, 0xFE}, {33, "03", 0x03, 0x93}};
    for (const Address& a : addresses) {
        SCOPED_TRACE(testing::Message() << "sector " << a.sector << " block " << a.block);
        const std::vector<uint8_t> f = sendOf(a.sector, 1, a.block, "0");
        // 3 bytes in front, 20 counted by the length, 2 behind. The value block starts at offset
        // 7, so its address bytes sit at 19 to 22.
        ASSERT_EQ(f.size(), 25u);
        EXPECT_EQ(f[6], a.blockByte);
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + 19, f.begin() + 23),
                  (std::vector<uint8_t>{a.address, uint8_t(~a.address), a.address, uint8_t(~a.address)}));
    }
}

TEST_F(ValueDialogTest, RefusedBlocksAndBadTextsSendNothing)
{
    struct Case {
        int sector;
        const char* block;
        const char* value;
        const char* box;
    };
    const char* const notWritable = "该块不可写";
    const char* const dataError = "错误：请检查数据是否合法";
    // Trailers are recognised by number, not by spelling: "3" is refused like "03", and "f" like
    // "0F". Which block is the trailer depends on the sector, 3 in the small ones and 15 from
    // sector 32 on.
    const Case cases[] = {
        {0, "00", "1", notWritable},
        {1, "03", "1", notWritable},
        {1, "3", "1", notWritable},
        {31, "03", "1", notWritable},
        {33, "0F", "1", notWritable},  // the trailer of a large sector
        {39, "f", "1", notWritable},
        {1, "100", "1", dataError},
        {1, "xy", "1", dataError},
        {1, "", "1", dataError},
        {1, "01", "2147483648", dataError},
        {1, "01", "-2147483649", dataError},
        {1, "01", "", dataError},
        {1, "01", "1,5", dataError},
        {1, "03", "", notWritable},  // the block is judged before the value
    };
    for (const Case& c : cases)
        for (int page = 0; page < 4; ++page) {
            // Block "01" is valid in these rows, so only the value can be at fault.
            const bool valueError = QByteArray(c.block) == "01";
            if (page == 0 && valueError) continue;  // reading has no value box
            SCOPED_TRACE(testing::Message() << "sector " << c.sector << " block '" << c.block << "' value '" << c.value << "' page " << page);
            choose(1, c.sector, 0);
            inDialog([&](RFVELUEOP& d) {
                // A marker in the field that shows a read value; a refused command must leave it
                // alone.
                d.Text1->setText(QStringLiteral("7"));
                command(d, page, QLatin1String(c.block), QLatin1String(c.value));
                EXPECT_EQ(d.Text1->text(), QStringLiteral("7"));
            });
            EXPECT_TRUE(framesSent().empty());
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.box));
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
            EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
        }
}

TEST_F(ValueDialogTest, ValuesOnTheSimulatedCard)
{
    choose(1, 34, 0);
    // The simulated card accepts value commands only for the sector that holds a verified key;
    // clearing it below brings the password box.
    verified(34);
    inDialog([&](RFVELUEOP& d) {
        QString block = QStringLiteral("07");
        auto step = [&](int page, const char* value, const char* box) {
            command(d, page, block, QLatin1String(value));
            EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(box)) << page << " " << value;
        };
        step(1, "100", "初始化块数据成功");
        step(2, "10", "充值成功");
        step(3, "30.5", "减值成功");  // rounds to 30
        step(0, "", "读数据成功");
        // 100 + 10 - 30 = 80, which is hex 50. Had 30.5 been rounded up, this would be 79.
        EXPECT_EQ(d.Text1->text(), QStringLiteral("80"));
        EXPECT_EQ(d.Text5->text(), QStringLiteral("00000050"));
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("读值"));

        step(1, "-1", "初始化块数据成功");
        step(0, "", "读数据成功");
        // A read shows the stored four bytes as unsigned, so the -1 just written comes back as
        // 2^32 - 1.
        EXPECT_EQ(d.Text1->text(), QStringLiteral("4294967295"));
        EXPECT_EQ(d.Text5->text(), QStringLiteral("FFFFFFFF"));

        step(1, "2147483647", "初始化块数据成功");
        // One past INT32_MAX. The block is then initialised again to try the other end of the
        // range, one below INT32_MIN.
        step(2, "1", "增值溢出");
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("充值"));
        step(1, "-2147483648", "初始化块数据成功");
        step(3, "1", "减值溢出");

        // A block that is not in the value layout.
        cards().classic.block(34, 8).fill(0x11);
        block = QStringLiteral("08");
        // The same damaged block is worded differently by the two commands: decreasing names the
        // data format, increasing only the block.
        step(3, "1", "块数据格式错误");
        step(2, "1", "块错误");
        // Markers that show a failed read leaves both result fields as they were.
        d.Text1->setText(QStringLiteral("keep"));
        d.Text5->setText(QStringLiteral("keep"));
        command(d, 0, QStringLiteral("08"));
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("读数据失败"));
        EXPECT_EQ(d.Text1->text(), QStringLiteral("keep"));
        EXPECT_EQ(d.Text5->text(), QStringLiteral("keep"));

        cards().classic.authSector = -1;
        step(2, "1", "密码错误");
    });
}

TEST_F(ValueDialogTest, EachStatusLetterShowsItsBox)
{
    struct Case {
        int page;
        const char* title;
        std::array<const char*, 9> texts;  // for "01234 5 N E W"; "" shows none
    };
    const Case cases[] = {
        {0, "读值", {"读卡器中无射频卡", "扇区错误", "系列号错误", "密码错误", "块错误", "", "读数据失败", "读卡器中无卡", "卡不在IC卡操作位置上"}},
        {1, "初始化块数据", {"读卡器中无射频卡", "扇区错误", "系列号错误", "密码错误", "块错误", "", "初始化块数据失败", "读卡器中无卡", "卡不在IC卡操作位置上"}},
        {2, "充值", {"读卡器中无射频卡", "扇区错误", "系列号错误", "密码错误", "块错误", "增值溢出", "充值失败", "读卡器中无卡", "卡不在IC卡操作位置上"}},
        {3, "减值", {"读卡器中无射频卡", "扇区错误", "系列号错误", "密码错误", "块数据格式错误", "减值溢出", "减值错误", "读卡器中无卡", "卡不在IC卡操作位置上"}},
    };
    // Same order as the texts of each case; the loop stops at 9 and so leaves out the terminating
    // zero.
    const char letters[] = "012345NEW";
    choose(0, 1, 1);
    const auto step = [&](RFVELUEOP& d) {
        for (const Case& c : cases)
            for (int i = 0; i < 9; ++i) {
                SCOPED_TRACE(std::string(c.title) + " " + letters[i]);
                // Set anew before each command, so the card answers with this letter whatever the
                // block holds; no verified key is needed here.
                cards().nextStatus = uint8_t(letters[i]);
                command(d, c.page, QStringLiteral("01"));
                ASSERT_EQ(framesSent().size(), 1u);
                if (!*c.texts[size_t(i)]) {
                    EXPECT_TRUE(ui.boxes.empty());
                    continue;
                }
                ASSERT_EQ(ui.boxes.size(), 1u);
                EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.texts[size_t(i)]));
                EXPECT_EQ(ui.boxes[0].title, QString::fromUtf8(c.title));
                EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
            }
    };
    // An ASSERT inside the step only leaves the step itself; this wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(inDialog(step));
}
