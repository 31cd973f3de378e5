/*
 * Clicks through the main window while a simulated reader answers over a pseudo-terminal, so the
 * frames travel through the real serial device class. The steps build on one another: the port
 * dialog opens the port, the card is found and its sector key verified, and only then are blocks
 * written, read and used as values. The type A/B page follows on the same open port. PortReady is
 * a global that outlives the window, so the test lowers it before and after the round.
 */
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/RFVELUEOP.h"
#include "reader/contactless/TypeABPage.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A newcomer's round of the contactless pages through the real termios path, against the
// simulator behind a pseudo-terminal served on its own thread, as zan-devsim serves it.
TEST(ContactlessOverPty, MifareAndTypeABRound)
{
    auto reader = makeReaderSim(QStringLiteral("TOQ"));
    PtyServer server(*reader);

    PortReady = kFalse;
    RecordingUi ui;
    QTemporaryDir folder;
    ui.folder = folder.path();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    const QString path = server.path();
    {
        // Only port 1 leads to the pseudo-terminal; another number yields no device. The path is
        // captured by value, so the factory does not depend on the local variable.
        ReaderMain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 1 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        // Queued before the click, because the port dialog runs inside it.
        ui.dialogSteps.push_back(portDialogOk());
        main.onIROpencomClicked();
        ASSERT_EQ(PortReady, kTrue);

        MifarePage& m = *main.mifarePage;
        auto press = [&](QPushButton* b) {
            ui.clear();
            b->click();
            return ui.onlyBoxText();
        };
        EXPECT_EQ(press(m.CmdRfind), QStringLiteral("寻射频卡成功"));
        EXPECT_EQ(press(m.CmdRsn), QStringLiteral("读卡系列号成功"));
        EXPECT_EQ(m.RFmessage->text(), QStringLiteral("9C3A51E7"));
        m.Option1[6]->click();
        m.lockNumberCmd[1]->click();
        m.RFPasswordList->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is emitted by hand.
        emit m.RFPasswordList->activated(0);
        EXPECT_EQ(press(m.CmdRpassword), QStringLiteral("校验密码成功"));
        for (int i = 0; i < 16; ++i) m.RFTextLIST[size_t(i)]->setText(QStringLiteral("%1").arg(0xA0 + i, 2, 16).toUpper());
        EXPECT_EQ(press(m.CmdRwrite), QStringLiteral("写块数据成功"));
        // With the cells emptied, the AF in cell 15 (0xA0 + 15) must come from the read.
        for (HexByteCell* c : m.RFTextLIST) c->clear();
        EXPECT_EQ(press(m.CmdRread), QStringLiteral("读数据成功"));
        EXPECT_EQ(m.RFTextLIST[15]->text(), QStringLiteral("AF"));

        m.lockNumberCmd[2]->click();
        // Runs while the click on CmdRVelue has its dialog open: 500 is stored, 25 added and 100
        // taken off, so the read shows 425.
        ui.dialogSteps.push_back([&](QDialog& d) {
            auto& v = static_cast<RFVELUEOP&>(d);
            v.Text2->setText(QStringLiteral("500"));
            v.Command3->click();
            v.Text3->setText(QStringLiteral("25"));
            v.Command5->click();
            v.Text4->setText(QStringLiteral("100"));
            v.Command7->click();
            v.Command1->click();
            EXPECT_EQ(v.Text1->text(), QStringLiteral("425"));
            v.Command2->click();
            return int(QDialog::Rejected);
        });
        ui.clear();
        m.CmdRVelue->click();
        std::vector<QString> texts;
        for (const auto& b : ui.boxes) texts.push_back(b.text);
        EXPECT_EQ(texts, (std::vector<QString>{"初始化块数据成功", "充值成功", "减值成功", "读数据成功"}));

        TypeABPage& ab = *main.typeABPage;
        EXPECT_EQ(press(ab.select_Card), QStringLiteral("执行成功"));
        EXPECT_EQ(press(ab.CPUTypeASNCmd), QStringLiteral("获取系统列号成功"));
        EXPECT_EQ(press(ab.SendCmd), QStringLiteral("成功"));
        EXPECT_EQ(ab.BackText->text(), QStringLiteral("9000"));
        EXPECT_EQ(press(ab.Deselect_Card), QStringLiteral("执行成功"));
        main.onIRCLOSECOMClicked();
    }
    // The inner scope has already destroyed the window and its serial device, so nothing is using
    // the server when it stops.
    PortReady = kFalse;
    server.stop();
}
