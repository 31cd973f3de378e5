// Every reader command's reply handling on arbitrary replies: a whole console on the manual
// clock presses one command's button (dialogs answered as an operator would), and the
// simulated reader answers each frame the command sends with the next reply of the input,
// positive or negative as its first byte says.
//
// Input: [row][model][option], then replies as [length high][length low][body]; once they run
// out every frame gets a negative reply. The row picks the command from kRows; the option
// picks the radio button a dialog chooses, and on the card pages the choices a row makes
// (card type, sector, block, list rows, the data to write). A ZAN-MYZ's own uploads in the
// continuous magnetic test take the next reply of the input as well.
#include "FuzzSupport.h"

#include "platform/ModuleState.h"
#include "reader/commands/PopOptionFormTOQ.h"
#include "reader/console/ReaderMain.h"
#include "reader/console/ShellSupport.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contact/ICGrid.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/TypeABPage.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "sim/core/ReaderSim.h"
#include "sim/reader/ContactCardSim.h"
#include "sim/reader/ContactlessSim.h"
#include "sim/reader/CpuSamSim.h"
#include "sim/reader/MagCardSim.h"
#include "sim/reader/MagTestSim.h"
#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MemoryCardSim.h"
#include "sim/reader/MoveCommandsSim.h"
#include "sim/reader/ReaderProfiles.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

// What a row's action works on: the console, the option byte, and the simulated reader's own
// upload of a swiped card (a ZAN-MYZ announces it with ENQ).
struct Rig {
    ReaderMain& main;
    int option;
    std::function<void()> upload;
};
using Action = std::function<void(Rig&)>;

// Clicks the named button inside root when it is there and enabled.
void click(QObject& root, const char* name)
{
    if (auto* b = root.findChild<QPushButton*>(QLatin1String(name)); b && b->isEnabled()) b->click();
}

// A memory-card family page: every list and option of the page as the option picks them, the
// grid full of the option's byte (the data a write sends), then the buttons in turn.
Action cardPage(const char* page, std::vector<const char*> buttons)
{
    return [page, buttons](Rig& r) {
        auto* p = r.main.findChild<QWidget*>(QLatin1String(page));
        if (!p) return;
        for (QComboBox* list : p->findChildren<QComboBox*>()) {
            if (list->count() == 0) continue;
            list->setCurrentIndex(r.option % list->count());
            list->setEditText(list->itemText(r.option % list->count()));
        }
        const auto options = p->findChildren<QRadioButton*>();
        if (!options.isEmpty()) options[r.option % options.size()]->click();
        for (HexByteCell* c : r.main.contactPage->grid->ICText) c->setText(hexByte(uint8_t(r.option)));
        for (const char* b : buttons) click(*p, b);
    };
}

// The MIFARE page: card type, sector, block and preset key (A or B) from the option, the block
// data filled in, then the buttons (the key verified first where a command needs it).
Action mifare(std::vector<const char*> buttons)
{
    return [buttons](Rig& r) {
        MifarePage& m = *r.main.mifarePage;
        m.RFCARDTYPEOption[size_t(r.option % 3)]->click();
        m.Option1[size_t((1 + r.option / 3) % 40)]->click();
        m.lockNumberCmd[size_t((1 + r.option / 8) % 16)]->click();
        const bool keyB = r.option & 0x40;
        (keyB ? m.RfKeyAB2 : m.RfKeyAB1)->setChecked(true);
        if (m.RFPasswordList->count() > 1) {
            m.RFPasswordList->setCurrentIndex(keyB ? 1 : 0);
            m.onRFPasswordListClicked();
        }
        for (HexByteCell* c : m.RFTextLIST) c->setText(hexByte(uint8_t(r.option)));
        for (const char* b : buttons) click(m, b);
    };
}

// The Type A/B page: the card type from the option, an APDU in the command box, then the buttons.
Action typeAB(std::vector<const char*> buttons)
{
    return [buttons](Rig& r) {
        TypeABPage& t = *r.main.typeABPage;
        (r.option % 2 ? t.CPUOption2 : t.CPUOption1)->click();
        t.CmdText->setEditText(QStringLiteral("0084000008"));
        for (const char* b : buttons) click(t, b);
    };
}

// The magnetic page's read mode and tracks from the option bits.
void magChoices(MagCardPage& m, int option)
{
    (option & 1 ? m.MreadOption2 : m.MreadOption1)->setChecked(true);
    m.Track1Check->setChecked(!(option & 2));
    m.Track2Check->setChecked(!(option & 4));
    m.Track3Check->setChecked(!(option & 8));
}

// A single track read: the click, then its parse step as the timer would run it.
void magRead(Rig& r)
{
    MagCardPage& m = *r.main.magPage;
    magChoices(m, r.option);
    m.ReadCardComm->click();
    if (m.ReadTrackTime->isActive()) m.onReadTrackTimeTimer();
}

void magClear(Rig& r) { r.main.magPage->ClearReaderBuffer->click(); }

// The continuous magnetic test: the start, a few rounds of whichever steps are armed (the
// polled cycle, or on a ZAN-MYZ the reader's upload and the two upload steps), the stop.
void magTest(Rig& r)
{
    MagCardPage& m = *r.main.magPage;
    MagTest& t = *m.test;
    magChoices(m, r.option);
    m.LianXuText->setText(QStringLiteral("2"));
    m.RCommand->click();
    for (int round = 0; round < 4 && t.MagTestRunning == kTrue; ++round) {
        if (t.TimerMYZa->Enabled()) {
            r.upload();
            t.TimerMYZaTimer();
        }
        if (t.TimerMYZb->Enabled()) t.TimerMYZbTimer();
        if (t.Timera->Enabled()) t.TimeraTimer();
        if (t.TimerPUXa->Enabled()) t.TimerPUXaTimer();
        if (t.TimerPUXb->Enabled()) t.TimerPUXbTimer();
    }
    if (t.MagTestRunning == kTrue) m.RsCommand->click();
}

// The simulated reader a seed row runs against: the magnetic test's card comes and goes.
void magTestSim(ReaderSim& sim, const QString&)
{
    installMagTestSim(sim);
    sim.state<MagFeedState>().feedAfterPolls = 1;
    sim.state<MagCardState>().swipe("12", "34", "5");
}

// One row per command: the button pressed (found by name anywhere in the console) and what its
// dialogs do, or an action that makes the page's choices and presses its buttons itself. A new
// command is one more row.
struct Row {
    const char* button;
    DialogAction dialog = press();
    Action action = nullptr;
    void (*seedSim)(ReaderSim&, const QString& model) = nullptr;  // more the seeds' reader needs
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
    // The memory-card families; changes and writes after the password's verification.
    {"SL4428RESET", press(), cardPage("Sle4428Page", {"SL4428RESET"})},
    {"SL4428PASS", press(), cardPage("Sle4428Page", {"SL4428PASS"})},
    {"SL4428CHANGE", press(), cardPage("Sle4428Page", {"SL4428PASS", "SL4428CHANGE"})},
    {"SL4428READAREA", press(), cardPage("Sle4428Page", {"SL4428READAREA"})},
    {"SL4428READBIT", press(), cardPage("Sle4428Page", {"SL4428READBIT"})},
    {"SL4428WRITENO", press(), cardPage("Sle4428Page", {"SL4428PASS", "SL4428WRITENO"})},
    {"SL4428WRITEYES", press(), cardPage("Sle4428Page", {"SL4428PASS", "SL4428WRITEYES"})},
    {"IC24TYPE", press(), cardPage("Eeprom24Page", {"IC24TYPE"})},
    {"IC24XXREAD", press(), cardPage("Eeprom24Page", {"IC24XXREAD"})},
    {"IC24XXWRITE", press(), cardPage("Eeprom24Page", {"IC24XXWRITE"})},
    {"IC24XXWRITEParity", press(), cardPage("Eeprom24Page", {"IC24XXWRITEParity"})},
    {"ATC1604RESET", press(), cardPage("Atc1604Page", {"ATC1604RESET"})},
    {"ATC1604PASS", press(), cardPage("Atc1604Page", {"ATC1604PASS"})},
    {"ATC1604CHANGE", press(), cardPage("Atc1604Page", {"ATC1604PASS", "ATC1604CHANGE"})},
    {"ATC1604READ", press(), cardPage("Atc1604Page", {"ATC1604READ"})},
    {"ATC1604EARSEData", press(), cardPage("Atc1604Page", {"ATC1604PASS", "ATC1604EARSEData"})},
    {"ATC1604Write", press(), cardPage("Atc1604Page", {"ATC1604PASS", "ATC1604Write"})},
    {"ATC1604Format", press(), cardPage("Atc1604Page", {"ATC1604PASS", "ATC1604Format"})},
    {"ATC1608RESET", press(), cardPage("Atc1608Page", {"ATC1608RESET"})},
    {"ATC1608PASS", press(), cardPage("Atc1608Page", {"ATC1608PASS"})},
    {"ATC1608READ", press(), cardPage("Atc1608Page", {"ATC1608PASS", "ATC1608READ"})},
    {"ATC1608Write", press(), cardPage("Atc1608Page", {"ATC1608PASS", "ATC1608Write"})},
    {"ATC1608READRongsi", press(), cardPage("Atc1608Page", {"ATC1608READRongsi"})},
    {"ATC1608WriteRongsi", press(), cardPage("Atc1608Page", {"ATC1608WriteRongsi"})},
    {"ATC1608Format", press(), cardPage("Atc1608Page", {"ATC1608Format"})},
    {"ATC1608verify", press(), cardPage("Atc1608Page", {"ATC1608verify"})},
    {"AT45D041Reset", press(), cardPage("At45Page", {"AT45D041Reset"})},
    // A page read, paged through its screens, and written back.
    {"AT45D041Read", press(), cardPage("At45Page", {"AT45D041Read", "AT45D041Sub2", "AT45D041Sub3", "AT45D041Sub1", "AT45D041Write"})},
    {"ATC102RESET", press(), cardPage("Atc102Page", {"ATC102RESET"})},
    {"ATC102PASS", press(), cardPage("Atc102Page", {"ATC102PASS"})},
    {"ATC102READ", press(), cardPage("Atc102Page", {"ATC102READ"})},
    {"ATC102Write", press(), cardPage("Atc102Page", {"ATC102PASS", "ATC102Write"})},
    {"ATC102ECINVALID", press(), cardPage("Atc102Page", {"ATC102ECINVALID"})},
    {"ATC102CHANGE", press(), cardPage("Atc102Page", {"ATC102PASS", "ATC102CHANGE"})},
    {"ATC102EARSEData", press(), cardPage("Atc102Page", {"ATC102PASS", "ATC102EARSEData"})},
    {"ATC102EARSEZone", press(), cardPage("Atc102Page", {"ATC102EARSEZone"})},
    {"ATC102Format", press(), cardPage("Atc102Page", {"ATC102PASS", "ATC102Format"})},
    // MIFARE, its value dialog, Type A/B.
    {"CmdRfind", press(), mifare({"CmdRfind"})},
    {"CmdRsn", press(), mifare({"CmdRsn"})},
    {"CmdRpassword", press(), mifare({"CmdRpassword"})},
    {"CmdRread", press(), mifare({"CmdRpassword", "CmdRread"})},
    {"CmdRwrite", press(), mifare({"CmdRpassword", "CmdRwrite"})},
    {"CmdRchange", press(), mifare({"CmdRpassword", "CmdRchange"})},
    // Initialise the block, read it back, add, subtract.
    {"CmdRVelue", press({"Command3", "Command1", "Command5", "Command7"}), mifare({"CmdRpassword", "CmdRVelue"})},
    {"select_Card", press(), typeAB({"select_Card"})},
    {"CPUTypeASNCmd", press(), typeAB({"CPUTypeASNCmd"})},
    {"SendCmd", press(), typeAB({"select_Card", "SendCmd", "Deselect_Card"})},
    // The magnetic page.
    {"ReadCardComm", press(), magRead},
    {"ClearReaderBuffer", press(), magClear},
    {"RCommand", press(), magTest, magTestSim},
};

const char* const kModels[] = {"ZAN-VEQ", "ZAN-MYZ", "ZAN-NOJ", "ZAN-PUX", "ZAN-RIJ", "ZAN-TOQ"};

// Runs a row's command on a console whose reader answers through peer; returns what ran.
void runRow(const Row& row, const QString& model, int option, SimPeer& peer, ManualClock& clock,
            const std::function<void(SimLine&)>& upload)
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
        SimLine& line = *ports.device(1);
        Rig rig{main, option, [&] { upload(line); }};
        if (row.action) row.action(rig);
        else click(main, row.button);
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


void writeSeeds(const QString& root)
{
    for (size_t r = 0; r < kRows.size(); ++r) {
        for (int m : {1, 4, 5}) {  // ZAN-MYZ, ZAN-RIJ, ZAN-TOQ
            const QString model = QLatin1String(kModels[m]).mid(4);
            auto sim = makeReaderSim(model);
            if (kRows[r].seedSim) kRows[r].seedSim(*sim, model);
            Tap tap(*sim);
            ManualClock clock;
            runRow(kRows[r], QLatin1String(kModels[m]), 0, tap, clock, [&](SimLine&) { startUpload(*sim, tap); });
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

    auto nextReply = [&in] {
        const size_t length = size_t(in.byte()) << 8 | in.byte();
        return in.bytes(std::min<size_t>(length, 1100));
    };
    ReaderSim sim;
    for (int cmd = 0; cmd < 256; ++cmd) {
        sim.on(uint8_t(cmd), [&in, &nextReply](const ReaderSim::Command& c) {
            return in.empty() ? ReaderSim::negative(c, 0) : nextReply();
        });
    }
    ManualClock clock;
    runRow(row, model, option, sim, clock, [&](SimLine& line) {
        if (!in.empty()) sim.announce(line, nextReply());
    });
    return 0;
}
