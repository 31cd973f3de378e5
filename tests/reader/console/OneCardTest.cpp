// The simulated reader holds one card, and every answer about it agrees: status, sensors and
// card type, before and after the console moves or ejects it.
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "platform/TwoRowTabs.h"
#include "reader/commands/SensorStateDialog.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "reader/contact/ContactCardPage.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// What the console shows of the card: the status box, the sensor window's values and the
// card-type box (asked last: a ZAN-TOQ moves the card to its IC position first).
struct Seen {
    QString status, sensors, cardType;
    bool operator==(const Seen& o) const { return status == o.status && sensors == o.sensors && cardType == o.cardType; }
};
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "{" << s.status.toStdString() << " | " << s.sensors.toStdString() << " | " << s.cardType.toStdString() << "}";
}

// Presses the three buttons as the operator does.
Seen look(ReaderMain& main, RecordingUi& ui)
{
    Seen seen;
    ui.clear();
    main.IRStatus->click();
    seen.status = ui.onlyBoxText();
    ui.clear();
    ui.dialogSteps.push_back([&seen](QDialog& d) {
        QStringList values;
        for (const QLabel* l : dynamic_cast<SensorStateDialog&>(d).valueLabels) values << l->text();
        seen.sensors = values.join(QLatin1Char(' '));
        return int(QDialog::Rejected);
    });
    main.SensorState->click();
    ui.dialogSteps.clear();  // a model without a sensor window leaves its step unused
    ui.clear();
    main.IRCARDTYPE->click();
    seen.cardType = ui.onlyBoxText();
    return seen;
}

// A dialog step: tick an option by name and press "确定" (a ZAN-TOQ's move dialog stays open).
RecordingUi::DialogStep choose(const QString& option)
{
    return [option](QDialog& d) {
        d.findChild<QRadioButton*>(option)->click();
        d.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        return int(QDialog::Rejected);
    };
}

const QString kNoCardToq = QStringLiteral("Off Off Off Off Off Off 闸门已关闭 没有卡插入闸门");
// A ZAN-TOQ as it starts: a contact memory card at the IC position.
const Seen kToqAtStart{QStringLiteral("卡机IC卡操作位置有卡\r\n允许开关方式进卡\r\n卡机允许后端进卡"),
                       QStringLiteral("Off Off On On Off Off 闸门已关闭 没有卡插入闸门"), QStringLiteral("SLE4442")};

class OneCardTest : public ReaderFixture {
protected:
    void useModel(const QString& model)
    {
        installCommonCommandsSim(*sim, model);
        installMoveCommandsSim(*sim, model);
        if (main->MSComm1.PortOpen()) main->TypeLabel->setText(QStringLiteral("ZAN-") + model);
        else connect(QStringLiteral("ZAN-") + model);
    }
    Seen look() { return ::look(*main, ui); }
    // Presses the move button, with a step for its dialog; the box of the move.
    QString move(const QString& option = QString())
    {
        ui.clear();
        if (!option.isEmpty()) ui.dialogSteps.push_back(choose(option));
        main->IRPOP->click();
        return ui.onlyBoxText();
    }
};

TEST_F(OneCardTest, ToqCardFollowsItsMoves)
{
    useModel(QStringLiteral("TOQ"));
    EXPECT_EQ(look(), kToqAtStart);
    // The detection took the newcomer to the card's own page.
    EXPECT_EQ(main->SSTab1->currentIndex(), 3);
    EXPECT_EQ(main->contactPage->SSTab2->currentIndex(), 3);

    const struct {
        const char* option;
        const char* moveBox;
        Seen seen;
    } steps[] = {
        // To the contactless position; the detection brings the card back to the contacts.
        {"Option3", "卡走位成功",
         {QStringLiteral("卡机内有卡\r\n允许开关方式进卡\r\n卡机允许后端进卡"),
          QStringLiteral("Off On On Off Off Off 闸门已关闭 没有卡插入闸门"), QStringLiteral("SLE4442")}},
        {"Option2", "卡走位成功",
         {QStringLiteral("卡机前端持卡位置有卡\r\n允许开关方式进卡\r\n卡机允许后端进卡"),
          QStringLiteral("On On Off Off Off Off 闸门已打开 有卡插入闸门"), QStringLiteral("SLE4442")}},
        // Out of the rollers' reach: nothing can move the card, so nothing can detect it.
        {"Option1", "卡走位成功",
         {QStringLiteral("卡机前端,不持卡位置有卡\r\n允许开关方式进卡\r\n卡机允许后端进卡"),
          QStringLiteral("On Off Off Off Off Off 闸门已打开 有卡插入闸门"), QStringLiteral("卡不在允许操作的位置上")}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.option);
        EXPECT_EQ(move(QLatin1String(s.option)), QString::fromUtf8(s.moveBox));
        EXPECT_EQ(look(), s.seen);
    }
}

TEST_F(OneCardTest, ContactlessCardIsNamedAndItsPageChosen)
{
    useModel(QStringLiteral("TOQ"));
    cardPath(*sim).kind = "01";
    EXPECT_EQ(look().cardType, QStringLiteral("RF S70"));
    EXPECT_EQ(main->SSTab1->currentIndex(), 1);
}

TEST_F(OneCardTest, ToqCardEjectedAtTheRearIsGoneForEveryAnswer)
{
    useModel(QStringLiteral("TOQ"));
    EXPECT_EQ(move(QStringLiteral("Option7")), QStringLiteral("卡走位成功"));
    const Seen gone{QStringLiteral("读卡器中无卡\r\n允许开关方式进卡\r\n卡机允许后端进卡"), kNoCardToq,
                    QStringLiteral("读卡器中无卡")};
    EXPECT_EQ(look(), gone);
    EXPECT_EQ(move(QStringLiteral("Option4")), QStringLiteral("读卡器中无卡"));
}

TEST_F(OneCardTest, ToqResetThatEjectsToTheFrontLeavesTheCardThere)
{
    useModel(QStringLiteral("TOQ"));
    ui.dialogSteps.push_back(choose(QStringLiteral("Option2")));  // "前弹卡，上传卡机版本信息"
    main->IRRESET->click();
    ASSERT_EQ(framesSent().back(), ReaderFrame(0x30, 0x31));
    EXPECT_EQ(look().status, QStringLiteral("卡机前端,不持卡位置有卡\r\n允许开关方式进卡\r\n卡机允许后端进卡"));
}

TEST_F(OneCardTest, RijCardOutAndBackIn)
{
    useModel(QStringLiteral("RIJ"));
    const Seen inside{QStringLiteral("卡机内有卡\r\n允许开关方式进卡"), QStringLiteral("Off On On Off"),
                      QStringLiteral("SLE4442")};
    EXPECT_EQ(look(), inside);
    EXPECT_EQ(move(QStringLiteral("Option1")), QStringLiteral("卡走位成功"));
    EXPECT_EQ(look(), (Seen{QStringLiteral("卡机前端,不持卡位置有卡\r\n允许开关方式进卡"), QStringLiteral("On Off Off Off"),
                            QStringLiteral("卡不在IC卡操作的位置上")}));
    EXPECT_EQ(move(QStringLiteral("Option3")), QStringLiteral("卡走位成功"));  // "重进卡"
    EXPECT_EQ(look(), inside);
}

TEST_F(OneCardTest, EjectedCardIsGoneOnReadersWithoutACardPath)
{
    const struct {
        const char* model;
        const char* present;
        const char* absent;
        const char* ejectedAgain;
    } readers[] = {
        {"NOJ", "读卡器中有一张卡", "读卡器中无卡或卡没有插到位", "读卡器中无卡或卡没有插到位"},
        {"PUX", "读卡器中有卡\r\n允许进卡", "读卡器中无卡\r\n允许进卡", "读卡器中无卡"},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.model);
        useModel(QLatin1String(r.model));
        EXPECT_EQ(look(), (Seen{QString::fromUtf8(r.present), QString(), QStringLiteral("SLE4442")}));
        EXPECT_EQ(move(), QStringLiteral("弹卡成功"));
        EXPECT_EQ(look(), (Seen{QString::fromUtf8(r.absent), QString(), QStringLiteral("读卡器中无卡 ")}));
        EXPECT_EQ(move(), QString::fromUtf8(r.ejectedAgain));
    }
}

// The same newcomer's first look, against zan-devsim as ./run.sh --simulated starts it.
TEST(OneCardOverDevsim, DefaultReaderAgreesWithItself)
{
    QProcess devsim;
    devsim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zan-devsim"), QStringList());
    ASSERT_TRUE(devsim.waitForStarted(10000)) << "zan-devsim is built beside the tests";
    QString path;
    while (path.isEmpty() && devsim.waitForReadyRead(10000))
        while (devsim.canReadLine()) {
            const QString line = QString::fromLocal8Bit(devsim.readLine()).trimmed();
            if (line.startsWith(QLatin1String("READER "))) path = line.mid(7);
        }
    ASSERT_FALSE(path.isEmpty());

    PortReady = kFalse;
    RecordingUi ui;
    QTemporaryDir folder;
    ui.folder = folder.path();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    {
        ReaderMain main(ui, SystemClock::instance(), [path](int n) -> std::unique_ptr<SerialDevice> {
            return n == 1 ? std::make_unique<PosixSerialDevice>(path) : nullptr;
        });
        ui.dialogSteps.push_back(portDialogOk());
        main.onIROpencomClicked();
        ASSERT_EQ(PortReady, kTrue);
        ASSERT_EQ(main.TypeLabel->text(), QStringLiteral("ZAN-TOQ"));
        EXPECT_EQ(look(main, ui), kToqAtStart);
        main.onIRCLOSECOMClicked();
    }
    PortReady = kFalse;
    devsim.terminate();
    devsim.waitForFinished(10000);
}

}  // namespace
