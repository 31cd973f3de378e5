/*
 * Tests the CPU card dialog against a simulated reader and card: the frames its buttons send, the
 * texts of the ATR and reply fields, the boxes, and CPUTFlag, which a successful reset sets. A
 * test hands openCpu a function that works on the open dialog and copies what it sees into locals,
 * to be checked after openCpu returns. The card is arranged through cards before the click.
 * CPUTFlag outlives the dialog, so a reset in one opening decides which op an APDU uses in a later
 * one. PortReady has to be true for the dialog to open.
 */
#include "ApduDialogFixture.h"

#include "reader/link/ReaderBoxes.h"
#include "support/Typing.h"

#include <QApplication>
#include <QTest>

namespace {

using CpuCardDialog = ApduDialogFixture;

const QString kTitleWarn = QStringLiteral("警告");

TEST_F(CpuCardDialog, OpensOnlyWithAPortAndStartsFromDesignValues)
{
    PortReady = kFalse;
    find<QPushButton>(QStringLiteral("CPURUN"))->click();
    // The port is tested before the dialog is run, so the box is the only thing that appears.
    EXPECT_TRUE(ui.dialogsRun.empty());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));

    PortReady = kTrue;
    ui.clear();
    QString title, cmd;
    bool emv = false;
    int rows = 0;
    openCpu([&](QDialog& d) {
        title = d.windowTitle();
        cmd = d.findChild<QComboBox*>(QStringLiteral("CmdText"))->currentText();
        rows = d.findChild<QComboBox*>(QStringLiteral("CmdText"))->count();
        emv = d.findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked();
    });
    EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("CPUCARD")});
    EXPECT_EQ(title, QStringLiteral("CPU 卡"));
    // The starting text is not the row at index 0, which is 0084000008; a test that wants that row
    // has to select it.
    EXPECT_EQ(cmd, QStringLiteral("00A40000023F00"));
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(emv);
    // Opening sends nothing, so the other tests can put every frame they count down to a click.
    EXPECT_TRUE(sim->received().empty());
}

TEST_F(CpuCardDialog, CommandsSendTheirFrames)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> act;
        std::vector<uint8_t> frame;
    };
    // The last byte is the XOR of all those before it: for the warm reset, 02, 00, 02, 37, 2F and
    // 03 give 1B. The ISO option changes the parameter from 30 to 31 and so the check byte from 35
    // to 34. In the APDU frame 00 07 is the number of APDU bytes, and the count 0B is those seven
    // plus the class, the op and the two length bytes.
    const std::vector<Case> cases{
        {"cold reset EMV", [](QDialog& d) { click(d, "CPUColdReset"); }, bytes({0x02, 0x00, 0x03, 0x37, 0x30, 0x30, 0x03, 0x35})},
        {"cold reset ISO",
         [](QDialog& d) {
             choose(d, "Option2");
             click(d, "CPUColdReset");
         },
         bytes({0x02, 0x00, 0x03, 0x37, 0x30, 0x31, 0x03, 0x34})},
        {"warm reset", [](QDialog& d) { click(d, "CPUWarmReset"); }, bytes({0x02, 0x00, 0x02, 0x37, 0x2F, 0x03, 0x1B})},
        {"power down", [](QDialog& d) { click(d, "Down"); }, bytes({0x02, 0x00, 0x02, 0x33, 0x31, 0x03, 0x01})},
        {"design APDU before any reset", [](QDialog& d) { click(d, "SendCmd"); },
         bytes({0x02, 0x00, 0x0B, 0x37, 0x31, 0x00, 0x07, 0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00, 0x03, 0x92})},
    };
    // The rows run in turn against one T=0 card, so the resets leave CPUTFlag at 0 and the APDU
    // row goes out with op 0x31, not the 0x32 used for T=1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearTrace();
        openCpu(c.act);
        ASSERT_EQ(framesSent().size(), 1u);
        EXPECT_EQ(lastFrame(), c.frame);
    }
}

TEST_F(CpuCardDialog, ResetShowsTheAtrAndTheProtocol)
{
    QString atr;
    openCpu([&](QDialog& d) {
        click(d, "CPUColdReset");
        atr = field(d, "ResetText");
    });
    // Four ATR bytes shown as eight hexadecimal digits with no separators.
    EXPECT_EQ(atr, QStringLiteral("3B021450"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("复位成功(T=0)"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("卡复位"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(CPUTFlag, 0);

    // A T=1 card, warm reset after the cold one; bytes below 0x10 keep their leading zero.
    cards->cpu.t1 = true;
    cards->cpu.atr = bytes({0x3B, 0x05, 0x00, 0x0F});
    ui.clear();
    openCpu([&](QDialog& d) {
        click(d, "CPUWarmReset");
        atr = field(d, "ResetText");
    });
    EXPECT_EQ(atr, QStringLiteral("3B05000F"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("复位成功(T=1)"));
    // It was 0 after the first half, so a warm reset updates the flag just as a cold one does.
    EXPECT_EQ(CPUTFlag, 1);
}

TEST_F(CpuCardDialog, TOneFlagSurvivesAReopenAndSelectsTheApdu)
{
    cards->cpu.t1 = true;
    openCpu([](QDialog& d) { click(d, "CPUColdReset"); });
    ASSERT_EQ(CPUTFlag, 1);

    // Drops the frame and the box of the reset, so what is checked below belongs to the second
    // opening alone.
    clearTrace();
    QString atr, back;
    openCpu([&](QDialog& d) {
        atr = field(d, "ResetText");
        d.findChild<QComboBox*>(QStringLiteral("CmdText"))->setCurrentIndex(0);  // "0084000008"
        click(d, "SendCmd");
        back = field(d, "BackText");
    });
    EXPECT_TRUE(atr.isEmpty());  // a new opening shows the design values
    // Op 0x32 is chosen by the flag that the earlier opening left at 1. The APDU has five bytes,
    // and with the four bytes in front of it the count is 9.
    EXPECT_EQ(lastFrame(), bytes({0x02, 0x00, 0x09, 0x37, 0x32, 0x00, 0x05, 0x00, 0x84, 0x00, 0x00, 0x08, 0x03, 0x84}));
    EXPECT_EQ(back.size(), 20);  // eight challenge bytes and the status words
    EXPECT_TRUE(back.endsWith(QStringLiteral("9000")));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("成功"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("C-APDU"));
}

TEST_F(CpuCardDialog, ResetOutcomesOtherThanSuccessKeepTheFlagAndShowNoAtr)
{
    struct Case {
        const char* what;
        std::function<void(CpuSamState&)> arrange;
        QString box;  // empty: no box
    };
    const std::vector<Case> cases{
        {"card gives no answer", [](CpuSamState& s) { s.cpu.mute = true; }, QStringLiteral("复位失败")},
        {"no card", [](CpuSamState& s) { s.cpu.present = false; }, QStringLiteral("读卡器中无卡")},
        {"card not at IC position", [](CpuSamState& s) { s.cpuAtIcPosition = false; }, QStringLiteral("卡不在IC卡操作位置上")},
        {"letter without a text", [](CpuSamState& s) { s.nextStatus = 'Q'; }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A successful reset of the default card would set the flag to 0, so starting from 1
        // reveals any reset that changes it without having succeeded.
        CPUTFlag = 1;
        *cards = CpuSamState();
        // Works on a fresh state each round; otherwise a mute or absent card would carry over into
        // the next row.
        c.arrange(*cards);
        clearTrace();
        // Non-empty at the start, so the checks for empty texts cannot pass unless the fields were
        // really read.
        QString atr = QStringLiteral("x"), back = QStringLiteral("x");
        openCpu([&](QDialog& d) {
            // The old texts show that a reset empties both fields even when the card gives nothing
            // to put there.
            setField(d, "ResetText", QStringLiteral("OLD"));
            setField(d, "BackText", QStringLiteral("OLD"));
            click(d, "CPUColdReset");
            atr = field(d, "ResetText");
            back = field(d, "BackText");
        });
        EXPECT_TRUE(atr.isEmpty());
        EXPECT_TRUE(back.isEmpty());
        EXPECT_EQ(CPUTFlag, 1);
        if (c.box.isEmpty())
            EXPECT_TRUE(ui.boxes.empty());
        else
            EXPECT_EQ(ui.onlyBoxText(), c.box);
    }
}

TEST_F(CpuCardDialog, ResetWithoutAtrBytesShowsAnEmptyAtr)
{
    // A reset that brings no ATR bytes still counts as a success: the field stays empty and the
    // usual box appears, with no data error. Both reply shapes are tried, one that stops before
    // the place of the ATR and one that reaches it with nothing there.
    cards->cpu.atr.clear();
    // The reader answers with status only: a reply of count 5, shorter than the data offset.
    cards->nextStatus = 'Y';
    QString atr = QStringLiteral("x");
    openCpu([&](QDialog& d) {
        click(d, "CPUColdReset");
        atr = field(d, "ResetText");
    });
    EXPECT_TRUE(atr.isEmpty());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("复位成功(T=0)"));

    ui.clear();
    openCpu([&](QDialog& d) {
        click(d, "CPUColdReset");  // a full reply with an empty ATR: count 7
        atr = field(d, "ResetText");
    });
    EXPECT_TRUE(atr.isEmpty());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("复位成功(T=0)"));
}

TEST_F(CpuCardDialog, ApduTextsAtAndAroundTheirLimits)
{
    const QString dataError = QStringLiteral("错误：请检查数据是否合法");
    struct Case {
        const char* what;
        QString text;
        QString box;       // the one box shown
        int frameLength;   // 0: nothing sent
    };
    // 502 characters are 251 bytes; with the class, the op and two length bytes the count is 255,
    // and STX, two count bytes, ETX and the check byte bring the frame to 260. 504 characters
    // would need a count of 256 and are refused as a data error. 503 characters get the text for
    // an odd length, so that test comes before the size limit.
    const std::vector<Case> cases{
        {"empty", QString(), QStringLiteral("请先输入命令串再单击 '发送'"), 0},
        {"odd", QStringLiteral("00A"), QStringLiteral("错误：请检查命令串是否正确"), 0},
        {"502 characters", QStringLiteral("00").repeated(251), QStringLiteral("成功"), 260},
        {"503 characters", QStringLiteral("0").repeated(503), QStringLiteral("错误：请检查命令串是否正确"), 0},
        {"504 characters", QStringLiteral("00").repeated(252), dataError, 0},
        {"pair not hexadecimal", QStringLiteral("00G4"), dataError, 0},
        {"pair with a sign", QStringLiteral("00+4"), dataError, 0},
    };
    // The card is reset outside the loop, so the frame and the box of the reset are cleared before
    // the first row is checked.
    openCpu([](QDialog& d) { click(d, "CPUColdReset"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearTrace();
        openCpu([&](QDialog& d) {
            // Setting the text directly goes past the key filter of the command box, which is how
            // the G and the plus sign get in.
            setCombo(d, "CmdText", c.text);
            click(d, "SendCmd");
        });
        EXPECT_EQ(ui.onlyBoxText(), c.box);
        // A non-zero frame length also marks the accepted text: its box carries the information
        // icon, the refusals carry the warning icon.
        EXPECT_EQ(ui.boxes.at(0).icon, c.frameLength ? MsgIcon::Information : MsgIcon::Warning);
        if (c.frameLength == 0) {
            EXPECT_TRUE(sim->received().empty());
        } else {
            ASSERT_EQ(framesSent().size(), 1u);
            EXPECT_EQ(int(lastFrame().size()), c.frameLength);
            // The low byte of the count, full at 255.
            EXPECT_EQ(lastFrame()[2], 0xFF);
        }
    }
}

TEST_F(CpuCardDialog, ApduReplyAndItsStatusLetters)
{
    openCpu([](QDialog& d) { click(d, "CPUColdReset"); });
    struct Case {
        const char* what;
        QString text;
        std::function<void(CpuSamState&)> arrange;
        QString back;
        QString box;
    };
    // The box follows the reader's status letter, not the card's status words: an answer of 6D00
    // still comes with the success text. A letter other than the success one leaves the reply
    // field empty, and 'Z' has no text, so no box appears.
    const std::vector<Case> cases{
        {"select by name", QStringLiteral("00A404000E315041592E5359532E4444463031"), [](CpuSamState&) {}, QStringLiteral("9000"),
         QStringLiteral("成功")},
        {"unknown instruction", QStringLiteral("00FE000000"), [](CpuSamState&) {}, QStringLiteral("6D00"), QStringLiteral("成功")},
        {"reader says failed", QStringLiteral("0084000008"), [](CpuSamState& s) { s.nextStatus = 'N'; }, QString(),
         QStringLiteral("失败")},
        {"no card", QStringLiteral("0084000008"), [](CpuSamState& s) { s.nextStatus = 'E'; }, QString(),
         QStringLiteral("读卡器中无卡")},
        {"off position", QStringLiteral("0084000008"), [](CpuSamState& s) { s.nextStatus = 'W'; }, QString(),
         QStringLiteral("卡不在IC卡操作位置上")},
        {"T=1 letter", QStringLiteral("0084000008"), [](CpuSamState& s) { s.nextStatus = 'Z'; }, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange(*cards);
        clearTrace();
        QString back = QStringLiteral("x");
        openCpu([&](QDialog& d) {
            // In the rows where the reader reports no success, this text must be gone although no
            // reply replaces it.
            setField(d, "BackText", QStringLiteral("OLD"));
            setCombo(d, "CmdText", c.text);
            click(d, "SendCmd");
            back = field(d, "BackText");
        });
        EXPECT_EQ(back, c.back);
        if (c.box.isEmpty())
            EXPECT_TRUE(ui.boxes.empty());
        else
            EXPECT_EQ(ui.onlyBoxText(), c.box);
    }

    // An empty text keeps what the reply box holds.
    clearTrace();
    QString back;
    openCpu([&](QDialog& d) {
        setField(d, "BackText", QStringLiteral("OLD"));
        setCombo(d, "CmdText", QString());
        click(d, "SendCmd");
        back = field(d, "BackText");
    });
    // The refusal of an empty text comes before the field is emptied, unlike in the rows above,
    // where a command was sent.
    EXPECT_EQ(back, QStringLiteral("OLD"));
}

TEST_F(CpuCardDialog, PowerDownPerOutcome)
{
    struct Case {
        const char* what;
        std::function<void(CpuSamState&)> arrange;
        QString box;
    };
    // A fresh CpuSamState has a card that is present but not powered, so the second row needs no
    // arranging to get the failure text. With the card absent, the reader's answer has no text for
    // this command and no box is shown.
    const std::vector<Case> cases{
        {"powered card", [](CpuSamState& s) { s.cpu.powered = true; }, QStringLiteral("下电成功")},
        {"card not powered", [](CpuSamState&) {}, QStringLiteral("下电失败")},
        {"off position", [](CpuSamState& s) { s.cpuAtIcPosition = false; }, QStringLiteral("卡不在允许操作的位置上")},
        {"no card", [](CpuSamState& s) { s.cpu.present = false; }, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to 1 so that a power down which put the flag back to 0 would be noticed; the flag
        // has to outlast every outcome listed above.
        CPUTFlag = 1;
        *cards = CpuSamState();
        c.arrange(*cards);
        clearTrace();
        expectPowerDown(QStringLiteral("CPURUN"), QStringLiteral("ResetText"), c.box);
        EXPECT_EQ(CPUTFlag, 1);
    }
}

TEST_F(CpuCardDialog, EveryCommandRefusesWithoutAPort)
{
    for (const char* name : {"CPUColdReset", "CPUWarmReset", "SendCmd", "Down"}) {
        SCOPED_TRACE(name);
        clearTrace();
        QString atr;
        openCpu([&](QDialog& d) {
            // The port is taken away only now, because the dialog would not open without one. It
            // is given back before the function ends, so that the next round can open the dialog
            // again.
            PortReady = kFalse;
            setField(d, "ResetText", QStringLiteral("OLD"));
            setCombo(d, "CmdText", QStringLiteral("00A"));  // the port test comes before the text
            click(d, name);
            atr = field(d, "ResetText");
            PortReady = kTrue;
        });
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
        EXPECT_EQ(ui.boxes[0].title, kTitleWarn);
        EXPECT_TRUE(sim->received().empty());
        // The resets and the power down empty the result boxes first, the APDU does not.
        EXPECT_EQ(atr.isEmpty(), QString::fromLatin1(name) != QStringLiteral("SendCmd"));
    }
}

TEST_F(CpuCardDialog, LinkFailuresAreLeftToTheExchange)
{
    struct Case {
        const char* what;
        ReaderSim::Fault fault;
        QString box;  // the exchange's own box, or none
    };
    const std::vector<Case> cases{
        {"no answer", {ReaderSim::FaultKind::Silence}, commErrorText()},
        {"bad check byte", {ReaderSim::FaultKind::BadBcc}, QString()},
        {"negative reply", {ReaderSim::FaultKind::Negative, 2}, QStringLiteral("命令不能执行")},
    };
    for (const auto& c : cases) {
        for (const char* name : {"CPUColdReset", "SendCmd", "Down"}) {
            SCOPED_TRACE(std::string(c.what) + " / " + name);
            // With a powered card the power down would succeed, so the missing success box is due
            // to the fault alone.
            cards->cpu.powered = true;
            // Set before the dialog opens, which is early enough: opening sends nothing, so the
            // first exchange the fault can meet is that of the click.
            sim->injectNext(c.fault);
            clearTrace();
            QString atr = QStringLiteral("x"), back = QStringLiteral("x");
            openCpu([&](QDialog& d) {
                click(d, name);
                atr = field(d, "ResetText");
                back = field(d, "BackText");
            });
            EXPECT_TRUE(atr.isEmpty());
            EXPECT_TRUE(back.isEmpty());
            if (c.box.isEmpty())
                EXPECT_TRUE(ui.boxes.empty());
            else
                EXPECT_EQ(ui.onlyBoxText(), c.box);
        }
    }
}

TEST_F(CpuCardDialog, CommandBoxTakesOnlyHexadecimalKeys)
{
    // Keys reach the combo box or, by a click into it, its line edit; both are filtered.
    QString typed, typedInEdit;
    openCpu([&](QDialog& d) {
        auto* box = d.findChild<QComboBox*>(QStringLiteral("CmdText"));
        box->setEditText(QString());
        // The space, x, z and the minus sign are dropped and a becomes A, which leaves 00A43F. The
        // backspace then removes the F, so editing keys must get through the filter.
        QTest::keyClicks(box, QStringLiteral("00a4 xz-3f"));
        QTest::keyClick(box, Qt::Key_Backspace);
        typed = box->currentText();
        box->setEditText(QString());
        // These keys go straight to the inner line edit, where a filter set on the combo box alone
        // would let the plus sign through.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("b+0"));
        typedInEdit = box->currentText();
    });
    EXPECT_EQ(typed, QStringLiteral("00A43"));
    EXPECT_EQ(typedInEdit, QStringLiteral("B0"));
}

TEST_F(CpuCardDialog, ExitClosesTheDialog)
{
    bool visibleAfter = true;
    openCpu([&](QDialog& d) {
        click(d, "BackCmd");
        // Read right after the click, while the function is still running: the button has to hide
        // the dialog at once.
        visibleAfter = d.isVisible();
    });
    EXPECT_FALSE(visibleAfter);
}

TEST_F(CpuCardDialog, BothCardDialogsCloseOnlyByTheirButtonOrCloseBox)
{
    // Esc, wherever the focus is, leaves the dialog open; the close box closes it.
    for (const char* button : {"CPURUN", "SIMRUN"}) {
        for (const char* focus : {"CmdText", "BackText", "SendCmd"}) {
            SCOPED_TRACE(std::string(button) + ", focus on " + focus);
            // Both start with the value that fails the test, so a step that ends early cannot pass
            // unnoticed.
            bool openAfterEsc = false, openAfterClose = true;
            // An ASSERT in here leaves only the lambda; ASSERT_NO_FATAL_FAILURE around open() is
            // what ends the test as well.
            const auto step = [&](QDialog& d) {
                // A widget gets the keyboard focus only in a window that is shown and active, so
                // this has to come before setFocus().
                ASSERT_TRUE(showForTyping(&d));
                auto* w = d.findChild<QWidget*>(QLatin1String(focus));
                ASSERT_NE(w, nullptr) << "no control " << focus;
                w->setFocus();
                QWidget* focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr) << "nothing has the focus after focusing " << focus;
                // The line edit of an editable combo box has the combo box as its focus proxy, so
                // the focus may be found on either of the two.
                ASSERT_TRUE(focused == w || focused->focusProxy() == w) << "the focus is on " << focused->objectName().toStdString();
                // Sent to the widget that holds the focus, as a real key press would be. A plain
                // QDialog rejects itself on Esc, so both dialogs have to hold that key back.
                QTest::keyClick(focused, Qt::Key_Escape);
                openAfterEsc = d.isVisible();
                // close() sends the same close event as the close box in the title bar, so holding
                // back Esc must not block this way out.
                d.close();
                openAfterClose = d.isVisible();
            };
            ASSERT_NO_FATAL_FAILURE(open(QLatin1String(button), step));
            EXPECT_TRUE(openAfterEsc);
            EXPECT_FALSE(openAfterClose);
        }
    }
}

}  // namespace
