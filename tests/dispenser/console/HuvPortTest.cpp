/*
 * Checks the way from the port dialog to a working page: five combo texts become a settings
 * string, the port is opened, an AP query probes for a dispenser, and a reset follows on success.
 * Some tests build ComPortSetHUV themselves to look at the dialog alone; the others click
 * ComSetHUV and act through queued dialog steps, which run in order, one for each dialog shown.
 * Failure at any stage must leave the port closed and the page's buttons disabled. PortReady and
 * the page's MSCommHUV carry the outcome.
 */
#include "dispenser/console/ComPortSetHUV.h"
#include "dispenser/console/HuvFixture.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <functional>

using HuvPortTest = HuvFixture;

namespace {
// Object names, looked up with find. AutostopHUV is left out on purpose, since it must stay
// disabled until a run starts.
const char* const kEnabledOnSuccess[] = {"FakaHUV", "ShoukaHUV", "FCHUV", "AutofakaHUV", "RSHUV", "CSHUV",
                                         "APHUV",   "RFHUV",     "INHUV", "SIHUV"};
}

TEST_F(HuvPortTest, SettingsTextsAndTheirValidation)
{
    ComPortSetHUV dlg(*main, *page, main.get());
    struct Case {
        const char *port, *baud, *parity, *data, *stop;
        const char* settings;  // or the box's text
        int bad;
    };
    // The settings string joins the baud digits, a parity letter, the data bits and the stop bits,
    // so 38400, odd, 7 and 2 give "38400o72". The last column is -1 for a valid set, otherwise the
    // index of the offending combo counted from the port at 0. COM15 and COM16 sit on either side
    // of the accepted range.
    const Case cases[] = {
        {"COM1", "9600位/秒", "无校验", "8位", "1位", "9600n81", -1},
        {"COM15", "38400位/秒", "奇校验", "7位", "2位", "38400o72", -1},
        {"COM3", "1200位/秒", "偶校验", "8位", "1位", "1200e81", -1},
        {"COM16", "9600位/秒", "无校验", "8位", "1位", "无效的串口!", 0},
        {"COM1", "9600", "无校验", "8位", "1位", "无效的波特率设置！", 1},
        {"COM1", "9600位/秒", "none", "8位", "1位", "无效的校验位设置！", 2},
        {"COM1", "9600位/秒", "无校验", "6位", "1位", "无效的数据位设置！", 3},
        {"COM1", "9600位/秒", "无校验", "8位", "1.5位", "无效的停止位设置！", 4},
    };
    for (const auto& c : cases) {
        dlg.PortCombo->setCurrentText(QString::fromUtf8(c.port));
        dlg.BaudCombo->setCurrentText(QString::fromUtf8(c.baud));
        dlg.ParityCombo->setCurrentText(QString::fromUtf8(c.parity));
        dlg.DatabitCombo->setCurrentText(QString::fromUtf8(c.data));
        dlg.StopbitCombo->setCurrentText(QString::fromUtf8(c.stop));
        // Starts at -2, which no case expects, so a call that leaves it unset fails the
        // comparison.
        int port = 0, bad = -2;
        const QString s = dlg.settingsText(port, bad);
        EXPECT_EQ(bad, c.bad) << c.settings;
        if (c.bad < 0) {
            EXPECT_EQ(s, QString::fromUtf8(c.settings));
            continue;
        }
        ui.clear();
        dlg.onCommand1Clicked();
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.settings));
        EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告"));
        // The button has to be usable again after the box, or the operator could not correct the
        // text and retry.
        EXPECT_TRUE(dlg.Command1->isEnabled());
        EXPECT_FALSE(page->MSCommHUV.PortOpen());
        EXPECT_TRUE(sim.received().empty());
    }
}

TEST_F(HuvPortTest, TypedTextsAreJudgedAsTyped)
{
    // Typed as the operator types: a text that only begins like a row, or differs from one in
    // case, is not that row.
    struct Case {
        const char* list;
        const char* typed;
        bool enter;
        const char* box;
    };
    const Case cases[] = {
        {"PortCombo", "com2", true, "无效的串口!"},
        {"BaudCombo", "9600", false, "无效的波特率设置！"},
        {"ParityCombo", "无", true, "无效的校验位设置！"},
    };
    ASSERT_TRUE(showForTyping(main.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        ui.clear();
        QString text;
        // The two start values differ, so the row comparison below cannot pass if the dialog step
        // never ran.
        int rows = -1, rowsBefore = -2;
        // The typing result is carried out of the lambda because ASSERT macros return void and
        // cannot be used in a step that returns a dialog code.
        testing::AssertionResult typed = testing::AssertionSuccess();
        ui.dialogSteps.push_back([&](QDialog& d) {
            auto* list = d.findChild<QComboBox*>(QLatin1String(c.list));
            auto& dlg = static_cast<DispenserPortDialog&>(d);  // it keeps the last case's texts
            // Valid texts go into all three lists first, so only the text typed next can be at
            // fault.
            dlg.PortCombo->setCurrentText(QStringLiteral("COM2"));
            dlg.BaudCombo->setCurrentText(QStringLiteral("9600位/秒"));
            dlg.ParityCombo->setCurrentText(QStringLiteral("无校验"));
            rowsBefore = list->count();
            typed = typeInto(list, QString::fromUtf8(c.typed), c.enter);
            if (!typed) return QDialog::Rejected;
            text = list->currentText();
            rows = list->count();
            dlg.Command1->click();
            return QDialog::Rejected;
        });
        page->ComSetHUV->click();
        ASSERT_TRUE(typed);
        EXPECT_EQ(text.toStdString(), c.typed);
        // An editable QComboBox can add the typed text as a new row on Enter; an unchanged count
        // shows that it did not, so a wrong text never becomes a choice.
        EXPECT_EQ(rows, rowsBefore);
        EXPECT_EQ(ui.onlyBoxText().toStdString(), c.box);
        EXPECT_FALSE(page->MSCommHUV.PortOpen());
        EXPECT_TRUE(sim.received().empty());
    }
}

TEST_F(HuvPortTest, SuccessProbesEnablesThePageAndResetsQuietly)
{
    setPort();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(PortReady, kTrue);
    EXPECT_TRUE(page->MSCommHUV.PortOpen());
    EXPECT_EQ(page->MSCommHUV.Settings(), QStringLiteral("9600n81"));
    for (const char* n : kEnabledOnSuccess) EXPECT_TRUE(find<QWidget>(QLatin1String(n))->isEnabled()) << n;
    EXPECT_FALSE(page->AutostopHUV->isEnabled());
    // The probe, then the quiet reset; the poll's first tick comes after 1500 ms.
    EXPECT_EQ(sent(), (QStringList{"AP", "RS"}));
    EXPECT_TRUE(page->TimerHUV->isActive());
    EXPECT_EQ(page->TimerHUV->interval(), 1500);
    EXPECT_EQ(listed(), (QStringList{}));  // the reset emptied the list the probe filled
}

TEST_F(HuvPortTest, ProbeLeavesFourLinesOnTheMonitor)
{
    ComPortSetHUV dlg(*main, *page, main.get());
    dlg.PortCombo->setCurrentText(QStringLiteral("COM2"));
    dlg.onCommand1Clicked();
    const QStringList lines = main->monitorText().split(QStringLiteral("\r\n"));
    // The text ends with a line break, so the split yields an empty fifth element after the four
    // lines.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("SD: 02 41 50 03 10 "));
    EXPECT_EQ(lines[1], QStringLiteral("RD: 06"));
    EXPECT_EQ(lines[2], QStringLiteral("SD: 05"));
    // The nine-byte AP reply: 02, the letters SF, four status characters, 03 and the XOR of all
    // bytes before the last, here 14.
    EXPECT_EQ(lines[3], QStringLiteral("RD: 02 53 46 30 30 30 30 03 14"));
    // Clicking the dialog's own button sends no reset, so the list still holds what the probe
    // decoded.
    EXPECT_EQ(listed(), (QStringList{"卡箱足卡", "等待发卡"}));
}

TEST_F(HuvPortTest, FailuresLeaveThePortClosedAndTheDialogOpen)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* port;
        const char* box;
    };
    const Case cases[] = {
        {"no such port", [] {}, "COM9", "无效的串口选择,请选取有效串口！"},
        {"in use", [this] { device->setBusy(true); }, "COM2", "该串口己被其它设备占用,请选择其它串口！"},
        {"silent", [this] { sim.injectNext(HuvSim::Fault::Silence); }, "COM2",
         "未检测到发卡器！\r\n1.串口选择错。\r\n2.发卡机没上电。\r\n3.通信线未接好。"},
        {"tenth byte", [this] { sim.injectNext(HuvSim::Fault::Trailing); }, "COM2",
         "未检测到发卡器！\r\n1.串口选择错。\r\n2.发卡机没上电。\r\n3.通信线未接好。"},
        {"short reply", [this] { sim.injectNext(HuvSim::Fault::ShortReply); }, "COM2",
         "未检测到发卡器！\r\n1.串口选择错。\r\n2.发卡机没上电。\r\n3.通信线未接好。"},
    };
    for (const auto& c : cases) {
        ComPortSetHUV dlg(*main, *page, main.get());
        // The poll is started by hand so that its being stopped after the failure is a real
        // change.
        page->TimerHUV->start();
        c.arrange();
        ui.clear();
        dlg.PortCombo->setCurrentText(QString::fromLatin1(c.port));
        const int64_t t0 = clock.ticks();
        dlg.onCommand1Clicked();
        // Undone after each case, because only the second one sets it and the later cases need the
        // port free.
        device->setBusy(false);
        EXPECT_EQ(ui.onlyBoxText(), QString::fromUtf8(c.box)) << c.name;
        EXPECT_FALSE(page->MSCommHUV.PortOpen()) << c.name;
        EXPECT_FALSE(page->TimerHUV->isActive()) << c.name;
        EXPECT_TRUE(dlg.Command1->isEnabled()) << c.name;
        EXPECT_FALSE(page->FakaHUV->isEnabled()) << c.name;
        EXPECT_EQ(PortReady, kFalse) << c.name;
        // The probe wants exactly nine bytes, so with a tenth in the input it keeps waiting until
        // its time is up, at least three seconds. The page's own APHUV button, by contrast,
        // decodes a reply with a tenth byte.
        if (QLatin1String(c.name) == QLatin1String("tenth byte")) {
            EXPECT_GE(clock.ticks() - t0, 3000);
        }
    }
}

TEST_F(HuvPortTest, CancelKeepsTheTextsAndSuccessStartsAfresh)
{
    ui.dialogSteps.push_back([](QDialog& d) {
        auto& dlg = static_cast<DispenserPortDialog&>(d);
        dlg.BaudCombo->setCurrentText(QStringLiteral("19200位/秒"));
        dlg.Command2->click();
        // The step's return code does not decide the outcome: the second step also returns
        // Rejected after Command1, and the port is open all the same.
        return QDialog::Rejected;
    });
    QString seen;
    ui.dialogSteps.push_back([&seen](QDialog& d) {
        auto& dlg = static_cast<DispenserPortDialog&>(d);
        seen = dlg.BaudCombo->currentText();
        dlg.BaudCombo->setCurrentText(QStringLiteral("9600位/秒"));
        dlg.PortCombo->setCurrentText(QStringLiteral("COM2"));
        dlg.Command1->click();
        return QDialog::Rejected;
    });
    page->ComSetHUV->click();
    EXPECT_FALSE(page->MSCommHUV.PortOpen());
    page->ComSetHUV->click();
    EXPECT_EQ(seen, QStringLiteral("19200位/秒"));
    EXPECT_TRUE(page->MSCommHUV.PortOpen());
    ui.dialogSteps.push_back([&seen](QDialog& d) {
        seen = static_cast<DispenserPortDialog&>(d).PortCombo->currentText();
        return QDialog::Rejected;
    });
    page->ComSetHUV->click();
    // COM1 is the text of a fresh dialog. After a cancel the changed baud came back, but a
    // successful open drops the old texts, COM2 included.
    EXPECT_EQ(seen, QStringLiteral("COM1"));
}

TEST_F(HuvPortTest, ReopeningTheOpenPortAppliesNewSettings)
{
    setPort();
    ui.dialogSteps.push_back([](QDialog& d) {
        auto& dlg = static_cast<DispenserPortDialog&>(d);
        dlg.PortCombo->setCurrentText(QStringLiteral("COM2"));
        dlg.BaudCombo->setCurrentText(QStringLiteral("38400位/秒"));
        dlg.Command1->click();
        return QDialog::Rejected;
    });
    page->ComSetHUV->click();
    EXPECT_TRUE(page->MSCommHUV.PortOpen());
    // The page itself already holds COM2, and that must not count as the port being in use; the
    // device has to end up with the new speed instead of the earlier 9600.
    EXPECT_EQ(device->settings().baud, 38400);
}
