// The ZAN-GWO/LYF page against the simulated dispenser on COM3, its timers driven on the
// manual clock.
#include "dispenser/console/GwoFixture.h"

#include "platform/ScrollingPage.h"

#include <QTabWidget>
#include <QTest>

using GwoPageTest = GwoFixture;

// The test closes the port object directly instead of through the page's button, so the page
// learns of it from its next poll. That poll has to stop its timer when it reports: 5000 ms at the
// 100 ms interval would otherwise bring up to fifty boxes.
TEST_F(GwoPageTest, PortClosedUnderThePollShowsOneBoxOnly)
{
    ASSERT_TRUE(setPort());
    run(300);
    page->MSCommGWO.setPortOpen(false);
    run(5000);
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口！");
    EXPECT_FALSE(page->TimerGWO->isActive());

    // A button still enabled reports once and leaves the poll stopped.
    ui.clear();
    page->APGWO->click();
    run(5000);
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口！");
    EXPECT_FALSE(page->TimerGWO->isActive());
}

TEST_F(GwoPageTest, VanishedDispenserShowsOneBoxAndTheConsoleGoesOn)
{
    ASSERT_TRUE(setPort());
    run(300);
    device->hangUp();
    run(5000);
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口！");
    EXPECT_FALSE(page->TimerGWO->isActive());
    // Closing from the page after the link is lost must neither fail nor report again, so the box
    // count stays at the one the poll raised.
    page->CloseComGWOButton->click();
    EXPECT_FALSE(page->MSCommGWO.PortOpen());
    EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(GwoPageTest, LoadFillsTheAddressesAndLeavesCommandsOff)
{
    ASSERT_EQ(page->cmbAddressGWO->count(), 16);
    EXPECT_EQ(page->cmbAddressGWO->itemText(0), "00");
    // The last of the sixteen addresses is preselected, and it is the one the expected frames of
    // the other tests carry as 31 35.
    EXPECT_EQ(page->cmbAddressGWO->currentText(), "15");
    for (QPushButton* b : {page->FakaGWO, page->APGWO, page->RSGWO, page->IPGWO, page->IEGWO, page->CSGWO,
                           page->AutoFakaGWO, page->AutoStopGWO})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_TRUE(page->ComSetGWO->isEnabled());
    EXPECT_FALSE(shown(11) || shown(16));
    EXPECT_EQ(counterTexts(), QStringList({"0", "0", "0", "0"}));
}

TEST_F(GwoPageTest, PollQueriesAnswersAndDraws)
{
    ASSERT_TRUE(setPort());
    // The port dialog has already queried the dispenser while probing, so its bytes are dropped to
    // leave those of a single poll.
    device->clearWritten();
    run(100);
    const QByteArray sent(reinterpret_cast<const char*>(device->written().data()), int(device->written().size()));
    // The frame is 02, address, command, 03 and a check byte that is the XOR of everything before
    // it: 02^31^35^41^50^03 = 14. The closing 06 and address are also sent by the page. The
    // literal is split because a hex escape takes in every hex digit that follows it, so \x06
    // directly before 15 would read as one escape.
    EXPECT_EQ(sent, QByteArray("\x02" "15AP\x03\x14\x06" "15"));
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList{"等待发卡"});
    EXPECT_TRUE(shown(17));
    EXPECT_TRUE(shown(11) && shown(14));
    run(100);
    EXPECT_TRUE(page->FakaGWO->isEnabled()) << "the poll follows CanIssueGWO";
    EXPECT_TRUE(main->monitorText().isEmpty()) << "the poll is not monitored";
    EXPECT_TRUE(ui.boxes.empty());

    sim.setStock(3);  // below the pre-empty point
    run(100);
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList({"等待发卡", "卡箱预空"}));
    // Picture 11 goes out while 14 stays lit, so a low hopper still differs from an empty one.
    EXPECT_FALSE(shown(11));
    EXPECT_TRUE(shown(14));
}

TEST_F(GwoPageTest, IssueIsCountedWhenThePollSeesItsOutcome)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    page->FakaGWO->click();
    // The click counts the issue as sent at once, while success or failure is left to a later
    // poll. The button stays disabled in between, so a second issue cannot overlap the first.
    EXPECT_EQ(counterTexts(), QStringList({"1", "0", "0", "0"}));
    EXPECT_FALSE(page->FakaGWO->isEnabled());
    EXPECT_TRUE(main->monitorText().startsWith("SD: 02 31 35 44 43 03 02 \r\nRD: 06 31 35 \r\n"));
    // Long enough for a poll to find the card still moving, and too short for the issue to finish.
    run(150);
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList{"正在发卡"});
    run(1000);
    EXPECT_EQ(counterTexts(), QStringList({"1", "1", "0", "0"}));
    EXPECT_EQ(sim.issued(), 1);
    EXPECT_TRUE(page->FakaGWO->isEnabled());

    // A command the dispenser does not acknowledge raises the failure counter but not the sent
    // counter, which stays at 1 from the first issue.
    sim.injectNext(GwoSim::Fault::Nak);
    page->FakaGWO->click();
    EXPECT_EQ(counterTexts(), QStringList({"1", "1", "1", "0"})) << "the rate waits for a counted outcome";
}

TEST_F(GwoPageTest, ManualQueryShowsTheCharactersAndDropsAPendingIssue)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    page->FakaGWO->click();
    // The query goes out before a poll can see the outcome of the issue. It takes over the pending
    // state, so the card still leaves the dispenser but no success is counted for it.
    page->APGWO->click();
    EXPECT_EQ(page->ZANGWOBACKVELUE->text(), "10");
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList{"正在发卡"});
    EXPECT_TRUE(shown(18));
    // The text begins with the query although the issue was sent earlier, so the latest exchange
    // is the one found at the top.
    EXPECT_TRUE(main->monitorText().startsWith("SD: 02 31 35 41 50 03 14 \r\nRD: 06 "));
    EXPECT_TRUE(page->TimerGWO->isActive());
    run(2000);
    EXPECT_EQ(label(6), "0") << "the issue was no longer pending";
    EXPECT_EQ(sim.issued(), 1);
}

TEST_F(GwoPageTest, RunOfThreeCountsExactly)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    startRun("3");
    EXPECT_TRUE(page->AutoStopGWO->isEnabled());
    EXPECT_FALSE(page->AutoFakaGWO->isEnabled() || page->RSGWO->isEnabled() || page->APGWO->isEnabled());
    // Far more time than three cards need, so an extra issue after the last one would show up as a
    // fourth DC.
    run(30000);
    EXPECT_EQ(sim.count("DC"), 3);
    EXPECT_EQ(counterTexts(), QStringList({"3", "3", "0", "0"}));
    // The run's own card count stops exactly at the requested number, separately from the page
    // counters, which also include issues made by hand.
    EXPECT_EQ(page->book.AutoCountGWO, 3);
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_FALSE(page->FakaTimeGWO->isActive());
    EXPECT_FALSE(page->AutoStopGWO->isEnabled());
    EXPECT_TRUE(page->AutoFakaGWO->isEnabled() && page->CSGWO->isEnabled());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GwoPageTest, RunEndsOnAnEmptyHopper)
{
    sim.setStock(2);
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    startRun("5");
    run(30000);
    // Two cards, then the issue sent into the empty hopper is refused and ends the run.
    EXPECT_EQ(sim.count("DC"), 3);
    // The refused third issue counts as sent but not as failed, so sent exceeds successes plus
    // failures and the rate stays at 0. An issue that starts and then fails is counted
    // differently, as RunEndsOnAFailedIssue shows.
    EXPECT_EQ(counterTexts(), QStringList({"3", "2", "0", "0"}));
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_FALSE(page->FakaGWO->isEnabled()) << "the poll keeps issuing off while the hopper is empty";
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList{"卡箱空"});
}

// The poll that ends a run in its state step goes on to the hopper step, which leaves the
// issue button off on an empty hopper.
TEST_F(GwoPageTest, RunEndedByTheStateStepLeavesIssuingOffOnAnEmptyHopper)
{
    struct Case {
        int stock;
        const char* count;
        QStringList texts;
    };
    // Both rows end the run in the poll's state step with the hopper empty, one through success
    // and one through refusal. The texts give the list as that same poll left it: the state first,
    // then the hopper.
    const Case cases[] = {
        {1, "1", {"发卡成功", "卡箱空"}},          // the run's last success takes the last card
        {0, "5", {"发卡命令不能执行", "卡箱空"}},  // the issue into the empty hopper is refused
    };
    ASSERT_TRUE(setPort());
    for (const Case& c : cases) {
        sim.setStock(c.stock);
        // Lets the polls take in the new stock and any change from the previous row, because the
        // page and the open port are shared by both rows.
        run(1000);
        startRun(QLatin1String(c.count));
        ASSERT_TRUE(page->book.AutoRunGWO);
        // Advances one poll interval at a time and stops as soon as the run is over, so the checks
        // below see the state left by the very poll that ended it. A longer step would let later
        // polls hide a button that was wrongly enabled for a moment. The limit of 100 steps, or 10
        // s, keeps a run that never ends from hanging the test.
        for (int tick = 0; tick < 100 && page->book.AutoRunGWO; ++tick) run(100);
        ASSERT_FALSE(page->book.AutoRunGWO) << c.stock;
        EXPECT_EQ(listTexts(page->ListGWO1), c.texts);
        EXPECT_FALSE(page->FakaGWO->isEnabled()) << c.stock;
        EXPECT_FALSE(page->book.CanIssueGWO);
        EXPECT_FALSE(page->AutoStopGWO->isEnabled());
        EXPECT_TRUE(page->AutoFakaGWO->isEnabled() && page->APGWO->isEnabled());
        // One more poll must not hand the button back either.
        run(100);
        EXPECT_FALSE(page->FakaGWO->isEnabled()) << c.stock;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GwoPageTest, RunEndsOnAFailedIssue)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    sim.failNextIssue();
    startRun("5");
    run(10000);
    EXPECT_EQ(sim.count("DC"), 1);
    // One issue sent, none successful, one failed: the last figure is the failure rate, 1 of 1 =
    // 100 percent.
    EXPECT_EQ(counterTexts(), QStringList({"1", "0", "1", "100"}));
    EXPECT_FALSE(page->book.AutoRunGWO);
}

TEST_F(GwoPageTest, StopEndsARun)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    // 9999 is the largest count the page accepts, so the run cannot finish by itself within the
    // test and only the stop can end it.
    startRun("9999");
    run(4000);
    page->AutoStopGWO->click();
    // Read after the click, so the comparison below covers issues sent once the stop has taken
    // effect.
    const int sent = sim.count("DC");
    run(10000);
    EXPECT_EQ(sim.count("DC"), sent);
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_TRUE(page->FakaGWO->isEnabled());
}

TEST_F(GwoPageTest, ClosingThePortMidRunStopsEverythingWithoutABox)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    startRun("9999");
    run(1000);  // a success seen, the next issue waiting
    // Without an issue timer waiting at this moment, the later checks would pass even if closing
    // the port left that timer alone.
    ASSERT_TRUE(page->FakaTimeGWO->isActive());
    page->CloseComGWOButton->click();
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_FALSE(page->FakaTimeGWO->isActive());
    EXPECT_FALSE(page->TimerGWO->isActive());
    for (QPushButton* b : {page->FakaGWO, page->APGWO, page->AutoFakaGWO, page->AutoStopGWO, page->CSGWO})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    // Closing the port also resets the counters, although the run had already counted at least one
    // card.
    EXPECT_EQ(counterTexts(), QStringList({"0", "0", "0", "0"}));
    run(10000);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GwoPageTest, StartIsRefusedWithoutAValidCount)
{
    ASSERT_TRUE(setPort());
    // The rows cover a valid count with the box unticked, then with it ticked the lower bound, a
    // text without digits and the first number too large. The accepted range is 1 to 9999.
    const std::pair<bool, const char*> cases[] = {{false, "3"}, {true, "0"}, {true, "abc"}, {true, "10000"}};
    for (const auto& [ticked, text] : cases) {
        ui.clear();
        page->CheckGWO1->setChecked(ticked);
        page->AutonumberGWO->setText(text);
        page->AutoFakaGWO->click();
        ASSERT_EQ(ui.boxes.size(), 1u) << text;
        EXPECT_EQ(ui.boxes[0].text, "连续发卡值为0<N<10000’");
        EXPECT_EQ(ui.boxes[0].title, "警告");
        EXPECT_FALSE(page->book.AutoRunGWO);
    }
    EXPECT_EQ(sim.count("DC"), 0);
}

TEST_F(GwoPageTest, CountBoxFollowsItsTick)
{
    // A non-zero count is planted first, so the 0 read below proves that ticking the box resets
    // it.
    page->book.AutoCountGWO = 7;
    page->CheckGWO1->setChecked(true);
    EXPECT_TRUE(page->AutonumberGWO->isEnabled());
    EXPECT_EQ(page->book.AutoCountGWO, 0);
    page->CheckGWO1->setChecked(false);
    EXPECT_FALSE(page->AutonumberGWO->isEnabled());
}

TEST_F(GwoPageTest, EmptyAddressRefusesEveryCommandBeforeItStarts)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    // From here on nothing may reach the dispenser until an address is chosen again, neither from
    // the buttons nor from the poll.
    sim.clearReceived();
    page->cmbAddressGWO->setCurrentText(QString());
    page->CheckGWO1->setChecked(true);
    page->AutonumberGWO->setText("3");
    const QStringList before = counterTexts();
    for (QPushButton* b : {page->FakaGWO, page->APGWO, page->IPGWO, page->IEGWO, page->CSGWO, page->AutoFakaGWO, page->RSGWO}) {
        ui.clear();
        // A disabled QPushButton ignores click(), so each button is forced on to make sure its
        // handler runs and the address check is what refuses the command.
        b->setEnabled(true);
        b->click();
        ASSERT_EQ(ui.boxes.size(), 1u) << qPrintable(b->objectName());
        EXPECT_EQ(ui.boxes[0].title, "警告");
        EXPECT_EQ(ui.boxes[0].text, "请先选择发卡机地址！");
    }
    // The refusal has to come before any counter or run flag changes, or a command that was never
    // sent would be counted or left pending.
    EXPECT_EQ(counterTexts(), before);
    EXPECT_FALSE(page->book.AutoRunGWO || page->book.DCPendingGWO);
    ui.clear();
    run(1000);  // the poll skips its query without a box and goes on
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(sim.received().empty());
    EXPECT_TRUE(page->TimerGWO->isActive());
    page->cmbAddressGWO->setCurrentText("15");
    run(100);
    // The timer kept running through the empty address, so the first tick after the choice sends
    // exactly one query.
    EXPECT_EQ(sim.count("AP"), 1);
}

TEST_F(GwoPageTest, BaudChange)
{
    ASSERT_TRUE(setPort());
    run(300);  // two polls: the second enables the issue
    // The box accepts typed text, and this one is not a rate from the list although it starts with
    // digits that are. It has to be refused as a whole.
    page->cmbBautGWO->setCurrentText("9600bps");
    page->CSGWO->click();
    EXPECT_EQ(ui.onlyBoxText(), "无效的波特率设置！");
    EXPECT_EQ(ui.boxes[0].title, "警告");
    EXPECT_EQ(sim.received().size(), size_t(sim.count("AP"))) << "nothing sent besides the polls";
    EXPECT_TRUE(page->TimerGWO->isActive());

    ui.clear();
    page->cmbBautGWO->setCurrentText("19200");
    page->CSGWO->click();
    // The dispenser receives a code and not the rate itself: 19200 is sent as 4.
    EXPECT_EQ(sim.baudCode(), 4);
    EXPECT_EQ(ui.onlyBoxText(), "波特率设置成功\r\n波特率为：\r\n19200\r\n请重新设置串口");
    EXPECT_EQ(ui.boxes[0].title, "更改发卡机波特率!");
    // After an acknowledged change the page closes its port and switches its commands off, and the
    // operator has to set the port again.
    EXPECT_FALSE(page->MSCommGWO.PortOpen());
    EXPECT_FALSE(page->FakaGWO->isEnabled() || page->CSGWO->isEnabled());
    EXPECT_EQ(page->ListGWO1->count(), 0);

    // Not acknowledged: no box, the poll stays stopped.
    ASSERT_TRUE(setPort());
    ui.clear();
    sim.injectNext(GwoSim::Fault::Nak);
    page->CSGWO->click();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(page->TimerGWO->isActive());
}

TEST_F(GwoPageTest, Reset)
{
    ASSERT_TRUE(setPort());
    // The first reset goes unanswered: nothing is reported or listed, and the poll that was
    // stopped for the command is not restarted.
    sim.injectNext(GwoSim::Fault::Silence);
    page->RSGWO->click();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(page->ListGWO1->count(), 0);
    EXPECT_FALSE(page->TimerGWO->isActive());

    page->RSGWO->click();
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList{"复位成功"});
    EXPECT_EQ(ui.onlyBoxText(), "复位成功\r\n发卡机在检测工作环境\r\n请等待1秒钟后再操作！");
    EXPECT_EQ(ui.boxes[0].title, "信息！");
    // A successful reset stretches the interval to give the dispenser its second of self-check.
    // The first poll after it puts the interval back to 100 ms.
    EXPECT_EQ(page->TimerGWO->interval(), 1000);
    sim.clearReceived();
    run(1000);
    EXPECT_EQ(sim.count("AP"), 1) << "the first poll comes after 1000 ms";
    EXPECT_EQ(page->TimerGWO->interval(), 100);
    run(1000);
    // A poll that stayed at 1000 ms would have sent only two queries by now. The bound of nine is
    // a little below what ten further steps allow, so the step in which the interval changes does
    // not matter.
    EXPECT_GE(sim.count("AP"), 9) << "then every 100 ms";
}

TEST_F(GwoPageTest, PreIssueAllowedAndForbidden)
{
    ASSERT_TRUE(setPort());
    // Allowing comes first, so that the false read after the second command proves a change and
    // not the simulator's starting value.
    page->IPGWO->click();
    EXPECT_TRUE(sim.preIssue());
    EXPECT_TRUE(page->TimerGWO->isActive());
    page->IEGWO->click();
    EXPECT_FALSE(sim.preIssue());
    EXPECT_TRUE(main->monitorText().startsWith("SD: 02 31 35 49 45 03 09 \r\n"));
}

TEST_F(GwoPageTest, ListDoubleClickEmptiesIt)
{
    ASSERT_TRUE(setPort());
    run(100);
    ASSERT_GT(page->ListGWO1->count(), 0);
    // The handler is called directly here; the test that follows checks that real mouse events
    // reach it.
    page->onListGWO1DoubleClicked();
    EXPECT_EQ(page->ListGWO1->count(), 0);
}

TEST_F(GwoPageTest, DoubleClickAnywhereOnTheListEmptiesIt)
{
    bringForward(page);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_TRUE(setPort());
    // An item view takes its mouse events through the viewport, and visualItemRect and itemAt use
    // the viewport's coordinates as well.
    QWidget* area = page->ListGWO1->viewport();
    ASSERT_TRUE(area->isVisible()) << "the ZAN-GWO/LYF page is not in front";
    for (bool onItem : {true, false}) {
        // The polls have to fill the list again, because the previous round emptied it.
        run(100);
        ASSERT_GT(page->ListGWO1->count(), 0);
        const QRect last = page->ListGWO1->visualItemRect(page->ListGWO1->item(page->ListGWO1->count() - 1));
        // The point below the items lies halfway between the last item and the lower edge: with a
        // bottom of 20 and a height of 100 it is at 60.
        const QPoint at = onItem ? last.center() : QPoint(last.center().x(), (last.bottom() + area->height()) / 2);
        // Confirms that the point really is on or off an item, since fonts and styles change the
        // row heights.
        ASSERT_EQ(page->ListGWO1->itemAt(at) != nullptr, onItem);
        // The operator's double-click: a click, then the second press that makes it double.
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        QTest::mouseDClick(area, Qt::LeftButton, {}, at);
        EXPECT_EQ(page->ListGWO1->count(), 0) << (onItem ? "on an item" : "below the items");
    }
}

TEST_F(GwoPageTest, PortDialogProbesSilentlyAndEnablesThePage)
{
    ASSERT_TRUE(setPort());
    EXPECT_EQ(page->MSCommGWO.Settings(), "9600n81");
    EXPECT_TRUE(page->MSCommGWO.PortOpen());
    for (QPushButton* b : {page->FakaGWO, page->APGWO, page->RSGWO, page->CSGWO, page->IPGWO, page->IEGWO, page->AutoFakaGWO})
        EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_FALSE(page->AutoStopGWO->isEnabled());
    EXPECT_TRUE(page->TimerGWO->isActive());
    // The dialog's probe is the single query so far. Its answer already fills the list before the
    // first poll, and it leaves no trace in the monitor.
    EXPECT_EQ(sim.statusAnswers(), 1);
    EXPECT_EQ(listTexts(page->ListGWO1), QStringList{"等待发卡"});
    EXPECT_TRUE(main->monitorText().isEmpty());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GwoPageTest, PortDialogFailures)
{
    // COM4 exists but is in use, while nothing is attached to COM9, so the two rows reach
    // different boxes.
    ports.attach(4, sim).setBusy(true);
    const QString notFound = "未检测到发卡器！\r\n1.串口选择错。\r\n2.发卡机没上电。\r\n3.通信线未接好。";
    struct Case {
        const char* port;
        std::function<void()> arrange;
        QString box;
    } cases[] = {
        {"COM16", [] {}, "无效的串口!"},
        {"COM9", [] {}, "无效的串口选择,请选取有效串口！"},
        {"COM4", [] {}, "该串口己被其它设备占用,请选择其它串口！"},
        {"COM3", [&] { sim.setPersistentFault(GwoSim::Fault::Silence); }, notFound},
        {"COM3", [&] { sim.setPersistentFault(GwoSim::Fault::WrongAddress); }, notFound},
        {"COM3", [&] { page->cmbAddressGWO->setCurrentText(QString()); }, notFound},
    };
    for (const auto& c : cases) {
        ui.clear();
        // A persistent fault and an emptied address outlast their row, so both are put back before
        // the next row arranges its own failure.
        sim.clearFaults();
        page->cmbAddressGWO->setCurrentText("15");
        c.arrange();
        EXPECT_FALSE(setPort(c.port)) << c.port;
        EXPECT_EQ(ui.onlyBoxText(), c.box) << c.port;
        EXPECT_FALSE(page->MSCommGWO.PortOpen());
        EXPECT_FALSE(page->TimerGWO->isActive());
        EXPECT_FALSE(page->FakaGWO->isEnabled());
    }
}

TEST_F(GwoPageTest, FailedSecondAttemptClosesThePageAndEndsItsRun)
{
    ASSERT_TRUE(setPort());
    run(300);
    startRun("9999");
    run(1000);
    // The port itself still opens and only the probe fails, so the page has to undo the old
    // connection together with the run that was using it.
    sim.setPersistentFault(GwoSim::Fault::Silence);
    ui.clear();
    EXPECT_FALSE(setPort());
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_FALSE(page->FakaTimeGWO->isActive());
    for (QPushButton* b : {page->FakaGWO, page->APGWO, page->RSGWO, page->AutoFakaGWO, page->AutoStopGWO})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    run(10000);
    EXPECT_EQ(ui.boxes.size(), 1u) << "nothing left running to fail again";
}

TEST_F(GwoPageTest, VanishedDispenserMidRunEndsTheRunWithOneBox)
{
    ASSERT_TRUE(setPort());
    run(300);
    // During a run the poll and the issue timer both depend on the link, so both must be stopped
    // by whichever finds it gone first.
    startRun("9999");
    run(1000);
    device->hangUp();
    run(10000);
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口！");
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_FALSE(page->FakaTimeGWO->isActive());
    EXPECT_TRUE(page->CloseComGWOButton->isEnabled());
}

namespace {
// Records, for every box, whether the page's poll was still running under it.
struct PollWatchUi : RecordingUi {
    // Set only after the page exists, because the console is constructed with this object.
    std::function<bool()> pollRunning;
    std::vector<bool> pollUnderBox;
    MsgResult msgBox(const QString& text, MsgIcon icon, const QString& title, MsgButtons buttons) override
    {
        // Sampled before the box is recorded, at the moment a real modal box would start to let
        // timers fire. An unset function counts as not running.
        pollUnderBox.push_back(pollRunning && pollRunning());
        return RecordingUi::msgBox(text, icon, title, buttons);
    }
};
}  // namespace

// The console is assembled by hand because it needs the watching user interface in place of the
// fixture's. In a modal box the event loop keeps running, so a poll left active could open further
// boxes on top of it.
TEST(GwoPageBoxes, NoPollRunsUnderABox)
{
    ManualClock clock;
    SimPorts ports(clock);
    GwoSim sim;
    ports.attach(3, sim);
    ports.attach(4, sim).setBusy(true);
    PollWatchUi ui;
    Fakamain main(ui, clock, ports.factory());
    main.endProgram = [] {};
    GwoPage& page = *main.gwoPage;
    ui.pollRunning = [&] { return page.TimerGWO->isActive(); };
    auto setPort = [&](const char* port) {
        // The step is queued before the click, since the click opens the dialog that carries it
        // out.
        ui.dialogSteps.push_back([port](QDialog& d) {
            auto& dlg = static_cast<ComPortSetGWO&>(d);
            dlg.PortCombo->setCurrentText(port);
            dlg.Command1->click();
            return dlg.result();
        });
        page.ComSetGWO->click();
    };
    setPort("COM3");
    ASSERT_TRUE(page.TimerGWO->isActive());
    setPort("COM4");  // in use: the port error's box
    // A failed attempt leaves the poll stopped, so the port is set properly again to have a
    // running poll before the next failure.
    setPort("COM3");
    sim.setPersistentFault(GwoSim::Fault::Silence);
    setPort("COM3");  // no answer: the "not found" box
    sim.clearFaults();
    setPort("COM3");
    page.MSCommGWO.setPortOpen(false);
    // The tick is called by hand while the timer is still active, so the handler must stop it
    // before it reports.
    page.onTimerGWOTick();  // the link's box
    ASSERT_EQ(ui.pollUnderBox.size(), 3u);
    EXPECT_EQ(ui.pollUnderBox, std::vector<bool>(3, false));
}

TEST_F(GwoPageTest, SettingThePortAgainEndsARun)
{
    ASSERT_TRUE(setPort());
    run(300);
    startRun("9999");
    run(1000);
    ASSERT_TRUE(page->FakaTimeGWO->isActive());
    // This attempt succeeds, and the run must still end: a new connection does not carry on the
    // old run, even with an issue already waiting on its timer.
    ASSERT_TRUE(setPort());
    EXPECT_FALSE(page->book.AutoRunGWO);
    EXPECT_FALSE(page->FakaTimeGWO->isActive());
    EXPECT_FALSE(page->AutoStopGWO->isEnabled());
    EXPECT_TRUE(page->AutoFakaGWO->isEnabled());
    const int sent = sim.count("DC");
    run(5000);
    EXPECT_EQ(sim.count("DC"), sent);
}
