/*
 * Drives the console's eject button against a simulated reader and compares the frames the reader
 * received, the message boxes shown and the state of the move dialog. Each test picks a model with
 * useModel, which decides whether a press sends a frame at once, opens PopOptionFormRIJ or
 * PopOptionFormTOQ, or is refused. A dialog's step is queued before the press and runs while the
 * dialog is open, so checks on its widgets belong inside the step. The repeated move test of the
 * TOQ dialog is a chain of three timers, whose handlers are called by hand in the order they arm
 * each other.
 */
#include "MoveFixture.h"

#include "reader/commands/CardMove.h"
#include "reader/console/MonitorPage.h"
#include "reader/commands/PopOptionFormRIJ.h"
#include "reader/commands/PopOptionFormTOQ.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// An ASSERT inside a dialog step leaves only that step, so the tests that use one there wrap
// withTOQDialog in ASSERT_NO_FATAL_FAILURE to stop as well.
class MoveCommands : public CardPathFixture {
protected:
    // Opens PopOptionFormTOQ and runs the step on it.
    void withTOQDialog(std::function<void(PopOptionFormTOQ&)> step)
    {
        // The step has to be queued first, because the dialog opens and closes within the slot
        // call below.
        onDialog<PopOptionFormTOQ>(std::move(step));
        main->onIRPOPClicked();
    }
    // The label toggles the test panel, so the panel must be folded when this is called; on an
    // open panel the click would fold it.
    static void startTest(PopOptionFormTOQ& d, const QString& count)
    {
        d.onLabel1Click();
        d.LianXuText->setText(count);
        d.RCommand->click();
    }
    // Command 0x32 with one target byte, between STX and ETX. For target 0x30 the XOR of the six
    // bytes is 0x01, which frame() appends as the check byte.
    std::vector<uint8_t> moveTo(uint8_t target) const { return frame({0x02, 0x00, 0x02, 0x32, target, 0x03}); }
};

// One press on a model that ejects without a dialog: the reader's state before it and the box
// expected after it.
struct EjectCase {
    const char* model;
    char forced;            // status the reader answers instead, 0 for its own
    uint8_t startPosition;  // where the card is
    const char* text;       // the one box, or "" for none
    const char* title;
};

// The frame goes out even with no card in the reader: the console sends the move to target 0x30
// and chooses its box by the status that comes back.
TEST_F(MoveCommands, EjectOutcomePerModel)
{
    const EjectCase cases[] = {
        {"NOJ", 0, 'J', "弹卡成功", "弹卡"},
        {"NOJ", 0, 'N', "读卡器中无卡或卡没有插到位", "弹卡"},
        {"NOJ", 'N', 'J', "弹卡失败", "弹卡"},
        {"PUX", 0, 'J', "弹卡成功", "弹卡"},
        {"PUX", 0, 'N', "读卡器中无卡", "弹卡"},
        {"PUX", 'W', 'J', "", ""},  // a character without a text of its own
    };
    for (const EjectCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.text);
        useModel(QLatin1String(c.model));
        // Set anew for each case, because a successful eject leaves the card somewhere else.
        path().position = c.startPosition;
        // Queued under the command byte 0x32, so the next move answers with this status instead of
        // the one the card's position would give.
        if (c.forced) path().nextStatus[0x32].push_back(uint8_t(c.forced));
        sim->clearReceived();
        ui.clear();
        main->IRPOP->click();
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{moveTo(0x30)});
        if (*c.text) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8(c.text));
            EXPECT_EQ(ui.boxes[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
        } else {
            // Status 'W' gives no box at all, although the frame was sent and answered.
            EXPECT_TRUE(ui.boxes.empty());
        }
        EXPECT_TRUE(ui.dialogsRun.empty());
    }
}

// The option picks the target byte, for example option 3 sends 0x2E, and leaving with Command2
// sends nothing. Either button closes the dialog, unlike Command1 of the TOQ dialog.
TEST_F(MoveCommands, RIJMoveSendsTheChosenTarget)
{
    struct Case {
        int option;  // 0: closed with "关闭"
        uint8_t target;
        char forced;
        uint8_t startPosition;
        const char* text;
    };
    const Case cases[] = {
        {1, 0x30, 0, 'J', "卡走位成功"},
        {2, 0x31, 0, 'J', "卡走位成功"},
        {3, 0x2E, 0, 'H', "卡走位成功"},
        {2, 0x31, 'N', 'J', "弹卡失败"},
        {1, 0x30, 0, 'N', "读卡器中无卡或卡不在允许操作的位置上"},
        {0, 0, 0, 'J', ""},
    };
    useModel(QStringLiteral("RIJ"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The model is installed once, before the loop, so without this line the card would start
        // where the case before left it.
        path().position = c.startPosition;
        if (c.forced) path().nextStatus[0x32].push_back(uint8_t(c.forced));
        sim->clearReceived();
        ui.clear();
        onDialog<PopOptionFormRIJ>([&](PopOptionFormRIJ& d) {
            EXPECT_TRUE(d.Option(2)->isChecked());  // the start option
            // The tick alone chooses nothing: option 2 is ticked while MoveTarget is still 0. As
            // this runs in each case, it also shows that the choice of the case before does not
            // carry over.
            EXPECT_EQ(MoveTarget, 0);
            if (c.option) {
                // For option 2 this clicks a button that is already ticked. Qt then emits clicked
                // but not toggled, and target 0x31 must be sent all the same.
                d.Option(c.option)->click();
                d.Command1->click();
            } else {
                d.Command2->click();
            }
            EXPECT_FALSE(d.isVisible());
        });
        main->IRPOP->click();
        EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("PopOptionFormRIJ")});
        if (c.option) {
            EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{moveTo(c.target)});
            EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.text));
            EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("卡走位"));
        } else {
            EXPECT_TRUE(framesSent().empty());
            EXPECT_TRUE(ui.boxes.empty());
        }
    }
}

TEST_F(MoveCommands, NoEjectCommandWithoutAMoveModelOrPort)
{
    for (const char* model : {"", "VEQ", "MYZ"}) {
        SCOPED_TRACE(model);
        useModel(QLatin1String(model));
        sim->clearReceived();
        ui.clear();
        // Calling the slot reaches the check even if the button is disabled, where click() would
        // do nothing.
        main->onIRPOPClicked();
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("你所选择的机型没有弹卡命令"));
        EXPECT_EQ(ui.boxes.at(0).icon, MsgIcon::Warning);
        EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("警告"));
        EXPECT_TRUE(framesSent().empty());
    }
    // The label now names a model that can move cards, so the port is the one reason left to
    // refuse.
    PortReady = kFalse;
    main->TypeLabel->setText(QStringLiteral("ZAN-TOQ"));
    ui.clear();
    main->onIRPOPClicked();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先设置串口"));
    EXPECT_TRUE(ui.dialogsRun.empty());
}

// A move leaves this dialog open, so a single step can run all seven options and then the
// refusals.
TEST_F(MoveCommands, TOQSingleMovesKeepTheDialogOpen)
{
    useModel(QStringLiteral("TOQ"));
    // Indexed by option number minus one: option 1 sends 0x30, option 5 sends 0x32 and option 7
    // sends 0x35.
    const uint8_t targets[] = {0x30, 0x31, 0x2E, 0x2F, 0x32, 0x33, 0x35};
    withTOQDialog([&](PopOptionFormTOQ& d) {
        EXPECT_TRUE(d.Option(1)->isChecked());
        EXPECT_EQ(d.Label1->text(), QStringLiteral("‘自动测试走卡位’展开-->>"));
        EXPECT_EQ(d.LianXuText->text(), QStringLiteral("50"));
        EXPECT_FALSE(d.RsCommand->isEnabled());
        // Each target from a held card in the reader, so every move may run.
        for (int n = 7; n >= 1; --n) {
            path().position = 'J';
            sim->clearReceived();
            // Clears the boxes alone, since ui.clear() also empties dialogsRun, which is compared
            // after the dialog has closed.
            ui.boxes.clear();
            // Counting down from 7 makes option 1 a real change of choice, although it is ticked
            // when the dialog opens. It also leaves option 1 chosen for the refusals below.
            d.Option(n)->click();
            d.Command1->click();
            EXPECT_EQ(MoveTarget, n);
            EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{moveTo(targets[n - 1])});
            EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("卡走位成功"));
            EXPECT_TRUE(d.isVisible());
        }
        // Refusals: no card, a card the rollers no longer hold, and a failed move.
        const std::pair<uint8_t, const char*> refusals[] = {
            {'N', "读卡器中无卡"}, {'H', "卡不在允许操作的位置上"}, {'J', "卡走位失败"}};
        for (const auto& [position, text] : refusals) {
            path().position = position;
            // At 'J' the card could be moved, so this failure needs a forced status; the other two
            // refusals follow from the position itself.
            if (position == 'J') path().nextStatus[0x32].push_back('N');
            ui.boxes.clear();
            d.Command1->click();
            EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(text));
        }
        d.Command2->click();
    });
    EXPECT_EQ(ui.dialogsRun, std::vector<QString>{QStringLiteral("PopOptionFormTOQ")});
}

// Timer1 sends target 0x32, Timer2 0x2F and Timer3 0x31, each arming the next, and the count rises
// with Timer3. A count of 2 gives six moves and then a seventh tick, in which Timer1 finds the
// count reached and ends the test without a frame.
TEST_F(MoveCommands, CardMoveTestRunsTwoCycles)
{
    useModel(QStringLiteral("TOQ"));
    withTOQDialog([&](PopOptionFormTOQ& d) {
        sim->clearReceived();
        startTest(d, QStringLiteral("2.7"));  // the integer part counts
        EXPECT_TRUE(d.testRunning());
        EXPECT_FALSE(d.RCommand->isEnabled());
        EXPECT_TRUE(d.RsCommand->isEnabled());
        EXPECT_FALSE(d.LianXuText->isEnabled());
        EXPECT_FALSE(d.Label1->isEnabled());
        EXPECT_FALSE(d.frame(0)->isEnabled());
        EXPECT_FALSE(d.Command1->isEnabled());
        // Starting only arms Timer1; the first move waits for its tick.
        EXPECT_TRUE(framesSent().empty());
        EXPECT_TRUE(d.Timer1->isActive());
        EXPECT_EQ(d.Timer1->interval(), 100);

        // Run the armed timer, as its timeout would, until none is armed.
        std::vector<QString> order;
        std::vector<QString> counts;
        // Seven ticks are expected. The limit of 20 ends the loop if the timers keep arming each
        // other.
        for (int guard = 0; guard < 20; ++guard) {
            QTimer* armed = d.Timer1->isActive() ? d.Timer1 : d.Timer2->isActive() ? d.Timer2 : d.Timer3->isActive() ? d.Timer3 : nullptr;
            if (!armed) break;
            EXPECT_EQ(armed->interval(), 100);
            order.push_back(armed->objectName());
            clock.advance(100);
            if (armed == d.Timer1) d.onTimer1Timer();
            else if (armed == d.Timer2) d.onTimer2Timer();
            else d.onTimer3Timer();
            // Read after the handler, so an entry is the count that tick left behind: 0 and 0 for
            // the first two moves, 1 after the third.
            counts.push_back(d.ReadNumLabel->text());
            // The steps are exchanges of their own, each on the monitor.
            if (!framesSent().empty()) {
                EXPECT_TRUE(main->monitorPage->SDTDText->toPlainText().contains(QStringLiteral("SD: 02 00 02 32")));
            }
        }
        const std::vector<QString> expectedOrder{"Timer1", "Timer2", "Timer3", "Timer1", "Timer2", "Timer3", "Timer1"};
        EXPECT_EQ(order, expectedOrder);
        EXPECT_EQ(counts, (std::vector<QString>{"0", "0", "1", "1", "1", "2", "2"}));
        EXPECT_EQ(framesSent(), (std::vector<std::vector<uint8_t>>{moveTo(0x32), moveTo(0x2F), moveTo(0x31),
                                                                    moveTo(0x32), moveTo(0x2F), moveTo(0x31)}));
        // The simulator's own list of moves has to agree with the frames, and the last move, 0x31,
        // leaves the card at 'I'.
        EXPECT_EQ(path().moves, (std::vector<uint8_t>{0x32, 0x2F, 0x31, 0x32, 0x2F, 0x31}));
        EXPECT_EQ(path().position, 'I');
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_FALSE(d.testRunning());
        // The controls that the start switched off are on again, and the stop button RsCommand is
        // off.
        EXPECT_TRUE(d.RCommand->isEnabled());
        EXPECT_FALSE(d.RsCommand->isEnabled());
        EXPECT_TRUE(d.LianXuText->isEnabled());
        EXPECT_TRUE(d.Label1->isEnabled());
        EXPECT_TRUE(d.frame(0)->isEnabled());
        EXPECT_TRUE(d.Command1->isEnabled());
        d.Command3->click();
    });
}

// A refused move ends the whole test, not just its cycle. In cycle 2 the first move passes and the
// second is refused, so two frames go out and the count stays at 1.
TEST_F(MoveCommands, CardMoveTestStopsOnARefusalMidCycle)
{
    useModel(QStringLiteral("TOQ"));
    const auto step = [&](PopOptionFormTOQ& d) {
        startTest(d, QStringLiteral("5"));
        d.onTimer1Timer();
        d.onTimer2Timer();
        d.onTimer3Timer();
        ASSERT_EQ(d.ReadNumLabel->text(), QStringLiteral("1"));
        sim->clearReceived();
        d.onTimer1Timer();
        // Queued after the first tick of the cycle; any earlier and Timer1's move would take this
        // status.
        path().nextStatus[0x32].push_back('N');  // the second move of cycle 2
        d.onTimer2Timer();
        EXPECT_EQ(framesSent().size(), 2u);
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("卡走位失败"));
        EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("卡走位"));
        EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("1"));
        EXPECT_FALSE(d.testRunning());
        EXPECT_FALSE(d.Timer1->isActive() || d.Timer2->isActive() || d.Timer3->isActive());
        EXPECT_TRUE(d.RCommand->isEnabled());
        // A late tick of any timer sends nothing.
        d.onTimer3Timer();
        EXPECT_EQ(framesSent().size(), 2u);

        // A failed exchange stops it too, with the exchange's own box only.
        ui.clear();
        // The panel is still open and the count box still holds 5, so the button alone restarts
        // the test; startTest would fold the panel first.
        d.RCommand->click();  // runs again from "0"
        EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("0"));
        sim->injectNext({ReaderSim::FaultKind::Silence});
        d.onTimer1Timer();
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_FALSE(d.testRunning());
        d.Command3->click();
    };
    ASSERT_NO_FATAL_FAILURE(withTOQDialog(step));
}

// "0.9" is refused because its integer part is 0, and text without a number is refused like 0. A
// refusal must leave the controls usable and Timer1 unarmed.
TEST_F(MoveCommands, CardMoveTestRefusesACountBelowOne)
{
    useModel(QStringLiteral("TOQ"));
    withTOQDialog([&](PopOptionFormTOQ& d) {
        d.onLabel1Click();
        for (const char* count : {"0", "-3", "0.9", "", "abc", "-"}) {
            SCOPED_TRACE(count);
            ui.clear();
            // A leftover count, so the check for "0" below shows that the press resets it even
            // when the test is refused.
            d.ReadNumLabel->setText(QStringLiteral("7"));
            d.LianXuText->setText(QLatin1String(count));
            d.RCommand->click();
            EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("设置连续读卡数应小于100000"));
            EXPECT_EQ(ui.boxes.at(0).icon, MsgIcon::Warning);
            EXPECT_EQ(ui.boxes.at(0).title, QStringLiteral("警告"));
            EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("0"));
            EXPECT_FALSE(d.testRunning());
            EXPECT_FALSE(d.Timer1->isActive());
            EXPECT_TRUE(d.LianXuText->isEnabled());
            EXPECT_TRUE(d.Label1->isEnabled());
            EXPECT_TRUE(d.RCommand->isEnabled());
            EXPECT_TRUE(d.frame(0)->isEnabled());
        }
        d.Command3->click();
    });
    // Covers all six attempts at once, as the received frames are not cleared between them.
    EXPECT_TRUE(framesSent().empty());
}

// Stopping after a full cycle keeps the count of 1 on display. A restart counts from 0 and begins
// with target 0x32, the first move of a cycle.
TEST_F(MoveCommands, StopButtonAndRestart)
{
    useModel(QStringLiteral("TOQ"));
    withTOQDialog([&](PopOptionFormTOQ& d) {
        startTest(d, QStringLiteral("3"));
        d.onTimer1Timer();
        d.onTimer2Timer();
        d.onTimer3Timer();
        d.RsCommand->click();
        EXPECT_FALSE(d.Timer1->isActive());
        EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("1"));
        sim->clearReceived();
        // After a full cycle Timer1 is the armed one, so this is the tick that would have opened
        // cycle 2.
        d.onTimer1Timer();
        EXPECT_TRUE(framesSent().empty());

        d.RCommand->click();
        EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("0"));
        d.onTimer1Timer();
        EXPECT_EQ(framesSent(), std::vector<std::vector<uint8_t>>{moveTo(0x32)});
        d.Command3->click();
    });
}

TEST_F(MoveCommands, ClosingTheDialogStopsTheTest)
{
    useModel(QStringLiteral("TOQ"));
    const auto step = [&](PopOptionFormTOQ& d) {
        startTest(d, QStringLiteral("50"));
        d.onTimer1Timer();
        // The dialog is closed in mid-cycle, with the first move done and the second one pending.
        ASSERT_TRUE(d.Timer2->isActive());
        sim->clearReceived();
        d.Command3->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_FALSE(d.Timer1->isActive() || d.Timer2->isActive() || d.Timer3->isActive());
        // The dialog object still exists inside the step, so its handlers can be called as late
        // ticks. None of them may send a frame or show a box, which is checked once the dialog is
        // gone.
        d.onTimer2Timer();
        d.onTimer3Timer();
        d.onTimer1Timer();
    };
    ASSERT_NO_FATAL_FAILURE(withTOQDialog(step));
    EXPECT_TRUE(framesSent().empty());
    EXPECT_TRUE(ui.boxes.empty());

    // The next opening starts folded, idle and with the default count.
    withTOQDialog([&](PopOptionFormTOQ& d) {
        EXPECT_EQ(d.TestPanelExpanded, 0);
        EXPECT_EQ(d.LianXuText->text(), QStringLiteral("50"));
        EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("0"));
        EXPECT_FALSE(d.testRunning());
        d.Command2->click();
    });
}

// TestPanelExpanded is 0 when folded and -1 when shown. Command2 is there while the panel is
// folded and Command3 while it is open, so a step has to close the dialog with the one that fits.
TEST_F(MoveCommands, TestPanelFoldsAndShows)
{
    useModel(QStringLiteral("TOQ"));
    withTOQDialog([&](PopOptionFormTOQ& d) {
        EXPECT_FALSE(d.McardFrame4->isVisible());
        EXPECT_FALSE(d.Command3->isVisible());
        d.onLabel1Click();
        EXPECT_EQ(d.TestPanelExpanded, -1);
        EXPECT_TRUE(d.McardFrame4->isVisible());
        EXPECT_TRUE(d.Command3->isVisible());
        EXPECT_TRUE(d.Command2->isHidden());
        EXPECT_EQ(d.Label1->text(), QStringLiteral("'自动测试走卡位'折叠<<--"));
        d.onLabel1Click();
        EXPECT_EQ(d.TestPanelExpanded, 0);
        EXPECT_FALSE(d.Command3->isVisible());
        EXPECT_FALSE(d.Command2->isHidden());
        // After a fold the caption has straight quotes, while a freshly opened dialog shows curly
        // ones, so the two texts cannot be swapped in a comparison.
        EXPECT_EQ(d.Label1->text(), QStringLiteral("'自动测试走卡位'展开-->>"));
        // While a test runs the label does not fold the panel.
        startTest(d, QStringLiteral("1"));
        d.onLabel1Click();
        EXPECT_EQ(d.TestPanelExpanded, -1);
        d.Command3->click();
    });
}

}  // namespace
