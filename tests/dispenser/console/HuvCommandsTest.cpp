/*
 * Drives the HUV page through its buttons against the simulated dispenser and compares what the
 * page shows with what the simulator received and did. HuvRunTest covers automatic runs: its
 * startRun opens the port, fills in the count and mode and starts, and expectStopped checks the
 * state every ended run must leave behind. The HuvCommandsTest cases cover single commands,
 * refusals and closing. Time passes only in run(), so checks placed directly after a click see the
 * result of the click alone, and later ones include the polls.
 */
#include "dispenser/console/HuvFixture.h"
#include "dispenser/link/DispenserLine.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QRadioButton>
#include <QTest>
#include <functional>

using HuvCommandsTest = HuvFixture;

namespace {
// Object names of the controls a run locks, looked up with find. The stop button is left out
// because it is enabled exactly when these are not.
const char* const kCommandButtons[] = {"FakaHUV", "ShoukaHUV", "FCHUV", "AutofakaHUV", "RSHUV", "CSHUV",
                                       "APHUV",   "RFHUV",     "INHUV", "SIHUV",       "CloseComHUV"};
}

class HuvRunTest : public HuvFixture {
protected:
    // Expects CheckHUV1 to be unticked, since the click toggles it. The click enables the count
    // box and may fill in a default, so the count is written after it. Monitor and boxes are
    // cleared before the start, so later counts belong to the run and not to opening the port.
    void startRun(const QString& count, bool outMode)
    {
        setPort();
        run(1000);
        find<QCheckBox>(QStringLiteral("Check1"))->setChecked(true);
        main->clearMonitor();
        page->CheckHUV1->click();
        page->TextHUV1->setText(count);
        page->OptionHUV2[outMode ? 1 : 0]->setChecked(true);
        ui.clear();
        page->AutofakaHUV->click();
    }
    void expectStopped()
    {
        EXPECT_FALSE(page->AutoRunHUV);
        EXPECT_FALSE(page->AutostopHUV->isEnabled());
        EXPECT_FALSE(page->TextHUV1->isEnabled());
        // Issue and capture follow the recommendations at each poll tick after the stop.
        for (const char* n : kCommandButtons) {
            if (QLatin1String(n) == QLatin1String("FakaHUV") || QLatin1String(n) == QLatin1String("ShoukaHUV")) continue;
            EXPECT_TRUE(find<QWidget>(QLatin1String(n))->isEnabled()) << n;
        }
        EXPECT_FALSE(page->fakatimeHUV1->isActive() || page->fakatimeHUV2->isActive() || page->shoukatimeHUV->isActive());
    }
    // Counts every occurrence in the whole monitor text, so a repeated command shows up as a
    // higher number.
    int monitorCount(const char* line) const { return main->monitorText().count(QLatin1String(line)); }
};

TEST_F(HuvRunTest, CaptureModeIssuesAndCapturesTwoCards)
{
    startRun(QStringLiteral("2"), false);
    EXPECT_TRUE(page->AutoRunHUV);
    EXPECT_TRUE(page->AutostopHUV->isEnabled());
    EXPECT_FALSE(page->FakaHUV->isEnabled());
    EXPECT_FALSE(page->CloseComHUV->isEnabled());
    run(40000);
    // Labels 5 and 6 count issues sent and succeeded, 11 and 12 do the same for captures. All four
    // reach 2 because each issued card is captured before the next one.
    for (int n : {5, 6, 11, 12}) EXPECT_EQ(label(n), QStringLiteral("2")) << n;
    for (int n : {7, 10}) EXPECT_EQ(label(n), QStringLiteral("0")) << n;
    EXPECT_EQ(label(8), QStringLiteral("0"));
    EXPECT_EQ(sim.issued, 2);
    EXPECT_EQ(sim.captured, 2);
    EXPECT_EQ(page->AutoCountHUV, 2);
    expectStopped();
    EXPECT_TRUE(ui.boxes.empty());
    // Every command of the run went through the monitored exchange.
    EXPECT_EQ(monitorCount("SD: 02 44 43 03 06 "), 2);
    EXPECT_EQ(monitorCount("SD: 02 43 50 03 12 "), 2);
}

TEST_F(HuvRunTest, OutModeIssuesThreeCardsOutOfTheOutlet)
{
    startRun(QStringLiteral("3"), true);
    run(40000);
    for (int n : {5, 6}) EXPECT_EQ(label(n), QStringLiteral("3")) << n;
    EXPECT_EQ(label(12), QStringLiteral("0"));
    EXPECT_EQ(sim.ejected, 3);
    EXPECT_EQ(sim.captured, 0);
    // This mode sends FC0 instead of DC and needs no capture. The last byte is the XOR of the
    // others: 02^46^43^30^03 = 34.
    EXPECT_EQ(monitorCount("SD: 02 46 43 30 03 34 "), 3);
    expectStopped();
}

TEST_F(HuvRunTest, StopCapturesACardStandingAtTheOutlet)
{
    startRun(QStringLiteral("5"), false);
    run(1500);  // the first card is out, the capture step not yet due
    ASSERT_EQ(sim.position, HuvSim::AtOutlet);
    // Remembered before the stop, because the stop itself captures the card and counts it before
    // any more time passes.
    const QString before = label(12);
    page->AutostopHUV->click();
    EXPECT_EQ(label(12).toInt(), before.toInt() + 1);
    EXPECT_TRUE(page->FakaHUV->isEnabled());
    EXPECT_TRUE(page->ShoukaHUV->isEnabled());
    run(2000);
    // The capture timer was still waiting when the run was stopped. If it survived, it would
    // capture a second time during these 2000 ms.
    EXPECT_EQ(sim.captured, 1);
    expectStopped();
}

TEST_F(HuvRunTest, IssueErrorEndsTheRunWithoutTheFinalStatus)
{
    // The fault is injected before the start and waits for the first issue, so the run fails with
    // no card out.
    sim.injectNext(HuvSim::Fault::IssueFails);
    startRun(QStringLiteral("5"), false);
    run(3000);
    EXPECT_EQ(label(7), QStringLiteral("1"));
    // One failure in one issue gives a rate of 100 percent.
    EXPECT_EQ(label(8), QStringLiteral("100"));
    EXPECT_EQ(monitorCount("SD: 02 41 50 03 10 "), 0);
    expectStopped();
}

TEST_F(HuvRunTest, CountsBeyondSixteenBitsAreAccepted)
{
    startRun(QStringLiteral("99999"), true);
    EXPECT_TRUE(page->AutoRunHUV);
    // Moves the run forward without issuing 40000 cards. In a signed 16-bit counter this value
    // would become -25536, and a limit of 99999 cut to 16 bits would be 34463 and would end the
    // run at once.
    page->AutoCountHUV = 40000;
    run(1500);
    EXPECT_EQ(page->AutoCountHUV, 40001);
    EXPECT_TRUE(page->AutoRunHUV);  // 99999 is not yet below 40002
    page->AutostopHUV->click();
}

// The count box holds five digits, and no start refuses a longer count: 100000 typed or pasted
// into it, as the operator enters it, starts a run that has stopped by its 99999th card.
TEST_F(HuvRunTest, ACountOfSixDigitsEnteredRunsNoMoreThan99999Cards)
{
    setPort();
    run(1000);
    // Selected once for both rows, since a stop does not change the mode.
    page->OptionHUV2[1]->setChecked(true);  // the out mode checks the count after each issue
    struct Row {
        const char* how;
        std::function<void(QLineEdit*)> enter;
    };
    const Row rows[] = {
        {"typed", [](QLineEdit* box) { QTest::keyClicks(box, QStringLiteral("100000")); }},
        {"pasted",
         [](QLineEdit* box) {
             QGuiApplication::clipboard()->setText(QStringLiteral("100000"));
             QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.how);
        if (page->CheckHUV1->isChecked()) page->CheckHUV1->click();  // the last run's stop left the box disabled
        // Ticking enables the box and sets the card count back to 0.
        page->CheckHUV1->click();
        QLineEdit* box = page->TextHUV1;
        ASSERT_TRUE(showForTyping(box));
        box->setFocus(Qt::TabFocusReason);
        // Selects the present text so that the entry replaces it. Otherwise the digits would be
        // added to the default or to the previous row's count.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        r.enter(box);
        // Six digits entered into a box of five leave 10000, which is below the limit.
        EXPECT_LE(leadingNumber(box->text()), 99999) << box->text().toStdString();
        const int issued = sim.issued;
        page->AutofakaHUV->click();
        ASSERT_TRUE(page->AutoRunHUV);
        // Has to follow the start to stand in for a run in progress. The next card makes 99999,
        // which ends the run; with a limit of 100000 it would go on.
        page->AutoCountHUV = 99998;  // as if the run's first 99998 cards were out
        run(1500);
        EXPECT_EQ(sim.issued, issued + 1);
        EXPECT_EQ(page->AutoCountHUV, 99999);
        EXPECT_FALSE(page->AutoRunHUV) << "the run goes on past 99999 cards";
        // Ends a run that wrongly went on, so that the next row does not begin in the middle of
        // it.
        if (page->AutoRunHUV) page->AutostopHUV->click();
        expectStopped();
    }
}

TEST_F(HuvRunTest, PortDialogFirstStopsARunningRun)
{
    startRun(QStringLiteral("5"), false);
    run(2000);
    ASSERT_TRUE(page->AutoRunHUV);
    page->ComSetHUV->click();  // no script step: the dialog is cancelled
    EXPECT_FALSE(page->AutoRunHUV);
    EXPECT_FALSE(page->AutostopHUV->isEnabled());
    EXPECT_FALSE(page->shoukatimeHUV->isActive() || page->fakatimeHUV1->isActive());

    // A failed attempt during a run leaves nothing firing on the closed port.
    page->AutofakaHUV->click();
    run(2000);
    ASSERT_TRUE(page->AutoRunHUV);
    ui.clear();
    // Nothing is attached to COM9, so the attempt fails after the page has already given up its
    // old port.
    setPort(QStringLiteral("COM9"));
    EXPECT_FALSE(page->MSCommHUV.PortOpen());
    // A run timer left active would reach the closed port within these 10 s and add a second box.
    run(10000);
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("无效的串口选择,请选取有效串口！"));
}

TEST_F(HuvRunTest, RefusedStarts)
{
    setPort();
    // Zero, empty and negative counts are all refused with the same box, as is a valid count with
    // the box unticked further down.
    for (const QString& count : {QStringLiteral("0"), QStringLiteral(""), QStringLiteral("-3")}) {
        ui.clear();
        page->CheckHUV1->setChecked(true);
        page->TextHUV1->setText(count);
        page->AutofakaHUV->click();
        EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("连续发卡数就小于100000")) << count.toStdString();
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
    }
    ui.clear();
    page->CheckHUV1->setChecked(false);
    page->TextHUV1->setText(QStringLiteral("5"));
    page->AutofakaHUV->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("连续发卡数就小于100000"));
    EXPECT_FALSE(page->AutoRunHUV);
    EXPECT_FALSE(page->AutostopHUV->isEnabled());
}

TEST_F(HuvCommandsTest, FcTargetsSendTheirCommands)
{
    setPort();
    run(2000);
    const std::pair<const char*, const char*> cases[] = {
        {"到传感器3", "FC1"}, {"到传感器2", "FC6"}, {"离开传感器3", "FC2"}, {"离开传感器2", "FC3"},
        {"到传感器1", "FC7"}, {"发卡到卡机口", "FC4"}, {"发卡到卡机口外", "FC0"},
    };
    int n = 0;
    for (const auto& [text, command] : cases) {
        // Emptied right before the click, so the front entry is the command itself and not an
        // earlier poll.
        sim.clearReceived();
        page->ZANHUVFcAdd->setCurrentText(QString::fromUtf8(text));
        page->FCHUV->click();
        ASSERT_FALSE(sim.received().empty());
        EXPECT_EQ(sim.received().front(), QByteArray(command));
        // Each acknowledged FC command counts as one issue sent, whichever position it moves the
        // card to.
        EXPECT_EQ(label(5), QString::number(++n));
        run(2000);
    }
    ui.clear();
    sim.clearReceived();
    // A text outside the list is refused before anything is sent, and the poll is left running.
    page->ZANHUVFcAdd->setCurrentText(QStringLiteral("abc"));
    page->FCHUV->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("请先选择发卡位位置"));
    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(page->TimerHUV->isActive());
}

TEST_F(HuvCommandsTest, ResetBoxDependsOnWhoPutTheCardInThePath)
{
    // The card is in the path before the page connects, so the poll finds it there without the
    // page having issued it. A reset then shows no box but still stretches the poll interval to
    // 1500 ms.
    sim.position = HuvSim::ReadPosition;
    setPort();
    run(2000);
    ASSERT_TRUE(page->CardInPathHUV);
    ui.clear();
    page->RSHUV->click();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(page->TimerHUV->interval(), 1500);

    // Forced on so that the capture can be clicked whatever the poll recommends. It clears the
    // path for a card that the page issues itself.
    page->ShoukaHUV->setEnabled(true);
    page->ShoukaHUV->click();
    run(3000);
    page->FakaHUV->click();
    ASSERT_TRUE(page->CardIssuedHUV);
    ui.clear();
    page->RSHUV->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("复位成功\r\n发卡机在检测工作环境\r\n请等待1秒钟后再操作！"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("信息！"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);
}

TEST_F(HuvCommandsTest, BaudChangeClosesThePortAndAnOutOfListTextIsRefused)
{
    setPort();
    run(1000);
    // A count is planted so that the 0 read after the change proves that closing the port resets
    // it.
    page->LabelHUV[5]->setText(QStringLiteral("7"));
    ui.clear();
    sim.clearReceived();
    // The text ends in two letters O, not zeros, so it looks like a listed rate without being one.
    page->cmbBautHUV->setCurrentText(QStringLiteral("96OO"));
    page->CSHUV->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("无效的波特率设置！"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(page->TimerHUV->isActive());
    EXPECT_TRUE(page->MSCommHUV.PortOpen());

    ui.clear();
    page->cmbBautHUV->setCurrentText(QStringLiteral("38400"));
    page->CSHUV->click();
    ASSERT_FALSE(sim.received().empty());
    // 38400 is sent as code 5.
    EXPECT_EQ(sim.received().front(), QByteArray("CS5"));
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("波特率设置成功\r\n波特率为：\r\n38400\r\n请重新设置串口"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("更改发卡机波特率!"));
    EXPECT_FALSE(page->MSCommHUV.PortOpen());
    EXPECT_EQ(label(5), QStringLiteral("0"));
    EXPECT_FALSE(page->TimerHUV->isActive());
    for (const char* n : kCommandButtons) {
        // The close button stays enabled although the port is already closed, while the other
        // controls in the list are switched off.
        const bool stays = QLatin1String(n) == QLatin1String("CloseComHUV");
        EXPECT_EQ(find<QWidget>(QLatin1String(n))->isEnabled(), stays) << n;
    }
}

TEST_F(HuvCommandsTest, ClearDuringAPendingIssueAndTheCountBox)
{
    setPort();
    run(1000);
    page->FakaHUV->click();
    // The counters are cleared while the card is still on its way, so its success arrives later
    // and gives one success with no issue sent. The rate must stay at 0 with a sent count of 0.
    page->CLEARDATAHUV->click();
    run(2000);
    EXPECT_EQ(label(5), QStringLiteral("0"));
    EXPECT_EQ(label(6), QStringLiteral("1"));
    EXPECT_EQ(label(8), QStringLiteral("0"));

    // An empty count box receives the default 35 when it is ticked, and the planted card count of
    // 9 goes back to 0.
    page->TextHUV1->clear();
    page->AutoCountHUV = 9;
    page->CheckHUV1->click();
    EXPECT_EQ(page->TextHUV1->text(), QStringLiteral("35"));
    EXPECT_TRUE(page->TextHUV1->isEnabled());
    EXPECT_EQ(page->AutoCountHUV, 0);
    page->CheckHUV1->click();
    EXPECT_FALSE(page->TextHUV1->isEnabled());
}

TEST_F(HuvCommandsTest, UnacknowledgedCommandCountsNothing)
{
    setPort();
    run(1000);
    // The refused command leaves no issue pending and no count, but the button it disabled comes
    // back only with a later poll.
    sim.injectNext(HuvSim::Fault::Nak);
    page->FakaHUV->click();
    EXPECT_EQ(label(5), QStringLiteral("0"));
    EXPECT_FALSE(page->IssuingHUV);
    EXPECT_FALSE(page->FakaHUV->isEnabled());
    run(1500);  // the poll gives the buttons back from the flags
    EXPECT_TRUE(page->FakaHUV->isEnabled());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(HuvCommandsTest, ExitAndCloseBoxCloseThePort)
{
    setPort();
    main->Endprg->click();
    EXPECT_FALSE(page->MSCommHUV.PortOpen());
    EXPECT_EQ(programEnded, 1);
    // The test's end of program only counts its calls, so the console lives on and the port can be
    // opened again for the second way out.
    setPort();
    main->close();
    EXPECT_FALSE(page->MSCommHUV.PortOpen());
    EXPECT_EQ(programEnded, 2);
}
