/*
 * Drives the serial port dialog against simulated readers, mostly through the console's own
 * button. OK first checks the port and speed texts, then closes a port in use, opens the chosen
 * one and asks the reader for its status; a failure at any step leaves PortReady false. The scan
 * tries ports and speeds by itself and fills in what it finds, but the port counts as set only
 * after OK. The tests therefore check PortReady and the port's open state separately, since the
 * two can differ. Time is read from the fixture's clock, so waits can be compared exactly.
 */
#include "reader/console/ShellSupport.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "reader/console/MonitorPage.h"

class ComportsetTest : public ReaderFixture {
protected:
    // Runs the port dialog through the console's button with one scripted step.
    void runDialog(RecordingUi::DialogStep step)
    {
        // The step has to be queued before the click, because the click runs the dialog to its end
        // before it returns.
        ui.dialogSteps.push_back(std::move(step));
        main->onIROpencomClicked();
    }
    // Further readers; they outlive the console, whose port may still hold one.
    ReaderSim& addSim(bool silent = false)
    {
        others.push_back(makeReaderSim(QStringLiteral("TOQ")));
        if (silent) others.back()->setPersistentFault(ReaderSim::Fault{ReaderSim::FaultKind::Silence});
        // The reference stays valid when more readers are added: the vector may move its pointers,
        // but the readers themselves stay where they are.
        return *others.back();
    }
    std::vector<std::unique_ptr<ReaderSim>> others;

    QString commBoxText() const
    {
        return QStringLiteral("通信错误！\r\n可能造成的原因:\r\n1):通信设置错\r\n2):机型选取错误\r\n3):通信线连结错误\r\n4):机器未上电");
    }
};

TEST_F(ComportsetTest, DialogStartsFromItsDesignValues)
{
    Comportset d(*main);
    EXPECT_EQ(d.windowTitle(), "串口设置");
    EXPECT_EQ(d.PortCombo->currentText(), "COM1");
    EXPECT_EQ(d.PortCombo->count(), 15);
    // The list stops at COM15, yet a typed COM16 is accepted too, as a later test shows.
    EXPECT_EQ(d.PortCombo->itemText(14), "COM15");
    EXPECT_EQ(d.BaudCombo->currentText(), "9600位/秒");
    EXPECT_EQ(d.BaudCombo->count(), 4);
    EXPECT_EQ(d.AutoLabel->text(), "‘自动扫描’展开-->>");
    EXPECT_TRUE(d.Label1->text().isEmpty());
    EXPECT_EQ(d.AutoPanelExpanded, kFalse);
    // The design heights are in twips, taken here as 15 to the pixel.
    EXPECT_EQ(d.height(), Comportset::kFoldedTwips / 15);
}

TEST_F(ComportsetTest, RefusedTextsLeaveAnOpenPortAsItWas)
{
    struct Case {
        const char* port;
        const char* baud;
        const char* box;
    };
    // The text must match exactly: lower case and a trailing space are refused, and so are the
    // numbers just outside 1 to 16. A speed needs its unit, so a bare 9600 fails.
    const Case cases[] = {
        {"com1", "9600位/秒", "无效的串口！"},  {"COM1 ", "9600位/秒", "无效的串口！"}, {"COM0", "9600位/秒", "无效的串口！"},
        {"COM17", "9600位/秒", "无效的串口！"}, {"", "9600位/秒", "无效的串口！"},     {"COM1", "4800位/秒", "无效的波特率设置！"},
        {"COM1", "9600", "无效的波特率设置！"},
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + "/" + c.baud);
        // Set again in each round, so that the false seen below comes from this round's refusal
        // and not from the one before.
        PortReady = kTrue;
        ui.clear();
        runDialog(portDialogOk(QString::fromUtf8(c.port), QString::fromUtf8(c.baud)));
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box));
        EXPECT_EQ(ui.boxes.front().title, "警告");
        EXPECT_EQ(ui.boxes.front().icon, MsgIcon::Warning);
        EXPECT_EQ(PortReady, kFalse);
        // The texts are checked before the old port is closed, so it is still open although
        // PortReady has been cleared.
        EXPECT_TRUE(main->MSComm1.PortOpen());
    }
    // No refused text got as far as sending anything to the reader.
    EXPECT_TRUE(sim->received().empty());
}

TEST_F(ComportsetTest, InvalidPortTextTakesTheFocus)
{
    runDialog([](QDialog& d) {
        auto& c = dynamic_cast<Comportset&>(d);
        // A widget reports focus only while its window is active, so the checks below would fail
        // without this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&c));
        // Focus starts on the other box, so finding it on PortCombo proves that the refusal moved
        // it. The second half works the other way round: the port is now valid and focus has to
        // move to BaudCombo.
        c.BaudCombo->setFocus();
        c.PortCombo->setCurrentText(QStringLiteral("COMX"));
        c.Command1->click();
        EXPECT_TRUE(c.PortCombo->hasFocus());
        c.PortCombo->setCurrentText(QStringLiteral("COM1"));
        c.BaudCombo->setCurrentText(QStringLiteral("fast"));
        c.Command1->click();
        EXPECT_TRUE(c.BaudCombo->hasFocus());
        return c.result();
    });
    // One box for each refused click; the dialog stayed open after the first.
    EXPECT_EQ(ui.boxes.size(), 2u);
}

TEST_F(ComportsetTest, Com16AndTyped115200AreAccepted)
{
    ports->attach(16, *sim);
    runDialog(portDialogOk(QStringLiteral("COM16"), QStringLiteral("115200位/秒")));
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(PortReady, kTrue);
    EXPECT_EQ(main->MSComm1.CommPortNumber(), 16);
    // The speed is followed by no parity, 8 data bits and 1 stop bit.
    EXPECT_EQ(main->MSComm1.Settings(), "115200n81");
    EXPECT_EQ(sim->lineSpeed(), 115200);
    EXPECT_EQ(main->model(), "ZAN-TOQ");
}

TEST_F(ComportsetTest, UnknownStatusCharacterStillSucceeds)
{
    sim->on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Z'); });
    Comportset d(*main);
    // IRUnitIfOk is called directly here, without the OK click that would open the port, so the
    // test opens it first.
    main->MSComm1.setPortOpen(true);
    EXPECT_EQ(d.IRUnitIfOk(), "");
    // This handler takes the place of the one answering 'Z', and the dialog run below also gets
    // 'K'.
    sim->on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'K'); });
    EXPECT_EQ(d.IRUnitIfOk(), "OK");

    runDialog(portDialogOk());
    EXPECT_EQ(PortReady, kTrue);
}

TEST_F(ComportsetTest, OpenFailuresShowTheirBoxAndLeaveThePortClosed)
{
    struct Case {
        const char* name;
        bool busy, denied;
        const char* port;
        QString box;
    };
    const Case cases[] = {
        {"absent", false, false, "COM7", QStringLiteral("无效的串口选择,请选取有效串口！")},
        {"in use", true, false, "COM1", QStringLiteral("该串口己被其它设备占用,请选择其它串口！")},
        {"denied", false, true, "COM1",
         QStringLiteral("没有权限打开串口设备 sim:COM1 (Permission denied)。\r\n请将当前用户加入 dialout 组，或请管理员开放该设备的读写权限。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new console in each round keeps the port state of the previous case out of this one.
        main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
        SimSerialDevice& dev = ports->attach(1, *sim);
        connect();  // a port in use from before: OK closes it first
        // The faults are set after connect(), which needs a port that opens. They then hit the
        // second opening, the one made by OK.
        dev.setBusy(c.busy);
        dev.setDenied(c.denied);
        ui.clear();
        runDialog(portDialogOk(QLatin1String(c.port)));
        EXPECT_EQ(ui.onlyBoxText(), c.box);
        EXPECT_EQ(ui.boxes.front().icon, MsgIcon::Warning);
        EXPECT_EQ(ui.boxes.front().title, "警告");
        EXPECT_EQ(PortReady, kFalse);
        // Unlike a refused text, a failed opening comes after the old port was closed, so no port
        // is left open.
        EXPECT_FALSE(main->MSComm1.PortOpen());
    }
}

TEST_F(ComportsetTest, StatusCheckFailuresCloseThePort)
{
    using F = ReaderSim::FaultKind;
    struct Case {
        const char* name;
        ReaderSim::Fault fault;
        int64_t waited;  // ms on the clock
        QString tail;    // how the monitor ends
    };
    // The waits tell the failures apart: a refusal or a bad checksum is known at once, while
    // missing bytes cost a timeout. In the short body the header announces 9 bytes, four more than
    // the usual 5. In the bad checksum case the bytes 02 to 03 combine by XOR to 4E, and the
    // reader sends the inverted value B1.
    const Case cases[] = {
        {"silence", {F::Silence}, 5000, "SD: 02 00 02 31 30 03 02 \r\n\r\n"},
        {"nak", {F::Nak}, 0, "RD: 15 \r\n\r\n"},
        {"no header", {F::NoReply}, 8000, "SD: 05\r\nRD: \r\n"},
        {"short body", {F::ShortBody, 4}, 5000, "RD: 02 00 09 \r\n"},
        {"bad bcc", {F::BadBcc}, 0, "RD: 02 00 05 31 30 4B 4A 4A 03 B1 \r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        // The fault is used up by the next command, here the status check that follows the
        // opening.
        sim->injectNext(c.fault);
        const int64_t start = clock.ticks();
        runDialog(portDialogOk());
        EXPECT_EQ(clock.ticks() - start, c.waited);
        EXPECT_EQ(ui.onlyBoxText(), commBoxText());
        EXPECT_EQ(ui.boxes.front().title, "警告！");
        EXPECT_EQ(PortReady, kFalse);
        EXPECT_FALSE(main->MSComm1.PortOpen());
        // Only the end is compared, because the monitor also holds the part of the exchange that
        // went well.
        EXPECT_TRUE(main->monitorText().endsWith(c.tail)) << main->monitorText().toStdString();
    }
}

TEST_F(ComportsetTest, NegativeStatusShowsOnlyTheReaderError)
{
    sim->injectNext({ReaderSim::FaultKind::Negative, 1});
    runDialog(portDialogOk());
    // The reader did answer, so its own error text appears and the general communication box does
    // not.
    EXPECT_EQ(ui.onlyBoxText(), "参数错误");
    EXPECT_FALSE(main->MSComm1.PortOpen());

    ui.clear();
    sim->injectNext({ReaderSim::FaultKind::Negative, 3});  // code 3 has no text at all
    runDialog(portDialogOk());
    // Without a text there is no box either; the closed port and the cleared PortReady are the
    // only signs of the failure.
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_EQ(PortReady, kFalse);
}

TEST_F(ComportsetTest, StatusCheckAppendsWhileKeepRecordIsTicked)
{
    connect();
    Comportset d(*main);
    main->appendMonitor(QStringLiteral("before\r\n"));
    main->monitorPage->CheckRecord->setChecked(true);
    EXPECT_EQ(d.IRUnitIfOk(), "OK");
    // With the box ticked the status check adds to the monitor. Once it is unticked, the next
    // check clears the old text first, so the monitor then begins with SD.
    EXPECT_TRUE(main->monitorText().startsWith("before\r\nSD: 02 00 02 31 30 03 02 \r\n"));
    main->monitorPage->CheckRecord->setChecked(false);
    EXPECT_EQ(d.IRUnitIfOk(), "OK");
    EXPECT_TRUE(main->monitorText().startsWith("SD: "));
}

TEST_F(ComportsetTest, LongStatusReplyBreaksItsLineAfterEvery25Bytes)
{
    connect();
    // Fifty data bytes after command, parameter and status give a length of 53, shown as 35 hex.
    sim->on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y', std::vector<uint8_t>(50, 0x41)); });
    Comportset d(*main);
    EXPECT_EQ(d.IRUnitIfOk(), "OK");
    // Header and body share the line: 6 bytes, then 19 of the 50 data bytes make 25.
    const QString a19 = QStringLiteral("41 ").repeated(19), a25 = QStringLiteral("41 ").repeated(25);
    // Of the 50 data bytes 19 and 25 fill two lines, so 6 remain for the last one, with ETX and
    // the checksum. The even number of 41s cancels out in the XOR, which leaves 02, 35, 31, 30, 59
    // and 03 to give 6C.
    EXPECT_TRUE(main->monitorText().endsWith(QStringLiteral("SD: 05\r\nRD: 02 00 35 31 30 59 ") + a19 + QStringLiteral("\r\n        ") +
                                             a25 + QStringLiteral("\r\n        41 41 41 41 41 41 03 6C \r\n\r\n")))
        << main->monitorText().toStdString();
}

TEST_F(ComportsetTest, ScanFindsReaderOnGivenPortAndSpeed)
{
    ports->detach(1);
    ports->attach(5, *sim);
    // The reader answers at one speed only, so finding the port is not enough: the scan must also
    // try the speeds on it.
    sim->setOnlySpeed(19200);
    ReaderSim& noise = addSim(true);
    ports->attach(2, noise);  // a port that opens but holds no reader
    ports->attach(3, noise).setBusy(true);

    runDialog(portDialogDo([&](Comportset& d) {
        d.onAutoLabelClicked();
        d.Command3->click();
        EXPECT_EQ(d.Label1->text(), "找到ZAN读卡器在 COM 5波特率为： 19200");
        EXPECT_EQ(d.PortCombo->currentText(), "COM5");
        EXPECT_EQ(d.BaudCombo->currentText(), "19200位/秒");
        EXPECT_TRUE(main->MSComm1.PortOpen());
        EXPECT_EQ(main->MSComm1.CommPortNumber(), 5);
        // The scan has found and opened the port, but it is not set for the console until OK is
        // pressed.
        EXPECT_EQ(PortReady, kFalse);
        // The status checks sent by the scan are kept off the monitor.
        EXPECT_TRUE(main->monitorText().isEmpty());
        d.Command1->click();
    }));
    EXPECT_EQ(PortReady, kTrue);
    EXPECT_EQ(main->model(), "ZAN-TOQ");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ComportsetTest, ScanWithoutReaderEndsClosedAndQuickly)
{
    ReaderSim& silent = addSim(true);
    ports->attach(1, silent);
    // COM9 exists but refuses to open, so it adds neither waiting time nor a box.
    ports->attach(9, silent).setDenied(true);
    const int64_t start = clock.ticks();
    runDialog(portDialogDo([&](Comportset& d) {
        d.Command3->click();
        EXPECT_EQ(d.Label1->text(), "没有找到读卡器");
        // With nothing found, both boxes keep the values they started with.
        EXPECT_EQ(d.PortCombo->currentText(), "COM1");
        EXPECT_EQ(d.BaudCombo->currentText(), "9600位/秒");
    }));
    // Only COM1 opens: four speeds of 250 ms each; absent ports fail at once.
    EXPECT_EQ(clock.ticks() - start, 1000);
    EXPECT_FALSE(main->MSComm1.PortOpen());
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ComportsetTest, CancelAfterScanLeavesNoPortReady)
{
    // A first successful OK sets PortReady, so the test can show that the later scan takes it
    // back.
    runDialog(portDialogOk());
    ASSERT_EQ(PortReady, kTrue);
    // The reader moves to COM4; COM1 stays, silent.
    sim->setPersistentFault(ReaderSim::Fault{ReaderSim::FaultKind::Silence});
    ReaderSim& moved = addSim();
    ports->attach(4, moved);

    runDialog(portDialogDo([](Comportset& d) {
        d.Command3->click();
        EXPECT_EQ(d.PortCombo->currentText(), "COM4");
        d.Command2->click();
    }));
    // The scan left COM4 open, but the console must not think its earlier port is still set.
    EXPECT_TRUE(main->MSComm1.PortOpen());
    EXPECT_EQ(main->MSComm1.CommPortNumber(), 4);
    EXPECT_EQ(PortReady, kFalse);
    ASSERT_EQ(moved.received().size(), 1u);  // the scan's status check only: no detection
    // Detection would have sent the reset command 0x30 as well.
    EXPECT_EQ(moved.received()[0].cmd, 0x31);
    ReaderReply reply;
    // COM4 is open and its reader could answer, yet the exchange is refused because PortReady is
    // false.
    EXPECT_EQ(main->exchange(ReaderFrame(0x30, 0x30), reply), kExchangeFailed);
    EXPECT_EQ(ui.boxes.back().text, "请先设置串口");
}

TEST_F(ComportsetTest, FoldAndUnfoldRecentre)
{
    Comportset d(*main);
    const QRect screen = d.screen()->geometry();
    // Checked after both changes, since a new height alone would move the dialog's middle away
    // from the screen's.
    auto centred = [&] {
        EXPECT_EQ(d.x(), screen.x() + (screen.width() - d.width()) / 2);
        EXPECT_EQ(d.y(), screen.y() + (screen.height() - d.height()) / 2);
    };
    d.onAutoLabelClicked();
    EXPECT_EQ(d.AutoLabel->text(), "'自动扫描'折叠<<--");
    EXPECT_EQ(d.height(), Comportset::kUnfoldedTwips / 15);
    EXPECT_EQ(d.AutoPanelExpanded, kTrue);
    // The dialog is never shown here, so isVisible would be false in any case; isHidden tells
    // whether the button or its panel was itself hidden.
    EXPECT_FALSE(d.Command3->isHidden() || d.Command3->parentWidget()->isHidden());
    centred();
    d.onAutoLabelClicked();
    // Folding does not bring back the design caption: that one has curly quotes, this one straight
    // ones.
    EXPECT_EQ(d.AutoLabel->text(), "'自动扫描'展开-->>");
    EXPECT_EQ(d.height(), Comportset::kFoldedTwips / 15);
    EXPECT_EQ(d.AutoPanelExpanded, kFalse);
    centred();
}
