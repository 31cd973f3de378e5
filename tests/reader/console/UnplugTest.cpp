// The adapter unplugged and plugged back: in the middle of the continuous card-move test on
// the simulated line, and through the real termios path on a port path that is repointed to
// the device's new terminal, as a udev symlink follows a replugged adapter.
#include "MoveFixture.h"
#include "ShellSupport.h"

#include "reader/commands/PopOptionFormTOQ.h"
#include "reader/link/ReaderBoxes.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/PortPath.h"
#include "support/PtyServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using FK = ReaderSim::FaultKind;

}  // namespace

// Names the fault in test names (the simulator's own type, so found by argument lookup).
void PrintTo(const ReaderSim::Fault& f, std::ostream* os) { *os << "fault " << int(f.kind) << " value " << f.value; }

namespace {

class UnplugMidTest : public CardPathFixture, public ::testing::WithParamInterface<ReaderSim::Fault> {};

TEST_P(UnplugMidTest, TheTestStopsWithTheLinkBoxAndThePortDialogOpensTheDeviceAgain)
{
    useModel(QStringLiteral("TOQ"));
    onDialog<PopOptionFormTOQ>([&](PopOptionFormTOQ& d) {
        d.onLabel1Click();
        d.LianXuText->setText(QStringLiteral("5"));
        d.RCommand->click();
        d.onTimer1Timer();
        sim->injectNext(GetParam());  // the adapter goes during the second move
        const int64_t t0 = clock.ticks();
        d.onTimer2Timer();
        EXPECT_LE(clock.ticks() - t0, kAckTimeoutMs + kHeaderTimeoutMs + kBodyTimeoutMs);
        EXPECT_EQ(ui.onlyBoxText(), commErrorText());
        EXPECT_FALSE(d.testRunning());
        EXPECT_FALSE(d.Timer1->isActive() || d.Timer2->isActive() || d.Timer3->isActive());
        EXPECT_TRUE(d.RCommand->isEnabled());
        EXPECT_EQ(d.ReadNumLabel->text(), QStringLiteral("0"));
        d.Command3->click();
    });
    main->onIRPOPClicked();

    ports->device(1)->replug();
    ui.clear();
    ui.dialogSteps.push_back(portDialogOk());
    main->onIROpencomClicked();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    EXPECT_EQ(PortReady, kTrue);
    EXPECT_EQ(main->model(), QStringLiteral("ZAN-TOQ"));
}

INSTANTIATE_TEST_SUITE_P(Stages, UnplugMidTest,
                         ::testing::Values(ReaderSim::Fault{FK::HangUpBeforeAck}, ReaderSim::Fault{FK::HangUpAfterAck},
                                           ReaderSim::Fault{FK::HangUpMidReply, 100}));

TEST(UnplugOverPty, VanishedAdapterGivesTheLinkBoxAndReplugOpensAgain)
{
    QTemporaryDir dir;
    const QString com1 = dir.filePath(QStringLiteral("ttyUSB0"));
    auto sim = makeReaderSim(QStringLiteral("RIJ"));
    std::unique_ptr<ReaderSim> back;  // the replugged reader: outlives the server, even past a failed check
    auto server = std::make_unique<PtyServer>(*sim);
    ASSERT_TRUE(repoint(com1, server->path()));

    PortReady = kFalse;
    RecordingUi ui;
    ui.folder = dir.path();
    Clock& clock = SystemClock::instance();
    // COM1 named through the environment, as an operator maps a udev symlink to a port number.
    qputenv("COM1", com1.toLocal8Bit());
    struct Unset {
        ~Unset() { qunsetenv("COM1"); }
    } unset;
    ReaderMain main(ui, clock, posixDeviceFactory());
    ui.dialogSteps.push_back(portDialogOk());
    main.onIROpencomClicked();
    ASSERT_EQ(main.model(), QStringLiteral("ZAN-RIJ"));

    server->onServer([&] { sim->injectNext({FK::HangUpMidReply, 20}); });
    ui.clear();
    const int64_t t0 = clock.ticks();
    main.onIRStatusClicked();
    EXPECT_LT(clock.ticks() - t0, kBodyTimeoutMs);  // ended by the hang-up, not a time-out
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    server.reset();

    // The adapter comes back on a new terminal; the port's path follows it.
    back = makeReaderSim(QStringLiteral("RIJ"));
    server = std::make_unique<PtyServer>(*back);
    ASSERT_TRUE(repoint(com1, server->path()));
    ui.clear();
    ui.dialogSteps.push_back(portDialogOk());
    main.onIROpencomClicked();
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
    EXPECT_EQ(PortReady, kTrue);
    EXPECT_EQ(main.model(), QStringLiteral("ZAN-RIJ"));
    ui.clear();
    main.onIRStatusClicked();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("读卡器状态"));
    main.onIRCLOSECOMClicked();
    server.reset();  // before the simulator it serves
    PortReady = kFalse;
}

}  // namespace
