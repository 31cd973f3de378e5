/*
 * Checks the Type A and Type B page end to end: a button is pressed, and the test looks at the
 * frame that reached the simulated reader, the text the page then shows and the message box
 * raised. The tests share one path, in which the fixture connects the port, a test sets the page
 * or the simulated cards, and click() runs a single command. Expected frames are written out as
 * hex, while card answers are steered through the simulator's state. Order matters where a command
 * needs an active card, so a poll comes before an APDU that is meant to succeed.
 */
#include "reader/contactless/TypeABPage.h"
#include "sim/reader/ContactlessSim.h"
#include "support/ReaderFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class TypeABPageTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        ReaderFixture::SetUp();
        connect();
    }
    TypeABPage& page() { return *main->typeABPage; }
    // Returned by reference, so a change made here is what the simulated reader answers from at
    // the next command.
    ContactlessState& cards() { return sim->state<ContactlessState>(); }
    // Clears the recorded frames and boxes before the press, so what a test reads afterwards
    // belongs to this click alone.
    void click(QPushButton* b)
    {
        sim->clearReceived();
        ui.clear();
        b->click();
    }
    static std::vector<uint8_t> bytes(const char* hex)
    {
        // fromHex skips characters that are not hex digits, so the tables may set the checksum
        // apart with a space.
        const QByteArray b = QByteArray::fromHex(hex);
        return std::vector<uint8_t>(b.begin(), b.end());
    }
};

TEST_F(TypeABPageTest, FramesOfTheFourCommands)
{
    struct Case {
        // Each frame is 02, a two-byte length, 35, the command byte, any data, 03 and a checksum.
        // The length counts from 35 to the end of the data, and the checksum is the XOR of all
        // bytes before it: for polling A, 02^00^02^35^60^03 = 56. An APDU carries its own two-byte
        // length as well, so 7 bytes give 0007 inside and 000B (2+2+7) outside.
        const char* what;
        bool typeB;
        QString command;
        QPushButton* TypeABPage::*button;
        const char* sent;
    };
    const Case cases[] = {
        {"polling A", false, {}, &TypeABPage::select_Card, "020002356003 56"},
        {"polling B", true, {}, &TypeABPage::select_Card, "020002356103 57"},
        {"serial, B chosen", true, {}, &TypeABPage::CPUTypeASNCmd, "020002356903 5F"},
        {"deselect", false, {}, &TypeABPage::Deselect_Card, "020002356803 5E"},
        {"default APDU", false, QStringLiteral("00A40000023F00"), &TypeABPage::SendCmd, "02000B3565000700A40000023F0003C4"},
        {"challenge", false, QStringLiteral("0084000008"), &TypeABPage::SendCmd, "020009356500050084000008 03D1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (c.typeB ? page().CPUOption2 : page().CPUOption1)->setChecked(true);
        // Rows without a command leave the command box as it was.
        if (!c.command.isEmpty()) page().CmdText->setEditText(c.command);
        click(page().*c.button);
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{bytes(c.sent)});
    }
}

TEST_F(TypeABPageTest, PollSerialApduAndDeselectOnTheSimulatedCards)
{
    page().BackText->setText(QStringLiteral("old"));
    click(page().select_Card);
    EXPECT_EQ(page().SelectText->text(), QStringLiteral("057280400200"));
    EXPECT_EQ(page().BackText->text(), QString());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("执行成功"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("Polling"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);

    click(page().CPUTypeASNCmd);
    EXPECT_EQ(page().CPURFmessage->text(), QStringLiteral("5D18A20B"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("获取系统列号成功"));

    // Succeeds because the poll above left a card active; the same press after the deselect fails.
    click(page().SendCmd);
    EXPECT_EQ(page().BackText->text(), QStringLiteral("9000"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("成功"));

    click(page().Deselect_Card);
    EXPECT_EQ(page().SelectText->text(), QString());
    EXPECT_EQ(page().BackText->text(), QString());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("执行成功"));
    click(page().SendCmd);  // no card active any more
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("失败"));

    page().CPUOption2->setChecked(true);
    cards().typeB.atr = {0x0A};
    click(page().select_Card);
    EXPECT_EQ(page().SelectText->text(), QStringLiteral("0A"));
    // A present card with an empty answer still counts as success, with nothing to show; only an
    // absent card fails.
    cards().typeB.atr.clear();
    click(page().select_Card);
    EXPECT_EQ(page().SelectText->text(), QString());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("执行成功"));
    cards().typeB.present = false;
    click(page().select_Card);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("执行失败"));
}

TEST_F(TypeABPageTest, EachStatusLetterShowsItsBox)
{
    struct Case {
        QPushButton* TypeABPage::*button;
        const char* title;
        // Indexed in step with the letters string below, so the order of both must match.
        std::array<const char*, 4> texts;  // for Y N E W; "" shows none
    };
    const Case cases[] = {
        {&TypeABPage::select_Card, "Polling", {"执行成功", "执行失败", "读卡器中无卡", ""}},
        {&TypeABPage::CPUTypeASNCmd, "Type A 序列号", {"获取系统列号成功", "获取系统列号失败", "读卡器中无卡", ""}},
        {&TypeABPage::SendCmd, "C-APDU", {"成功", "失败", "", ""}},
        {&TypeABPage::Deselect_Card, "DESELECT", {"执行成功", "执行失败", "读卡器中无卡", ""}},
    };
    const char letters[] = "YNEW";
    for (const Case& c : cases)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.title) + " " + letters[i]);
            cards().nextStatus = uint8_t(letters[i]);
            click(page().*c.button);
            ASSERT_EQ(framesSent().size(), 1u);
            // The frame has gone out even when the status raises no box, which is why the frame
            // count is checked first.
            if (!*c.texts[size_t(i)]) {
                EXPECT_TRUE(ui.boxes.empty());
                continue;
            }
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.texts[size_t(i)]));
            EXPECT_EQ(ui.boxes[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        }
}

TEST_F(TypeABPageTest, ApduTextRefusalsAndTheLengthLimit)
{
    struct Case {
        QString text;
        const char* box;       // "" none
        // True when the old text must be gone; after a successful send the box may hold the reply
        // instead.
        bool backEmptied;
        int sentBytes;         // 0: nothing sent
    };
    const Case cases[] = {
        {QString(), "请先输入命令串再单击 '发送'", false, 0},
        {QStringLiteral("00A"), "错误：请检查命令串是否正确", true, 0},
        {QString(502, QLatin1Char('0')), "成功", true, 260},
        {QString(504, QLatin1Char('0')), "错误：请检查数据是否合法", true, 0},
        {QStringLiteral("00G1"), "错误：请检查数据是否合法", true, 0},  // pasted past the key filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(8).toStdString() + " length " + std::to_string(c.text.size()));
        page().CmdText->setEditText(c.text);
        click(page().select_Card);  // a card to talk to
        // Set after the poll, because polling empties this box itself.
        page().BackText->setText(QStringLiteral("old"));
        click(page().SendCmd);
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box));
        EXPECT_EQ(page().BackText->text() != QStringLiteral("old"), c.backEmptied);
        if (c.sentBytes == 0) {
            EXPECT_TRUE(framesSent().empty());
        } else {
            ASSERT_EQ(framesSent().size(), 1u);
            EXPECT_EQ(int(lastFrame().size()), c.sentBytes);
            EXPECT_EQ(lastFrame()[2], 0xFF);
        }
    }
}

TEST_F(TypeABPageTest, WithoutAPortTheLinkRefusesAndTheBoxesStayEmpty)
{
    // Clearing the flag is enough for a refusal, although the fixture has already connected the
    // port.
    PortReady = kFalse;
    page().SelectText->setText(QStringLiteral("old"));
    page().CPURFmessage->setText(QStringLiteral("old"));
    click(page().select_Card);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    click(page().CPUTypeASNCmd);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    // The old results go even though the command was refused, so they can't pass for a new answer.
    EXPECT_EQ(page().SelectText->text(), QString());
    EXPECT_EQ(page().CPURFmessage->text(), QString());
    EXPECT_TRUE(framesSent().empty());
}
