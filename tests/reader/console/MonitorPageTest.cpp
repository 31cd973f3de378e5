/*
 * Tests the monitor page, where an operator types hex pairs that are wrapped into a frame and sent
 * to the reader, with the traffic logged above. Most tests go through run(), which fills the
 * command box and presses the execute button, then look at the simulated reader's frames, the
 * message boxes, the monitor text and what is left in the command box. Tests that exchange frames
 * call connect() first; without it the page refuses to send. The last tests cover the hint label
 * and the help window it opens, whose printed example is parsed by the same parseCommandLine.
 */
#include "reader/console/CommandLine.h"

#include "platform/ScrollingPage.h"
#include "reader/console/MonitorPage.h"
#include "reader/console/ShuoMingForm.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class MonitorPageTest : public ReaderFixture {
protected:
    MonitorPage& page() { return *main->monitorPage; }
    QString monitor() { return main->monitorText(); }
    // Sets the text directly, so characters the key filter would drop still reach the parser.
    void run(const QString& text)
    {
        page().CommandStr->setText(text);
        page().ExuteCommandBtn->click();
    }
};

TEST_F(MonitorPageTest, ControlsStandAsTheConsoleShowsThem)
{
    EXPECT_EQ(find<QPushButton>(QStringLiteral("ClearSDTDText"))->text(), QStringLiteral("清除记录框"));
    EXPECT_EQ(find<QGroupBox>(QStringLiteral("CommandLineFrame"))->title(), QStringLiteral("命令行"));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("CommandStr"))->text(), QStringLiteral("30 30"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("ExuteCommandBtn"))->text(), QStringLiteral("执行"));
    EXPECT_NE(find<QLabel>(QStringLiteral("OpenshuomingFormLabel1")), nullptr);
    EXPECT_NE(find<QLabel>(QStringLiteral("MCLABEL110(27)")), nullptr);
    // isHidden reads the widget's own hidden flag, so the check does not depend on the window
    // being shown.
    EXPECT_TRUE(page().CheckRecord->isHidden());
}

TEST_F(MonitorPageTest, DefaultLineSendsTheReset)
{
    connect();
    page().ExuteCommandBtn->click();
    // The frame is STX, a two-byte length, the data, ETX and a check byte that XORs everything
    // before it. Here the two 02s and the two 30s cancel out, leaving 03.
    const std::vector<uint8_t> expected{0x02, 0x00, 0x02, 0x30, 0x30, 0x03, 0x02 ^ 0x02 ^ 0x30 ^ 0x30 ^ 0x03};
    ASSERT_EQ(framesSent().size(), 1u);
    EXPECT_EQ(lastFrame(), expected);
    EXPECT_TRUE(monitor().startsWith(QStringLiteral("SD: 02 00 02 30 30 03 ")));
    EXPECT_TRUE(monitor().contains(QStringLiteral("RD: 02 00 ")));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MonitorPageTest, RefusalsSendNothing)
{
    struct Refusal {
        const char* text;
        const char* box;
        const char* leftInBox;
    };
    // The box text is trimmed at the ends even when the line is refused, but inner spaces stay.
    // Pairs run together are refused as a bad command string; a non-hex pair or extra spaces
    // between pairs are refused as bad data.
    const Refusal cases[] = {
        {"", "请输入命令字符串", ""},
        {"    ", "请输入命令字符串", ""},
        {"  3030 ", "错误：请检查命令串是否正确", "3030"},
        {" 30 GG ", "错误：请检查数据是否合法", "30 GG"},
        {"30    31", "错误：请检查数据是否合法", "30    31"},
    };
    connect();
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        ui.clear();
        run(QString::fromUtf8(c.text));
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box));
        EXPECT_EQ(ui.boxes.back().icon, MsgIcon::Warning);
        EXPECT_EQ(ui.boxes.back().title, QStringLiteral("警告"));
        EXPECT_EQ(page().CommandStr->text(), QString::fromUtf8(c.leftInBox));
    }
    // One check covers all the cases, since the loop never clears the frames the simulator has
    // received.
    EXPECT_TRUE(framesSent().empty());
}

// The port is checked before the line is trimmed, so the outer spaces must still be in the box
// afterwards.
TEST_F(MonitorPageTest, WithoutPortNothingIsTouched)
{
    run(QStringLiteral("  30 30  "));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_EQ(page().CommandStr->text(), QStringLiteral("  30 30  "));
    EXPECT_TRUE(framesSent().empty());
}

TEST_F(MonitorPageTest, BadPairEndsTheMonitorLine)
{
    connect();
    // Starts the monitor with an unfinished line, to show that a refused pair still closes it with
    // a line break.
    page().SDTDText->setPlainText(QStringLiteral("SD: 02"));
    run(QStringLiteral("30 3X"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("错误：请检查数据是否合法"));
    EXPECT_EQ(monitor(), QStringLiteral("SD: 02\r\n"));
    // The cursor is compared with the widget's own text, where a line break is one character, and
    // not with monitor(), which gives it as two.
    EXPECT_EQ(page().SDTDText->textCursor().position(), page().SDTDText->toPlainText().size());
}

// The character between two pairs is not sent, so a dash works like a space. The dash stays in the
// box; only the outer spaces go.
TEST_F(MonitorPageTest, TrimmedAndPastedLinesSendTheSameBytes)
{
    connect();
    run(QStringLiteral("   30-30   "));
    EXPECT_EQ(page().CommandStr->text(), QStringLiteral("30-30"));
    run(QStringLiteral("30 30"));
    ASSERT_EQ(framesSent().size(), 2u);
    EXPECT_EQ(framesSent()[0], framesSent()[1]);
}

TEST_F(MonitorPageTest, LongLineGoesOutWhole)
{
    connect();
    std::vector<uint8_t> got;
    // Keeps the frame as the reader received it and answers positively, so that no error box
    // appears.
    sim->on(0x40, [&](const ReaderSim::Command& c) {
        got = c.frame;
        return ReaderSim::positive(c, 'Y');
    });
    QStringList p{QStringLiteral("40"), QStringLiteral("30")};
    // Makes 260 data bytes with the leading 40 30; the values wrap after FF, so the last four are
    // 00 to 03.
    for (int i = 2; i < 260; ++i) p << QStringLiteral("%1").arg(i % 256, 2, 16, QLatin1Char('0')).toUpper();
    run(p.join(QLatin1Char(' ')));
    // 260 data bytes plus STX, two length bytes, ETX and the check byte. The length is sent high
    // byte first: 260 is 0x0104, hence 1 and 4, which a one-byte length could not hold.
    ASSERT_EQ(got.size(), 265u);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(got[2], 4);
    EXPECT_EQ(got, parseCommandLine(p.join(QLatin1Char(' '))).frame);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MonitorPageTest, FailedExchangeBoxComesFromTheLink)
{
    connect();
    // The fault has to be queued before the click, as it applies to the next exchange. The page
    // must not add a second box to the link's own.
    sim->injectNext({ReaderSim::FaultKind::Silence});
    page().ExuteCommandBtn->click();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(QStringLiteral("通讯错误")));
}

TEST_F(MonitorPageTest, CommandLineKeysAreHexAndSpace)
{
    // The box opens with a default line, which would otherwise mix with the typed keys. Letters
    // are raised to capitals; g and the dash are dropped.
    page().CommandStr->clear();
    QTest::keyClicks(page().CommandStr, QStringLiteral("3a g1f-"));
    EXPECT_EQ(page().CommandStr->text(), QStringLiteral("3A 1F"));
}

TEST_F(MonitorPageTest, ClearEmptiesTheMonitor)
{
    page().SDTDText->setPlainText(QStringLiteral("SD: 02 00"));
    page().ClearSDTDText->click();
    EXPECT_TRUE(page().SDTDText->toPlainText().isEmpty());
}

// Hands the widget a move event directly, without moving the real pointer. sendEvent returns only
// after the event is handled, so the colour can be checked straight away.
void moveOver(QWidget* w, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(MonitorPageTest, HintLabelHoverColoursAndPointer)
{
    QLabel* hint = page().OpenshuomingFormLabel1;
    // The label can only be visible once the page holding it is in front.
    bringForward(hint);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(hint->isVisible()) << "the monitor page is not in front";
    const QColor buttonText = page().palette().color(QPalette::ButtonText);
    // Reads the colour through whichever palette role the label draws its text with, so the check
    // follows what is seen.
    const auto colour = [hint] { return hint->palette().color(hint->foregroundRole()); };
    EXPECT_EQ(colour(), buttonText);
    EXPECT_EQ(hint->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(hint->cursor().pixmap().isNull());

    moveOver(hint, {2, 2});
    EXPECT_EQ(colour(), QColor(Qt::red));
    // The highlight ends when the pointer moves over the surrounding frame; no leave event is sent
    // to the label.
    moveOver(page().CommandLineFrame, {1, 1});
    EXPECT_EQ(colour(), buttonText);

    // Turns the label red again first, otherwise the colour check after the click would prove
    // nothing.
    moveOver(hint, {2, 2});
    QTest::mouseClick(hint, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("ShuoMingForm")});
    EXPECT_EQ(colour(), buttonText);
}

TEST_F(MonitorPageTest, HelpWindowExampleIsAWholeFrame)
{
    ShuoMingForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("命令行说明"));
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(form.Label5->text(), QStringLiteral("注意各字节之间要用一个空格隔开"));

    const QString example = QStringLiteral("例如：射频卡校验密码 ");
    ASSERT_TRUE(form.Label2->text().startsWith(example));
    const CommandLine whole = parseCommandLine(form.Label2->text().mid(example.size()));
    // Must stop the test on failure: the iterator arithmetic below needs a frame of at least five
    // bytes.
    ASSERT_EQ(whole.verdict, CommandLine::Verdict::Ok);
    // The shown frame is STX 00 09 ... ETX BCC, checked as the reader would check it.
    std::vector<uint8_t> shown(whole.frame.begin() + 3, whole.frame.end() - 2);
    // The example is itself a complete frame, so parsing it wraps it once more; dropping three
    // bytes in front and two behind gives it back. Its length 00 09 means nine data bytes at 3 to
    // 11, which puts ETX at 12 and the check byte at 13, 14 bytes in all.
    ASSERT_EQ(shown.size(), 14u);
    EXPECT_EQ(shown[0], STX);
    EXPECT_EQ(shown[1], 0x00);
    EXPECT_EQ(shown[2], 0x09);
    EXPECT_EQ(shown[12], ETX);
    EXPECT_EQ(shown[13], ReaderBcc(shown));

    const QString typed = QStringLiteral("只要在命令行中输入");
    ASSERT_TRUE(form.Label3->text().startsWith(typed));
    const CommandLine line = parseCommandLine(form.Label3->text().mid(typed.size()));
    // Typing only the data bytes, as the help text advises, must build exactly the frame shown in
    // the example.
    EXPECT_EQ(line.frame, shown);
    EXPECT_TRUE(line.text.startsWith(QStringLiteral("35 32 05 ")));
    EXPECT_TRUE(form.Label4->text().contains(hexByte(shown.back())));

    form.show();
    // The form is shown without exec(), so its result is read from the dialog after the button
    // closes it.
    form.Command1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

}  // namespace
