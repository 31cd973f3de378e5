/*
 * Drives the outlet-mode buttons, SIHUV for the query and INHUV for the setting, against the
 * simulated dispenser. Each test opens the port with setPort, and where a dialog needs an answer
 * its step is queued in ui.dialogSteps before the click that opens it. The setting begins with the
 * same SI query as the status button and goes on to its dialog only after a valid reply, so a
 * failed query ends without a dialog and without an IN command.
 */
#include "dispenser/console/HuvDoorForms.h"
#include "dispenser/console/HuvFixture.h"

#include <QLabel>
#include <QRadioButton>
#include <optional>

using HuvOutletTest = HuvFixture;

TEST_F(HuvOutletTest, StatusShowsTheModeInItsDialog)
{
    setPort();
    run(1000);
    const std::pair<char, const char*> cases[] = {{'1', "允许进卡并回收"}, {'0', "禁卡进卡"}, {'2', "允许进卡并将卡移动到扩展位"}, {'7', ""}};
    for (const auto& [mode, text] : cases) {
        sim.outletMode = mode;
        QString shown = QStringLiteral("<none>");
        ui.dialogSteps.push_back([&shown](QDialog& d) {
            shown = d.findChild<QLabel*>(QStringLiteral("Label1"))->text();
            return QDialog::Accepted;
        });
        main->clearMonitor();
        page->SIHUV->click();
        EXPECT_EQ(shown, QString::fromUtf8(text)) << mode;
        // The last byte of the simulator's own frame is the expected check byte: mode '1' goes out
        // as 02 53 49 31 03 followed by 2A, the XOR of those five bytes.
        const std::vector<uint8_t> reply = HuvSim::replyFrame(QByteArray("SI") + mode);
        EXPECT_TRUE(main->monitorText().endsWith(
            QStringLiteral("RD: 02 53 49 %1 03 %2 \r\n").arg(uint8_t(mode), 2, 16).arg(reply.back(), 2, 16, QLatin1Char('0')).toUpper()))
            << main->monitorText().toStdString();
        EXPECT_TRUE(page->CommIdleHUV);
        EXPECT_TRUE(page->TimerHUV->isActive());
    }
}

TEST_F(HuvOutletTest, SettingOpensOnTheCurrentModeAndSendsTheChoice)
{
    setPort();
    sim.outletMode = '2';
    bool thirdSelected = false;
    ui.dialogSteps.push_back([&thirdSelected](QDialog& d) {
        auto& f = static_cast<ZANHUVDoorSetForm&>(d);
        // Mode '2' must preselect the third option; choosing the first then has to send IN0, so
        // the options run one ahead of the mode digits.
        thirdSelected = f.Option3->isChecked();
        f.Option1->setChecked(true);
        f.Command1->click();
        return QDialog::Accepted;
    });
    ui.clear();
    page->INHUV->click();
    EXPECT_TRUE(thirdSelected);
    EXPECT_EQ(sim.received().back(), QByteArray("IN0"));
    EXPECT_EQ(sim.outletMode, '0');
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("出卡口设置成功"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("出卡口设置"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Information);

    // Refused with NAK: the failure box.
    ui.dialogSteps.push_back([](QDialog& d) {
        static_cast<ZANHUVDoorSetForm&>(d).Command1->click();
        return QDialog::Accepted;
    });
    ui.clear();
    sim.refuse = "IN";
    page->INHUV->click();
    EXPECT_EQ(ui.onlyBoxText(), QStringLiteral("出卡口设置失败"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("出卡口设置"));
}

TEST_F(HuvOutletTest, CancelOrNoReplySendsNothing)
{
    setPort();
    // One second stays short of the poll's first tick at 1500 ms, so the status list is still
    // empty when the cases begin.
    run(1000);
    struct Case {
        const char* name;
        std::optional<HuvSim::Fault> fault;
        bool dialogShown;
    };
    // No dialog step is queued, so the first case's dialog ends without a choice. A full SI reply
    // is six bytes, which is why one extra byte is refused just like a short reply.
    const Case cases[] = {
        {"cancelled", std::nullopt, true},
        {"no ack", HuvSim::Fault::Silence, false},
        {"no reply", HuvSim::Fault::NoReply, false},
        {"short reply", HuvSim::Fault::ShortReply, false},
        {"seventh byte", HuvSim::Fault::Trailing, false},
    };
    for (const auto& c : cases) {
        if (c.fault) sim.injectNext(*c.fault);
        ui.clear();
        sim.clearReceived();
        page->INHUV->click();
        EXPECT_EQ(ui.dialogsRun.size(), c.dialogShown ? 1u : 0u) << c.name;
        EXPECT_TRUE(ui.boxes.empty()) << c.name;
        EXPECT_EQ(sim.received(), (std::vector<QByteArray>{"SI"})) << c.name;
        EXPECT_TRUE(page->CommIdleHUV) << c.name;
        EXPECT_TRUE(page->TimerHUV->isActive()) << c.name;
        EXPECT_EQ(listed(), QStringList{}) << c.name;
    }
}
