/*
 * Tests how the console works out the reader model after the port dialog. Opening the port sends a
 * status check, then a reset whose reply carries a version text, and the names found in that text
 * decide the model, the pictures and the button captions. The fixture swaps the simulated reader
 * or its version text and then opens the port as a user would. For some models detection also
 * switches off the magnetic upload, and that exchange goes to a log file instead of the monitor.
 */
#include "platform/Text.h"
#include "reader/console/MonitorPage.h"
#include "reader/console/ShellSupport.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTestLog.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/ReaderFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

class DetectTest : public ReaderFixture {
protected:
    // Puts a simulated reader of the given model on COM1.
    void useModel(const QString& model)
    {
        sim = makeReaderSim(model);
        // This has to follow the assignment above, which drops the previous reader; otherwise COM1
        // would still refer to that one.
        ports->attach(1, *sim);
    }
    // The reset reply carries this version text (GBK on the line).
    void answerVersion(const QByteArray& raw)
    {
        // The text is captured by copy, because the handler runs long after this call has
        // returned. The reply repeats command and parameter before the text.
        sim->on(0x30, [raw](const ReaderSim::Command& c) {
            std::vector<uint8_t> body{c.cmd, c.param};
            body.insert(body.end(), raw.begin(), raw.end());
            return body;
        });
    }
    void openPort()
    {
        ui.dialogSteps.push_back(portDialogOk());
        main->onIROpencomClicked();
    }
    std::vector<int> visiblePictures() const
    {
        std::vector<int> out;
        // isHidden works without the console being shown, since it looks at the picture's own
        // flag.
        for (int i = 0; i < 6; ++i)
            if (!main->TypeImage[size_t(i)]->isHidden()) out.push_back(i);
        return out;
    }
    std::vector<uint8_t> commands() const
    {
        std::vector<uint8_t> out;
        for (const auto& c : sim->received()) out.push_back(c.cmd);
        return out;
    }
};

TEST_F(DetectTest, EachProfileIsDetectedWithItsPicture)
{
    struct Case {
        const char* sim;
        const char* model;
        std::vector<int> pictures;
        const char* pop;
    };
    // ZAN-PUX has no picture, so its list is empty although the model is recognized.
    const Case cases[] = {
        {"VEQ", "ZAN-VEQ", {4}, "弹卡"},  {"MYZ", "ZAN-MYZ", {1}, "弹卡"},   {"NOJ", "ZAN-NOJ", {2}, "弹卡"},
        {"PUX", "ZAN-PUX", {}, "弹卡"},   {"RIJ", "ZAN-RIJ", {5}, "走卡位"}, {"TOQ", "ZAN-TOQ", {3}, "走卡位"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sim);
        // A hit does not hide the pictures of earlier hits, so each model needs a new console.
        main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
        useModel(QLatin1String(c.sim));
        ui.clear();
        openPort();
        EXPECT_EQ(PortReady, kTrue);
        EXPECT_EQ(main->model(), c.model);
        EXPECT_EQ(visiblePictures(), c.pictures);
        EXPECT_EQ(main->IRPOP->text(), c.pop);
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
        EXPECT_FALSE(main->monitorPage->CheckRecord->isChecked());
    }
}

TEST_F(DetectTest, VerAloneMeansVeq)
{
    // There is no model name in this text; "Ver" by itself is enough for ZAN-VEQ.
    answerVersion("Ver 2.00");
    openPort();
    EXPECT_EQ(main->model(), "ZAN-VEQ");
    EXPECT_EQ(visiblePictures(), std::vector<int>{4});
    EXPECT_FALSE(main->IRPOP->isEnabled());  // the ZAN-VEQ table
}

TEST_F(DetectTest, MyzAndToqTogetherGiveToqAfterSwitchingUploadOff)
{
    useModel(QStringLiteral("MYZ"));
    // The text matches three times, on Ver, MYZ and TOQ. The last hit decides the model, but the
    // upload switch-off that belongs to MYZ is still sent.
    answerVersion("ZAN-MYZ/TOQ Ver 1");
    openPort();
    EXPECT_EQ(main->model(), "ZAN-TOQ");
    EXPECT_EQ(visiblePictures(), (std::vector<int>{1, 3, 4}));  // Ver, MYZ and TOQ each left theirs
    EXPECT_EQ(main->IRPOP->text(), "走卡位");
    // Status check, reset, then the upload switch-off with the page's defaults.
    EXPECT_EQ(commands(), (std::vector<uint8_t>{0x31, 0x30, 0x46}));
    // Length 6 covers 46 30 30 31 37 31, and the XOR of all bytes from 02 to 03 gives 76.
    EXPECT_EQ(lastFrame(), (std::vector<uint8_t>{0x02, 0x00, 0x06, 0x46, 0x30, 0x30, 0x31, 0x37, 0x31, 0x03, 0x76}));
    EXPECT_TRUE(main->IRWeizhi->isEnabled());  // the ZAN-TOQ table applies
    EXPECT_TRUE(main->Label2->isHidden());
}

TEST_F(DetectTest, NoHitOnAFreshConsoleChangesNothing)
{
    answerVersion("READER 1.0");
    // The caption is changed beforehand, so the check below shows that detection puts the default
    // back even without a hit.
    main->IRPOP->setText(QStringLiteral("走卡位"));
    openPort();
    EXPECT_EQ(PortReady, kTrue);
    EXPECT_TRUE(main->model().isEmpty());
    EXPECT_TRUE(visiblePictures().empty());
    EXPECT_EQ(main->IRPOP->text(), "弹卡");
    EXPECT_TRUE(main->IRWeizhi->isEnabled());
    EXPECT_FALSE(main->Label2->isHidden());
}

TEST_F(DetectTest, LettersInsideDoubleByteCharactersAreNoHit)
{
    // B0 54 is one GBK character; read byte by byte it would end in 'T' and spell "TOQ".
    answerVersion(QByteArray("\xB0\x54OQ", 4));
    openPort();
    EXPECT_TRUE(main->model().isEmpty());
    // Four bytes become three characters, which leaves the O and Q without a T in front of them.
    EXPECT_EQ(fromDeviceText(QByteArray("\xB0\x54OQ", 4)).size(), 3);
}

TEST_F(DetectTest, FailedResetLeavesCaptionAndPicturesHidden)
{
    main->TypeLabel->setText(QStringLiteral("ZAN-NOJ"));
    // A delay of 0 changes nothing, but it uses up the first place in the queue, so that the
    // silence falls on the second command.
    sim->injectNext({ReaderSim::FaultKind::Delay, 0});  // the status check passes
    sim->injectNext({ReaderSim::FaultKind::Silence});  // the reset is not answered
    openPort();
    // model() still gives the old caption, because no version text arrived to replace it.
    EXPECT_EQ(main->model(), "ZAN-NOJ");
    EXPECT_TRUE(visiblePictures().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.startsWith("通讯错误"));
}

TEST_F(DetectTest, MonitorKeepsStatusCheckAndResetTogether)
{
    // The status check clears these lines, while the reset after it adds to the monitor; the
    // expected text therefore begins with the first and holds both.
    main->appendMonitor(QStringLiteral("old lines\r\n"));
    openPort();
    // The reset reply announces 19 hex, or 25 bytes. Three header bytes and 22 of these fill the
    // first line of 25, and the last three go to the next line. The 06 line ends with a space in
    // the status check but without one in the reset.
    const QString expected = QStringLiteral(
        "SD: 02 00 02 31 30 03 02 \r\n"
        "RD: 06 \r\n"
        "SD: 05\r\n"
        "RD: 02 00 05 31 30 4B 4A 4A 03 4E \r\n\r\n"
        "SD: 02 00 02 30 30 03 03 \r\n"
        "RD: 06\r\n"
        "SD: 05\r\n"
        "RD: 02 00 19 30 30 5A 41 4E 2D 54 4F 51 20 D7 D4 B6 AF B6 C1 BF A8 BB FA 20 56 \r\n"
        "        35 2E 31 03 6D \r\n\r\n");
    EXPECT_EQ(main->monitorText(), expected);
}

TEST_F(DetectTest, CancelWhilePortIsSetDetectsAgainOnTheOpenPort)
{
    openPort();
    sim->clearReceived();
    main->onIROpencomClicked();  // no step queued: the dialog is cancelled
    // Cancelling skips the status check, but PortReady is still true from before, so detection
    // goes ahead with the reset alone.
    EXPECT_EQ(commands(), std::vector<uint8_t>{0x30});
    EXPECT_EQ(main->model(), "ZAN-TOQ");
}

TEST_F(DetectTest, MyzDetectionLogsTheSwitchOff)
{
    useModel(QStringLiteral("MYZ"));
    openPort();
    EXPECT_EQ(main->model(), "ZAN-MYZ");
    QFile log(magAutoLogPath(ui, clock));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The reply repeats the six bytes sent and adds the status 59, which makes the length 7 and
    // the checksum 2E.
    EXPECT_EQ(QString::fromUtf8(log.readAll()),
              "SD: 02 00 06 46 30 30 31 37 31 03 76 \r\n"
              "RD: 06 \r\n"
              "SD: 05\r\n"
              "RD: 02 00 07 46 30 30 31 37 31 59 03 2E \r\n"
              "\r\n");
    // The switch-off never reaches the monitor; the reset is the last exchange there.
    EXPECT_TRUE(main->monitorText().endsWith("03 60 \r\n\r\n"));
    EXPECT_FALSE(main->Label2->isHidden());
}
