/*
 * Checks the SAM card dialog: the frames it sends for a slot, voltage option and command text, and
 * what it shows for the replies. Tests hand openSam a lambda that works the controls while the
 * dialog is open and copies fields out, and afterwards look at the recorded boxes and the frames
 * the simulator received. SAMTFlag and PortReady live outside the dialog and survive its closing,
 * so tests that depend on them set them first. The T=1 flag chosen by a reset decides which
 * exchange command a later APDU uses, even in a new opening.
 */
#include "ApduDialogFixture.h"

#include "platform/Widgets.h"
#include "reader/link/ReaderBoxes.h"

namespace {

using SamCardDialog = ApduDialogFixture;

// A bad slot is reported in Chinese by the reset button and in English by the send button, so both
// texts are needed.
const QString kNoSlot = QStringLiteral("请先选择SAM卡座号");
const QString kNoSlotEnglish = QStringLiteral("Please Choose SAM Number First");
const QString kDataError = QStringLiteral("错误：请检查数据是否合法");

TEST_F(SamCardDialog, OpensOnlyWithAPortAndStartsFromDesignValues)
{
    // Without a port the button only shows a box; the dialog itself is never run.
    PortReady = kFalse;
    find<QPushButton>(QStringLiteral("SIMRUN"))->click();
    EXPECT_TRUE(ui.dialogsRun.empty());
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));

    PortReady = kTrue;
    ui.clear();
    QString title, slot, cmd;
    int rows = 0, voltage = 0;
    bool emv = false;
    openSam([&](QDialog& d) {
        auto& sam = static_cast<SimCard&>(d);
        title = d.windowTitle();
        slot = sam.SimNo1->currentText();
        rows = sam.SimNo1->count();
        cmd = sam.CmdText->currentText();
        emv = sam.SAMVOLTAGEOption[0]->isChecked();
        voltage = sam.SAMVoltage;
        // Done last, after the starting values are copied, so that the second opening can show
        // whether the choice was kept.
        choose(d, "SAMVOLTAGEOption(2)");
    });
    EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("SimCard")});
    EXPECT_EQ(title, QStringLiteral("SAM卡"));
    EXPECT_EQ(slot, QStringLiteral("SAM 1"));
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(cmd, QStringLiteral("00A40000023F00"));
    EXPECT_TRUE(emv);
    EXPECT_EQ(voltage, 0x30);
    // The voltage chosen in one opening is gone in the next.
    openSam([&](QDialog& d) { voltage = static_cast<SimCard&>(d).SAMVoltage; });
    EXPECT_EQ(voltage, 0x30);
    // Opening the dialog and choosing a voltage send nothing to the reader.
    EXPECT_TRUE(sim->received().empty());
}

TEST_F(SamCardDialog, SlotVoltageAndModeMakeTheFrames)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> act;
        std::vector<uint8_t> frame;
    };
    // A frame is 02, a two-byte length, the body, 03 and a check byte that is the XOR of
    // everything before it. For the design values 02^00^04^3D^30^30^30^03 gives 08. In a reset
    // body the slot is the third byte, while the voltage option shows in the second and fourth.
    const std::vector<Case> cases{
        {"design values", [](QDialog& d) { click(d, "SimReset"); }, bytes({0x02, 0x00, 0x04, 0x3D, 0x30, 0x30, 0x30, 0x03, 0x08})},
        {"ISO7816 5V",
         [](QDialog& d) {
             // This option changes only the last body byte, 30 to 31, which moves the check byte
             // from 08 to 09.
             choose(d, "SAMVOLTAGEOption(1)");
             click(d, "SimReset");
         },
         bytes({0x02, 0x00, 0x04, 0x3D, 0x30, 0x30, 0x31, 0x03, 0x09})},
        {"SAM 3 at ISO7816 3V",
         [](QDialog& d) {
             // Slot 3 becomes 0x2F + 3 = 0x32. The 3 V option changes two bytes: the one after the
             // class falls to 2F and the last becomes 31.
             setCombo(d, "SimNo1", QStringLiteral("SAM 3"));
             choose(d, "SAMVOLTAGEOption(2)");
             click(d, "SimReset");
         },
         bytes({0x02, 0x00, 0x04, 0x3D, 0x2F, 0x32, 0x31, 0x03, 0x14})},
        {"3V and back to EMV",
         [](QDialog& d) {
             // Going back to EMV has to undo both bytes of the 3 V option, so the frame must equal
             // that of the design values.
             choose(d, "SAMVOLTAGEOption(2)");
             choose(d, "SAMVOLTAGEOption(0)");
             click(d, "SimReset");
         },
         bytes({0x02, 0x00, 0x04, 0x3D, 0x30, 0x30, 0x30, 0x03, 0x08})},
        {"typed SAM 14",
         [](QDialog& d) {
             // The list has eight rows, but a typed slot is accepted up to 14: 0x2F + 14 = 0x3D.
             setCombo(d, "SimNo1", QStringLiteral("SAM 14"));
             click(d, "SimReset");
         },
         bytes({0x02, 0x00, 0x04, 0x3D, 0x30, 0x3D, 0x30, 0x03, 0x05})},
        {"design APDU", [](QDialog& d) { click(d, "SendCmd"); },
         bytes({0x02, 0x00, 0x0C, 0x3D, 0x31, 0x30, 0x00, 0x07, 0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00, 0x03, 0xAF})},
        {"power off whatever the slot",
         [](QDialog& d) {
             // The power-off body is just 4A 31 with no slot byte, so the chosen slot leaves no
             // mark on it.
             setCombo(d, "SimNo1", QStringLiteral("SAM 7"));
             click(d, "Down");
         },
         bytes({0x02, 0x00, 0x02, 0x4A, 0x31, 0x03, 0x78})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SAMTFlag = 0;  // the T=1 SAM of an earlier case would keep it at 1
        clearTrace();
        openSam(c.act);
        // Asserted rather than expected, because reading the last frame makes sense only if one
        // was sent.
        ASSERT_EQ(framesSent().size(), 1u);
        EXPECT_EQ(lastFrame(), c.frame);
    }
}

TEST_F(SamCardDialog, SlotTextsOfTheTable)
{
    // The byte is 0x2F plus the slot number, so SAM 1 gives 0x30 and SAM 14 gives 0x3D.
    for (int slot = 1; slot <= 14; ++slot)
        EXPECT_EQ(samSlotByte(QStringLiteral("SAM %1").arg(slot)), std::optional<uint8_t>(uint8_t(0x2F + slot)));
    // The match is exact: case, the single space, a leading space and a leading zero all count,
    // and 0 and 15 lie just outside the range.
    for (const char* text : {"SAM 15", "sam 1", "SAM1", "", "SAM 0", " SAM 1", "SAM 01"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(samSlotByte(QString::fromLatin1(text)).has_value());
        clearTrace();
        openSam([&](QDialog& d) {
            setCombo(d, "SimNo1", QString::fromLatin1(text));
            click(d, "SimReset");
            click(d, "SendCmd");
        });
        EXPECT_TRUE(sim->received().empty());
        // One box from each of the two clicks, in click order; the checks below rely on that
        // order.
        ASSERT_EQ(ui.boxes.size(), 2u);
        EXPECT_EQ(ui.boxes[0].text, kNoSlot);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
        EXPECT_EQ(ui.boxes[1].text, kNoSlotEnglish);
        EXPECT_EQ(ui.boxes[1].title, QStringLiteral("Caution"));
        EXPECT_EQ(ui.boxes[1].icon, MsgIcon::Warning);
    }
}

TEST_F(SamCardDialog, TOneResetSurvivesAReopenAndIsKeptApartFromTheCpuCard)
{
    QString atr;
    openSam([&](QDialog& d) {
        click(d, "SimReset");  // slot 1 holds a T=1 SAM
        atr = field(d, "ResetTextBack");
    });
    // The field shows the card's answer to reset as plain hexadecimal text without separators.
    EXPECT_EQ(atr, hexText(cards->sams[0].atr));
    EXPECT_TRUE(atr.startsWith(QStringLiteral("3B888001")));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("复位成功(T=1)"));
    // The SAM and the CPU card keep separate flags, so a T=1 SAM must leave the CPU card's flag at
    // 0.
    EXPECT_EQ(SAMTFlag, 1);
    EXPECT_EQ(CPUTFlag, 0);

    clearTrace();
    QString back;
    openSam([&](QDialog& d) {
        // Picks the first row of the list, which differs from the text the dialog opens with.
        static_cast<SimCard&>(d).CmdText->setCurrentIndex(0);  // "0084000008"
        click(d, "SendCmd");
        back = field(d, "BackText");
    });
    // The byte after the class selects the exchange: 0x32 for T=1, 0x31 for T=0. This is a new
    // dialog, so the choice can only come from the flag left by the earlier reset.
    EXPECT_EQ(lastFrame()[4], 0x32);
    // The command asks for 8 bytes; with the two status bytes that makes 10 bytes, or 20
    // hexadecimal digits.
    EXPECT_EQ(back.size(), 20);
    EXPECT_TRUE(back.endsWith(QStringLiteral("9000")));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("成功"));

    // The CPU card still takes its T=0 exchange.
    clearTrace();
    openCpu([&](QDialog& d) { click(d, "SendCmd"); });
    EXPECT_EQ(lastFrame()[4], 0x31);

    // A T=0 SAM in slot 2 puts the flag back.
    clearTrace();
    openSam([&](QDialog& d) {
        setCombo(d, "SimNo1", QStringLiteral("SAM 2"));
        click(d, "SimReset");
        atr = field(d, "ResetTextBack");
    });
    EXPECT_EQ(atr, QStringLiteral("3B0453414D32"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("复位成功(T=0)"));
    // A successful T=0 reset writes the flag too, so it does not stay at 1 once a T=1 card has
    // been seen.
    EXPECT_EQ(SAMTFlag, 0);
}

// A reset that fails empties both result fields but leaves the protocol flag as it was.
TEST_F(SamCardDialog, ResetOutcomesOtherThanSuccess)
{
    struct Case {
        const char* what;
        QString slot;
        int voltageOption;
        QString box;
    };
    const std::vector<Case> cases{
        {"5 V SAM at 3 V", QStringLiteral("SAM 2"), 2, QStringLiteral("复位失败")},
        {"empty slot", QStringLiteral("SAM 3"), 0, QStringLiteral("读卡器中无卡")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set to 1 so that a failed reset which wrote 0 would be noticed.
        SAMTFlag = 1;
        clearTrace();
        // The starting "x" is not empty, so the checks below also fail if the lambda never ran.
        QString atr = QStringLiteral("x"), back = QStringLiteral("x");
        openSam([&](QDialog& d) {
            // Old text is planted first, because fields that were empty from the start would prove
            // nothing about clearing.
            setField(d, "ResetTextBack", QStringLiteral("OLD"));
            setField(d, "BackText", QStringLiteral("OLD"));
            setCombo(d, "SimNo1", c.slot);
            choose(d, indexed(QStringLiteral("SAMVOLTAGEOption"), c.voltageOption));
            click(d, "SimReset");
            atr = field(d, "ResetTextBack");
            back = field(d, "BackText");
        });
        EXPECT_TRUE(atr.isEmpty());
        EXPECT_TRUE(back.isEmpty());
        EXPECT_EQ(SAMTFlag, 1);
        EXPECT_EQ(ui.onlyBoxText(), c.box);
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("卡复位"));
    }
}

// The table fixes the order of the checks as well as the limits: empty text, odd length and
// overlong text, then slot, then hexadecimal pairs. Rows with two faults at once show which one is
// reported.
TEST_F(SamCardDialog, ApduTextsAtAndAroundTheirLimits)
{
    struct Case {
        const char* what;
        QString text;
        QString slot;
        QString box;
        int frameLength;  // 0: nothing sent
    };
    const QString good = QStringLiteral("SAM 1");
    const QString bad = QStringLiteral("SAM 15");
    // 500 characters are 250 bytes. With class, command, slot and a two-byte APDU length the body
    // is 255, the most that fits the low length byte, and the five framing bytes make 260. One
    // more pair is refused as a data error, even when the slot is bad too.
    const std::vector<Case> cases{
        {"500 characters", QStringLiteral("00").repeated(250), good, QStringLiteral("成功"), 260},
        {"501 characters", QStringLiteral("0").repeated(501), good, QStringLiteral("错误：请检查命令串是否正确"), 0},
        {"502 characters", QStringLiteral("00").repeated(251), good, kDataError, 0},
        {"502 characters, slot outside the table", QStringLiteral("00").repeated(251), bad, kDataError, 0},
        {"empty text before the slot", QString(), bad, QStringLiteral("请先输入命令串再单击 '发送'"), 0},
        {"slot before the pairs", QStringLiteral("0G"), bad, kNoSlotEnglish, 0},
        {"pair not hexadecimal", QStringLiteral("0G"), good, kDataError, 0},
    };
    // Puts the SAM in slot 1 under power, so that the longest APDU has a card to answer it.
    openSam([](QDialog& d) { click(d, "SimReset"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearTrace();
        openSam([&](QDialog& d) {
            setCombo(d, "SimNo1", c.slot);
            setCombo(d, "CmdText", c.text);
            click(d, "SendCmd");
        });
        EXPECT_EQ(ui.onlyBoxText(), c.box);
        if (c.frameLength == 0) {
            EXPECT_TRUE(sim->received().empty());
        } else {
            ASSERT_EQ(framesSent().size(), 1u);
            EXPECT_EQ(int(lastFrame().size()), c.frameLength);
            // The low length byte at its maximum, for a body of 255.
            EXPECT_EQ(lastFrame()[2], 0xFF);
        }
    }
}

TEST_F(SamCardDialog, ApduReplyAndItsStatusLetters)
{
    // One reset serves the whole table, since the power state of the SAM and its T=1 flag outlast
    // the dialog.
    openSam([](QDialog& d) { click(d, "SimReset"); });
    struct Case {
        const char* what;
        QString text;
        std::optional<uint8_t> letter;
        QString back;
        QString box;
    };
    // Card status words such as 6A82 and 6D00 still count as a successful exchange: they are shown
    // and the box says success. Only the reader's own letter in place of a normal reply makes a
    // failure, and the letter Z gives no box at all.
    const std::vector<Case> cases{
        {"select by name", QStringLiteral("00A404000E315041592E5359532E4444463031"), std::nullopt, QStringLiteral("9000"),
         QStringLiteral("成功")},
        {"select of an unknown name", QStringLiteral("00A4040002AABB"), std::nullopt, QStringLiteral("6A82"), QStringLiteral("成功")},
        {"unknown instruction", QStringLiteral("80CA9F7F00"), std::nullopt, QStringLiteral("6D00"), QStringLiteral("成功")},
        {"failed", QStringLiteral("0084000008"), uint8_t('N'), QString(), QStringLiteral("失败")},
        {"no card", QStringLiteral("0084000008"), uint8_t('E'), QString(), QStringLiteral("读卡器中无卡")},
        {"T=1 letter", QStringLiteral("0084000008"), uint8_t('Z'), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty optional lets the simulated card answer by itself; a value makes the reader
        // reply with that letter.
        cards->nextStatus = c.letter;
        clearTrace();
        QString back = QStringLiteral("x");
        openSam([&](QDialog& d) {
            setField(d, "BackText", QStringLiteral("OLD"));
            setCombo(d, "CmdText", c.text);
            click(d, "SendCmd");
            back = field(d, "BackText");
        });
        EXPECT_EQ(back, c.back);
        // An empty text in the table means that no box may appear.
        if (c.box.isEmpty())
            EXPECT_TRUE(ui.boxes.empty());
        else
            EXPECT_EQ(ui.onlyBoxText(), c.box);
    }
}

TEST_F(SamCardDialog, PowerOffPerOutcome)
{
    struct Case {
        const char* what;
        bool resetFirst;
        std::optional<uint8_t> letter;
        QString box;
    };
    // The two letter rows expect an empty box text, although the SAM is powered in both.
    const std::vector<Case> cases{
        {"a SAM powered", true, std::nullopt, QStringLiteral("下电成功")},
        {"nothing powered", false, std::nullopt, QStringLiteral("下电失败")},
        {"card position letter", true, uint8_t('W'), QString()},
        {"no card letter", true, uint8_t('E'), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SAMTFlag = 1;
        *cards = CpuSamState();
        // Powers the SAM in the second slot directly, without a reset through the dialog. The
        // power-off names no slot, so it still finds this one.
        if (c.resetFirst) cards->sams[1].powered = true;
        cards->nextStatus = c.letter;
        clearTrace();
        expectPowerDown(QStringLiteral("SIMRUN"), QStringLiteral("ResetTextBack"), c.box);
        // Powering off does not touch the protocol flag; only a successful reset rewrites it.
        EXPECT_EQ(SAMTFlag, 1);
    }
}

TEST_F(SamCardDialog, EveryCommandRefusesWithoutAPort)
{
    struct Case {
        const char* button;
        bool clearsResults;
    };
    // Reset clears the old results before it tests the port, while send and power off leave them
    // standing.
    for (const Case c : {Case{"SimReset", true}, Case{"SendCmd", false}, Case{"Down", false}}) {
        SCOPED_TRACE(c.button);
        clearTrace();
        QString atr;
        openSam([&](QDialog& d) {
            // The port is lost only after the dialog is open, because the dialog would not open
            // without one. It is restored before the lambda ends so that the next pass can open it
            // again.
            PortReady = kFalse;
            setField(d, "ResetTextBack", QStringLiteral("OLD"));
            setCombo(d, "SimNo1", QStringLiteral("SAM 99"));  // the port test comes first
            click(d, c.button);
            atr = field(d, "ResetTextBack");
            PortReady = kTrue;
        });
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
        EXPECT_TRUE(sim->received().empty());
        EXPECT_EQ(atr.isEmpty(), c.clearsResults);
    }
}

TEST_F(SamCardDialog, LinkFailuresAreLeftToTheExchange)
{
    for (const char* name : {"SimReset", "SendCmd", "Down"}) {
        SCOPED_TRACE(name);
        // The SAM is powered beforehand so that the missing reply is the only thing wrong for each
        // button.
        cards->sams[0].powered = true;
        // Injected anew in the loop, since each button needs its own unanswered frame.
        sim->injectNext({ReaderSim::FaultKind::NoReply});
        clearTrace();
        QString atr = QStringLiteral("x"), back = QStringLiteral("x");
        openSam([&](QDialog& d) {
            click(d, name);
            atr = field(d, "ResetTextBack");
            back = field(d, "BackText");
        });
        EXPECT_TRUE(atr.isEmpty());
        EXPECT_TRUE(back.isEmpty());
        // Exactly one box: the exchange reports the communication error and the dialog adds none
        // of its own.
        EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    }
}

}  // namespace
