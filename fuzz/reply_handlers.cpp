// Every reader command's reply handling on arbitrary replies: a whole console on the manual
// clock presses one command's button (dialogs answered as an operator would), and the
// simulated reader answers each frame the command sends with the next reply of the input,
// positive or negative as its first byte says.
//
// Input: [row][model][option], then replies as [length high][length low][body]; once they run
// out every frame gets a negative reply. The row picks the command from kRows; the option
// picks the radio button a dialog chooses.
#include "FuzzInput.h"

#include "platform/ModuleState.h"
#include "reader/commands/PopOptionFormTOQ.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "sim/core/ReaderSim.h"
#include "sim/reader/ContactCardSim.h"
#include "sim/reader/CpuSamSim.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>

namespace {

using DialogAction = std::function<void(QDialog&, int option)>;

// Chooses the option's radio button, then presses the named buttons that are there and enabled.
DialogAction press(std::vector<const char*> buttons = {"Command1"})
{
    return [buttons](QDialog& d, int option) {
        const auto radios = d.findChildren<QRadioButton*>();
        if (!radios.isEmpty()) radios[option % radios.size()]->click();
        for (const char* name : buttons)
            if (auto* b = d.findChild<QPushButton*>(QLatin1String(name)); b && b->isEnabled()) b->click();
    };
}

// The continuous card-move test: a few steps, each one exchange.
void cardMoveTest(QDialog& d, int)
{
    auto* f = dynamic_cast<PopOptionFormTOQ*>(&d);
    if (!f) return;
    f->onLabel1Click();
    f->LianXuText->setText(QStringLiteral("2"));
    f->RCommand->click();
    for (int i = 0; i < 2 && f->testRunning(); ++i) {
        f->onTimer1Timer();
        f->onTimer2Timer();
        f->onTimer3Timer();
    }
}

void portDialog(QDialog& d, int) { portDialogOk()(d); }

// One row per command: the button pressed (found by name anywhere in the console) and what its
// dialogs do. A new command is one more row.
struct Row {
    const char* button;
    DialogAction dialog;
};
const std::vector<Row> kRows{
    {"IROpencom", portDialog},  // the port dialog and model detection
    {"IRRESET", press()},
    {"IRCARDTYPE", press()},
    {"IRcomb", press()},
    {"IRStatus", press()},
    {"SensorState", press()},
    {"TypeMYZReadsn", press()},
    {"IRPOP", press()},
    {"IRPOP", cardMoveTest},
    {"IRProhibit", press()},
    {"IRWeizhi", press()},
    {"IRLEDCMD1", press()},
    {"IRLEDCMD2", press()},
    {"IRLEDCMD3", press()},
    {"IRLEDCMD4", press()},
    {"PowerOnBtn", press()},
    {"PowerOffBtn", press()},
    {"SLE4442RESET", press()},
    {"SL4442Pass", press()},
    {"SL4442Change", press()},
    {"SL4442ReadAnquan", press()},
    {"SL4442ReadCenChu", press()},
    {"SL4442WriteCenChu", press()},
    {"SL4442ReadBaoHu", press()},
    {"SL4442WriteBaoHu", press()},
    {"CPURUN", press({"CPUColdReset", "SendCmd", "CPUWarmReset", "BackCmd", "SendCmd", "Down"})},
    {"SIMRUN", press({"SimReset", "SendCmd", "SendCmd", "Down"})},
    {"CmdRpassword", press()},
    {"CmdRchange", press()},
    {"CmdRVelue", press()},
};

const char* const kModels[] = {"ZAN-VEQ", "ZAN-MYZ", "ZAN-NOJ", "ZAN-PUX", "ZAN-RIJ", "ZAN-TOQ"};

// Runs a row's command on a console whose reader answers through peer; returns what ran.
void runRow(const Row& row, const QString& model, int option, SimPeer& peer, ManualClock& clock)
{
    static QTemporaryDir folder;
    RecordingUi ui;
    ui.folder = folder.path();
    for (int i = 0; i < 8; ++i) {
        ui.dialogSteps.push_back([&row, option](QDialog& d) {
            row.dialog(d, option);
            return int(QDialog::Rejected);
        });
    }
    SimPorts ports(clock);
    ports.attach(1, peer);
    PortReady = kFalse;
    {
        ReaderMain main(ui, clock, ports.factory());
        main.MSComm1.setCommPort(1);
        main.MSComm1.setSettings(QStringLiteral("9600n81"));
        main.MSComm1.setPortOpen(true);
        PortReady = kTrue;
        main.TypeLabel->setText(model);
        const int64_t start = clock.ticks();
        if (auto* b = main.findChild<QPushButton*>(QLatin1String(row.button)); b && b->isEnabled()) b->click();
        // Every exchange ends within its time-outs, and no command runs more than a few dozen.
        FUZZ_CHECK(clock.ticks() - start <= 64 * (kAckTimeoutMs + kHeaderTimeoutMs + kBodyTimeoutMs));
    }
    // No event loop runs here: what the widgets left for deferred deletion goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PortReady = kFalse;
}

// Seeds from the simulators the tests use: each row run against the real simulated reader,
// its frames and replies taken off the line as seeds for this target and the frame-level ones.
class Tap : public SimPeer, public SimLine {
public:
    explicit Tap(ReaderSim& sim) : sim_(sim) {}
    void hostWrote(const std::vector<uint8_t>& bytes, SimLine& line) override
    {
        host.insert(host.end(), bytes.begin(), bytes.end());
        line_ = &line;
        sim_.hostWrote(bytes, *this);
    }
    void lineSettings(const PortSettings& s) override { sim_.lineSettings(s); }
    void lineOpened(bool open) override { sim_.lineOpened(open); }
    void send(const std::vector<uint8_t>& bytes, int64_t delayMs) override
    {
        device.push_back(bytes);
        line_->send(bytes, delayMs);
    }
    void hangUp(int64_t delayMs) override { line_->hangUp(delayMs); }
    int64_t now() override { return line_->now(); }

    std::vector<uint8_t> host;                 // every byte the console wrote
    std::vector<std::vector<uint8_t>> device;  // each answer the reader sent

private:
    ReaderSim& sim_;
    SimLine* line_ = nullptr;
};

void writeSeed(const QString& dir, const std::vector<uint8_t>& bytes)
{
    QDir().mkpath(dir);
    const QByteArray b(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QFile f(dir + QLatin1Char('/') + QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex().left(16)));
    if (f.open(QIODevice::WriteOnly)) f.write(b);
}

void writeSeeds(const QString& root)
{
    for (size_t r = 0; r < kRows.size(); ++r) {
        for (int m : {1, 4, 5}) {  // ZAN-MYZ, ZAN-RIJ, ZAN-TOQ
            const QString model = QLatin1String(kModels[m]).mid(4);
            auto sim = makeReaderSim(model);
            installCommonCommandsSim(*sim, model);
            installMoveCommandsSim(*sim, model);
            installContactCardSim(*sim);
            installCpuSamSim(*sim);
            installMagUploadSim(*sim, model);
            Tap tap(*sim);
            ManualClock clock;
            runRow(kRows[r], QLatin1String(kModels[m]), 0, tap, clock);
            if (tap.host.empty()) continue;
            std::vector<uint8_t> replies{uint8_t(r), uint8_t(m), 0};
            std::vector<uint8_t> script{0};
            for (const auto& answer : tap.device) {
                if (answer.size() > 5) {
                    const size_t len = answer.size() - 5;  // STX LH LL body ETX BCC
                    replies.push_back(uint8_t(len >> 8));
                    replies.push_back(uint8_t(len));
                    replies.insert(replies.end(), answer.begin() + 3, answer.end() - 2);
                }
                if (script.size() < 4096) {
                    script.push_back(0x80);
                    script.push_back(uint8_t(std::min<size_t>(answer.size(), 255)));
                    script.insert(script.end(), answer.begin(), answer.begin() + std::min<size_t>(answer.size(), 255));
                }
            }
            writeSeed(root + QStringLiteral("/reply_handlers"), replies);
            writeSeed(root + QStringLiteral("/exchange"), script);
            std::vector<uint8_t> frames{uint8_t(m)};
            for (size_t i = 0; i < tap.host.size() && frames.size() < 4096; i += 255) {
                const size_t n = std::min<size_t>(255, tap.host.size() - i);
                frames.push_back(uint8_t(n));
                frames.insert(frames.end(), tap.host.begin() + long(i), tap.host.begin() + long(i + n));
            }
            writeSeed(root + QStringLiteral("/sim_frames"), frames);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static QApplication app(*argc, *argv);
    // ZAN_FUZZ_WRITE_SEEDS=fuzz/corpus writes the seed corpora and stops.
    if (const QString root = qEnvironmentVariable("ZAN_FUZZ_WRITE_SEEDS"); !root.isEmpty()) {
        writeSeeds(root);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const Row& row = kRows[in.byte() % kRows.size()];
    const QString model = QLatin1String(kModels[in.byte() % std::size(kModels)]);
    const int option = in.byte();

    ReaderSim sim;
    for (int cmd = 0; cmd < 256; ++cmd) {
        sim.on(uint8_t(cmd), [&in](const ReaderSim::Command& c) {
            if (in.empty()) return ReaderSim::negative(c, 0);
            const size_t length = size_t(in.byte()) << 8 | in.byte();
            return in.bytes(std::min<size_t>(length, 1100));
        });
    }
    ManualClock clock;
    runRow(row, model, option, sim, clock);
    return 0;
}
