// Both dispenser pages over the real termios path against a device that babbles and one that
// is unplugged mid-answer and plugged back: the port path is a symlink repointed to the new
// terminal, as a udev symlink follows a replugged adapter.
#include "dispenser/console/ComPortSetGWO.h"
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/Fakamain.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "sim/dispenser/GwoSim.h"
#include "sim/dispenser/HuvSim.h"
#include "support/PortPath.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace {

const char* const kPortBox = "请先设置串口！";

// A console whose COM number is a symlink in a temporary folder, named through the environment.
struct PtyConsole {
    explicit PtyConsole(int commPort)
        : name(QStringLiteral("COM%1").arg(commPort)), link(dir.filePath(QStringLiteral("ttyUSB%1").arg(commPort)))
    {
        PortReady = kFalse;
        ui.folder = dir.path();
        qputenv(name.toLatin1().constData(), link.toLocal8Bit());
        main = std::make_unique<Fakamain>(ui, SystemClock::instance(), posixDeviceFactory());
        main->endProgram = [] {};
    }
    ~PtyConsole()
    {
        main.reset();
        qunsetenv(name.toLatin1().constData());
        PortReady = kFalse;
    }
    // "串口设置" with this COM number and OK; true when the dialog closed on success.
    template <class Dialog>
    bool setPort(QPushButton* button)
    {
        int result = -1;
        const QString port = name;
        ui.dialogSteps.push_back([&result, port](QDialog& d) {
            auto& dlg = static_cast<Dialog&>(d);
            dlg.PortCombo->setCurrentText(port);
            dlg.Command1->click();
            result = dlg.isVisible() ? -1 : dlg.result();
            return result;
        });
        button->click();
        return result == QDialog::Accepted;
    }
    int64_t now() const { return SystemClock::instance().ticks(); }

    QTemporaryDir dir;
    QString name;
    QString link;
    RecordingUi ui;
    std::unique_ptr<Fakamain> main;
};

}  // namespace

TEST(DispenserHostilePty, HuvBabbleThenUnplugAndReplug)
{
    PtyConsole c(2);
    HuvSim sim;
    sim.operationMs = 0;  // an issue is done by the next status query
    auto server = std::make_unique<PtyServer>(sim);
    ASSERT_TRUE(repoint(c.link, server->path()));
    HuvPage& page = *c.main->huvPage;
    ASSERT_TRUE(c.setPort<DispenserPortDialog>(page.ComSetHUV));
    ASSERT_TRUE(c.ui.boxes.empty()) << c.ui.onlyBoxText().toStdString();

    server->onServer([&] { sim.persistent = HuvSim::Fault::Babble; });
    const std::function<void()> huvSteps[] = {[&] { page.AP_Status_timeHUV(); }, [&] { page.onAPHUVClicked(); },
                                               [&] { page.onFakaHUVClicked(); }, [&] { page.onRSHUVClicked(); }};
    for (const auto& step : huvSteps) {
        const int64_t t0 = c.now();
        step();
        EXPECT_LE(c.now() - t0, 11000);
        EXPECT_TRUE(c.ui.boxes.empty()) << c.ui.onlyBoxText().toStdString();
        EXPECT_LE(page.MSCommHUV.InBufferCount(), 65536);
    }
    EXPECT_EQ(page.LabelHUV[5]->text(), QStringLiteral("0"));

    server->onServer([&] { sim.persistent.reset(); });
    page.MSCommHUV.WaitForInput(1 << 20, 100);  // the last noise in flight; the exchange discards it
    page.onFakaHUVClicked();
    EXPECT_EQ(page.LabelHUV[5]->text(), QStringLiteral("1"));
    page.AP_Status_timeHUV();
    EXPECT_EQ(page.LabelHUV[6]->text(), QStringLiteral("1"));

    // Unplugged in the middle of the status reply: the link's box, the poll stopped.
    server->onServer([&] { sim.injectNext(HuvSim::Fault::VanishMidReply); });
    const int64_t t0 = c.now();
    page.onAPHUVClicked();
    EXPECT_LT(c.now() - t0, 4000) << "ended by the hang-up, not a time-out";
    EXPECT_EQ(c.ui.onlyBoxText(), QString::fromUtf8(kPortBox));
    EXPECT_FALSE(page.TimerHUV->isActive());
    server.reset();

    HuvSim back;
    back.operationMs = 0;
    server = std::make_unique<PtyServer>(back);
    ASSERT_TRUE(repoint(c.link, server->path()));
    c.ui.clear();
    EXPECT_TRUE(c.setPort<DispenserPortDialog>(page.ComSetHUV));
    EXPECT_TRUE(c.ui.boxes.empty()) << c.ui.onlyBoxText().toStdString();
    EXPECT_TRUE(page.TimerHUV->isActive());
    page.onFakaHUVClicked();
    EXPECT_EQ(page.LabelHUV[5]->text(), QStringLiteral("2"));
    page.AP_Status_timeHUV();
    EXPECT_EQ(page.LabelHUV[6]->text(), QStringLiteral("2"));
    page.onCloseComHUVClicked();
    server.reset();  // before the simulator it serves
}

TEST(DispenserHostilePty, GwoBabbleThenUnplugAndReplug)
{
    PtyConsole c(3);
    GwoSim sim;
    sim.issueMs = 0;  // the card is out at once: no real time passes waiting for it
    sim.showMs = 60000;
    auto server = std::make_unique<PtyServer>(sim);
    ASSERT_TRUE(repoint(c.link, server->path()));
    GwoPage& page = *c.main->gwoPage;
    ASSERT_TRUE(c.setPort<ComPortSetGWO>(page.ComSetGWO));
    page.onTimerGWOTick();
    page.onTimerGWOTick();
    ASSERT_TRUE(page.FakaGWO->isEnabled());

    server->onServer([&] { sim.setPersistentFault(GwoSim::Fault::Babble); });
    const std::function<void()> gwoSteps[] = {[&] { page.onTimerGWOTick(); }, [&] { page.onAPGWOClicked(); },
                                               [&] { page.onFakaGWOClicked(); }};
    for (const auto& step : gwoSteps) {
        const int64_t t0 = c.now();
        step();
        EXPECT_LE(c.now() - t0, 2500);
        EXPECT_TRUE(c.ui.boxes.empty()) << c.ui.onlyBoxText().toStdString();
        EXPECT_LE(page.MSCommGWO.InBufferCount(), 65536);
    }

    server->onServer([&] { sim.clearFaults(); });
    page.MSCommGWO.WaitForInput(1 << 20, 100);
    // The link counts what is left in the input first, so the leftovers of the noise may cost
    // the next command; the one after it is answered.
    page.onTimerGWOTick();
    page.onFakaGWOClicked();
    page.onTimerGWOTick();
    const int commands = page.counters[0]->text().toInt();
    page.onFakaGWOClicked();
    EXPECT_EQ(page.counters[0]->text().toInt(), commands + 1);
    page.onTimerGWOTick();
    EXPECT_GE(page.counters[1]->text().toInt(), 1);
    EXPECT_TRUE(c.ui.boxes.empty()) << c.ui.onlyBoxText().toStdString();

    // Unplugged in the middle of the status reply: the link's box, the poll stopped.
    server->onServer([&] { sim.injectNext(GwoSim::Fault::VanishMidAnswer); });
    const int64_t t0 = c.now();
    page.onAPGWOClicked();
    EXPECT_LT(c.now() - t0, 1500) << "ended by the hang-up, not a time-out";
    EXPECT_EQ(c.ui.onlyBoxText(), QString::fromUtf8(kPortBox));
    EXPECT_FALSE(page.TimerGWO->isActive());
    server.reset();

    GwoSim back;
    back.issueMs = 0;
    back.showMs = 60000;
    server = std::make_unique<PtyServer>(back);
    ASSERT_TRUE(repoint(c.link, server->path()));
    c.ui.clear();
    EXPECT_TRUE(c.setPort<ComPortSetGWO>(page.ComSetGWO));
    EXPECT_TRUE(c.ui.boxes.empty()) << c.ui.onlyBoxText().toStdString();
    EXPECT_TRUE(page.TimerGWO->isActive());
    page.onTimerGWOTick();
    page.onFakaGWOClicked();
    page.onTimerGWOTick();
    page.CloseComGWOButton->click();
    server.reset();
    EXPECT_EQ(back.issued(), 1);
    EXPECT_TRUE(c.ui.boxes.empty());
}
