// The two dispenser links against a device that answers each host write with arbitrary bytes,
// in arbitrary chunks and after arbitrary delays (or vanishes), on the simulated line and the
// manual clock; what arrives goes through the status decoders as the pages feed them.
//
// Input: [row][switches], then chunks of [control][length][bytes] as in the exchange target:
// the low 7 bits of control give the chunk's delay in units of 25 ms after the previous one
// (127: the device vanishes instead); bit 7 set ends the answer to the current host write.
// The row picks the link and the command from kRows; once its exchange ends, the next byte (if
// any) picks the next row on the same line, up to kMaxExchanges. Switches: bit 0 keeps the
// monitor's record, bits 1-2 the ZAN-GWO/LYF address, bits 3-7 the issue bookkeeping the
// poll's decode starts from. A first byte of 0xC0 or more drives the console's two pages
// instead (see runPages).
#include "FuzzSupport.h"

#include "dispenser/console/DispenserMonitorPage.h"
#include "dispenser/console/DispenserPortDialog.h"
#include "dispenser/console/Fakamain.h"
#include "dispenser/console/GwoPage.h"
#include "dispenser/console/HuvPage.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"
#include "dispenser/link/GwoLink.h"
#include "dispenser/link/GwoStatus.h"
#include "dispenser/link/HuvLink.h"
#include "dispenser/link/HuvStatus.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "sim/dispenser/GwoSim.h"
#include "sim/dispenser/HuvSim.h"
#include "support/MemoryMonitor.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

constexpr int kMaxExchanges = 6;
constexpr int64_t kInputBound = 65536;

// What a command is on its link: a ZAN-HUV/JEX frame (monitored or the poll's), with the reply
// the page then reads after the ENQ; a ZAN-GWO/LYF command with its three-byte answer, or the
// status query (monitored or the poll's).
enum class Kind { Huv, HuvTimed, Gwo, GwoStatus, GwoStatusTimed };

struct Row {
    Kind kind;
    const char* command;
    int replyLength;  // ZAN-HUV/JEX: the reply the page reads (0: none)
    bool exact;       // ... exactly that many bytes, as the poll and the port probe read it
};

// One row per command the pages send; a new command is one more row.
const Row kRows[] = {
    {Kind::Huv, "AP", 9, false},  {Kind::Huv, "RF", 8, false},  {Kind::HuvTimed, "AP", 9, true},
    {Kind::Huv, "AP", 9, true},   {Kind::Huv, "SI", 6, false},  {Kind::Huv, "DC", 0, false},
    {Kind::Huv, "CP", 0, false},  {Kind::Huv, "RS", 0, false},  {Kind::Huv, "FC0", 0, false},
    {Kind::Huv, "FC1", 0, false}, {Kind::Huv, "FC2", 0, false}, {Kind::Huv, "FC3", 0, false},
    {Kind::Huv, "FC4", 0, false}, {Kind::Huv, "FC6", 0, false}, {Kind::Huv, "FC7", 0, false},
    {Kind::Huv, "CS3", 0, false}, {Kind::Huv, "IN0", 0, false}, {Kind::Huv, "IN1", 0, false},
    {Kind::Huv, "IN2", 0, false},
    {Kind::Gwo, "DC", 0, false},  {Kind::Gwo, "RS", 0, false},  {Kind::Gwo, "IP", 0, false},
    {Kind::Gwo, "IE", 0, false},  {Kind::Gwo, "CS3", 0, false}, {Kind::GwoStatus, "AP", 0, false},
    {Kind::GwoStatusTimed, "AP", 0, false},
};
constexpr size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

bool isHuv(Kind k) { return k == Kind::Huv || k == Kind::HuvTimed; }

const char* const kAddresses[] = {"15", "00", "07", ""};



// The longest a reply wait may last: its whole seconds ahead, taken to the nearest second.
int64_t waitMs(int seconds) { return int64_t(seconds) * 1000 + 500; }

void checkInputBounded(CommPort& port)
{
    try {
        FUZZ_CHECK(port.InBufferCount() <= kInputBound);
    } catch (const CommError&) {
        // the device has vanished: the next exchange must say so with its box
    }
}

void checkBoxes(const RecordingUi& ui)
{
    FUZZ_CHECK(ui.boxes.size() <= 1);
    for (const auto& b : ui.boxes) FUZZ_CHECK(b.text == QStringLiteral("请先设置串口！"));
}

// The reply after the ENQ, as the page reads it: at least (or exactly) count bytes by the deadline.
QByteArray readHuvReply(CommPort& port, Clock& clock, int seconds, int count, bool exact)
{
    const int64_t deadline = dispenser::secondsToTicks(dispenser::deadlineSeconds(clock, seconds));
    try {
        if (!dispenser::waitForBytes(port, clock, count, deadline, exact)) return QByteArray();
        port.setInputLen(0);
        return port.Input();
    } catch (const CommError&) {
        return QByteArray();
    }
}

void checkPosition(QChar code)
{
    const huv::PositionRow* row = huv::positionRow(code);
    if (!row) return;
    FUZZ_CHECK(QChar(QLatin1Char(row->code)) == code);
    FUZZ_CHECK(row->texts.size() <= 2);
    for (int8_t line : row->lineByTarget)
        FUZZ_CHECK(line == huv::kUnchanged || line == huv::kAllHidden || (line >= 17 && line <= 22));
}

void runHuv(const Row& row, HuvLink& link, CommPort& port, Clock& clock, MemoryMonitor& monitor)
{
    const bool timed = row.kind == Kind::HuvTimed;
    const int seconds = timed ? 5 : 4;
    const int64_t start = clock.ticks();
    const QString r = timed ? link.Host_Command_Unit_timeHUV(QLatin1String(row.command))
                            : link.Host_Command_UnitHUV(QLatin1String(row.command));
    FUZZ_CHECK(r == QLatin1String("OK") || r == QLatin1String("ERROR"));
    FUZZ_CHECK(clock.ticks() - start <= waitMs(seconds));
    // A monitored exchange shows its frame first (unless the record is kept) and ends its lines.
    if (!timed) FUZZ_CHECK(monitor.text.endsWith(QStringLiteral("\r\n")));
    if (!timed && !monitor.keep) FUZZ_CHECK(monitor.text.startsWith(QStringLiteral("SD: ")));
    if (r != QLatin1String("OK") || row.replyLength == 0) return;

    const int64_t replyStart = clock.ticks();
    const QByteArray reply = readHuvReply(port, clock, seconds, row.replyLength, row.exact);
    FUZZ_CHECK(clock.ticks() - replyStart <= waitMs(seconds));
    FUZZ_CHECK(reply.size() <= kInputBound);
    if (row.exact) FUZZ_CHECK(reply.isEmpty() || reply.size() == row.replyLength);
    else FUZZ_CHECK(reply.isEmpty() || reply.size() >= row.replyLength);
    if (reply.isEmpty()) return;
    // "RD: " "02 " then "HH " per byte (one digit for byte 1 below 16), a line break per 25.
    const QString line = ReplyLineHUV(reply);
    FUZZ_CHECK(line.startsWith(QStringLiteral("RD: 02 ")));
    FUZZ_CHECK(line.size() <= 4 + 3 * reply.size() + 6 * (reply.size() / 25 + 1));
    // The decoders see bytes 3..6 of a reply that names its kind ("SF" or "SI").
    if (reply[1] == 'S' && (reply[2] == 'F' || reply[2] == 'I'))
        for (int i = 3; i < std::min<int>(reply.size(), 7); ++i) checkPosition(QChar(uchar(reply[i])));
}

void checkView(const GwoStatusView& v)
{
    FUZZ_CHECK(v.texts.size() <= 2);
    for (const QString& t : v.texts) FUZZ_CHECK(!t.isEmpty());
}

void checkBookStep(const GwoBook& before, const GwoBook& after, const GwoStatusView& v)
{
    FUZZ_CHECK(after.commands == before.commands);
    FUZZ_CHECK(after.successes - before.successes >= 0 && after.successes - before.successes <= 1);
    FUZZ_CHECK(after.errors - before.errors >= 0 && after.errors - before.errors <= 1);
    FUZZ_CHECK(after.AutoCountGWO - before.AutoCountGWO >= 0 && after.AutoCountGWO - before.AutoCountGWO <= 1);
    // A count is only for the issue waiting for it, and only once.
    if (after.successes != before.successes || after.errors != before.errors) {
        FUZZ_CHECK(before.DCPendingGWO && !after.DCPendingGWO);
        FUZZ_CHECK(after.successes == before.successes || after.errors == before.errors);
    }
    if (v.stopRun) FUZZ_CHECK(before.AutoRunGWO && !after.AutoRunGWO);
    if (!before.AutoRunGWO) FUZZ_CHECK(!after.AutoRunGWO && !v.startReissue);
    if (after.commands > 0) {
        bool ok = false;
        const double rate = after.rate.toDouble(&ok);
        FUZZ_CHECK(ok && rate >= 0.0);
    }
}

void runGwo(const Row& row, GwoLink& link, Clock& clock, MemoryMonitor& monitor, const QString& address, GwoBook& book)
{
    const int64_t start = clock.ticks();
    if (row.kind == Kind::Gwo) {
        const GwoResult r = link.Host_Command_UnitGWO(address, QLatin1String(row.command));
        FUZZ_CHECK(r == GwoResult::Ok || r == GwoResult::Nak || r == GwoResult::Foreign || r == GwoResult::Error);
        if (r == GwoResult::Ok || r == GwoResult::Nak) {
            const auto a = gwoAddressOf(address);
            FUZZ_CHECK(a && link.address().high == a->high && link.address().low == a->low);
        }
        if (address.isEmpty()) FUZZ_CHECK(r == GwoResult::Error);
        FUZZ_CHECK(gwoResultText(r).size() <= 6);
        // Every exchange that sent a frame ends its lines on the monitor.
        if (!address.isEmpty()) FUZZ_CHECK(monitor.text.endsWith(QStringLiteral("\r\n")));
        if (!address.isEmpty() && !monitor.keep) FUZZ_CHECK(monitor.text.startsWith(QStringLiteral("SD: ")));
    } else {
        const bool monitored = row.kind == Kind::GwoStatus;
        const QString monitorBefore = monitor.text;
        int decodes = 0;
        const GwoStatusReply reply = link.statusExchange(address, monitored, [&](char state, char hopper) {
            ++decodes;
            checkView(decodeManualGWO(state, hopper));
            const GwoBook before = book;
            const GwoRunLimit limit{bool(book.commands & 1), int64_t(book.AutoCountGWO) + (book.commands & 2 ? 1 : 0)};
            const GwoStatusView v = decodeTimedGWO(state, hopper, book, limit);
            checkView(v);
            checkBookStep(before, book, v);
            if (hopper == '2') FUZZ_CHECK(v.disableIssue && !book.CanIssueGWO);
        });
        FUZZ_CHECK(reply.result == GwoStatusReply::Ok || reply.result == GwoStatusReply::AnswerFailed ||
                   reply.result == GwoStatusReply::Error);
        FUZZ_CHECK(decodes == (reply.valid() ? 1 : 0));
        if (address.isEmpty()) FUZZ_CHECK(!reply.valid());
        if (!monitored) FUZZ_CHECK(monitor.text == monitorBefore);
        if (monitored && !address.isEmpty()) FUZZ_CHECK(monitor.text.endsWith(QStringLiteral("\r\n")));
    }
    FUZZ_CHECK(clock.ticks() - start <= waitMs(2));
}

// A book as the switches set it: the flags of an issue and a run, and a few counted commands.
GwoBook bookFrom(uint8_t switches)
{
    GwoBook book;
    book.DCPendingGWO = switches & 0x08;
    book.DCCountedGWO = switches & 0x10;
    book.AutoRunGWO = switches & 0x20;
    book.commands = (switches >> 6) & 3;
    book.updateRate();
    return book;
}

// Runs the input's rows on one line; devicePeer answers the host's writes.
void runInput(FuzzInput& in, uint8_t firstRow, SimPeer& devicePeer)
{
    const uint8_t switches = in.byte();
    ManualClock clock;
    RecordingUi ui;
    MemoryMonitor monitor;
    monitor.keep = switches & 1;
    const QString address = QLatin1String(kAddresses[(switches >> 1) & 3]);
    GwoBook book = bookFrom(switches);
    SimPorts ports(clock);
    ports.attach(1, devicePeer);
    CommPort port(clock, ports.factory());
    int32_t deadline = 0;
    int huvStops = 0;
    int gwoStops = 0;
    HuvLink huv(port, clock, ui, monitor, deadline);
    huv.stopPoll = [&huvStops] { ++huvStops; };
    GwoLink gwo(port, clock, ui, monitor, deadline, [&gwoStops] { ++gwoStops; });
    port.setCommPort(1);
    port.setPortOpen(true);

    uint8_t pick = firstRow;
    for (int i = 0; i < kMaxExchanges; ++i) {
        const Row& row = kRows[pick % kRowCount];
        ui.clear();
        huvStops = gwoStops = 0;
        if (isHuv(row.kind)) runHuv(row, huv, port, clock, monitor);
        else runGwo(row, gwo, clock, monitor, address, book);
        checkBoxes(ui);
        // The box and the stopped poll go together.
        FUZZ_CHECK(huvStops + gwoStops == int(ui.boxes.size()));
        if (!isHuv(row.kind)) FUZZ_CHECK(gwo.lastPortFailed() == (gwoStops == 1));
        checkInputBounded(port);
        if (in.empty()) break;
        pick = in.byte();
    }
}

// ---- the pages ---------------------------------------------------------------------------

// A page mode input (first byte 0xC0 or more) drives a whole dispenser console instead: both
// pages open on the scripted device (ZAN-HUV/JEX on COM1, ZAN-GWO/LYF on COM2), then steps of
// [action][option] press a button or fire a running timer from kActions, each step's
// exchanges answered by the chunks that follow it. The option's low bits choose what a step
// sets first (a list entry, a radio button); its high nibble lets that many quarter seconds
// pass before the step.
constexpr int kMaxSteps = 40;

void click(QPushButton* b)
{
    if (b->isEnabled()) b->click();
}

template <class Page>
void tick(Page* page, QTimer* timer, void (Page::*handler)())
{
    // Only a running timer fires, as the event loop would have it.
    if (timer->isActive()) (page->*handler)();
}

void choose(QComboBox* box, uint8_t option)
{
    if (box->count() > 0) box->setCurrentIndex(option % box->count());
}

struct Action {
    const char* name;
    std::function<void(Fakamain&, uint8_t option)> run;
};

using H = HuvPage;
using G = GwoPage;
const std::vector<Action> kActions{
    {"APHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->APHUV); }},
    {"RFHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->RFHUV); }},
    {"FakaHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->FakaHUV); }},
    {"ShoukaHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->ShoukaHUV); }},
    {"FCHUV", [](Fakamain& m, uint8_t o) { choose(m.huvPage->ZANHUVFcAdd, o); click(m.huvPage->FCHUV); }},
    {"OutAutoHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->OutAutoHUV); }},
    {"RSHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->RSHUV); }},
    {"CSHUV", [](Fakamain& m, uint8_t o) { choose(m.huvPage->cmbBautHUV, o); click(m.huvPage->CSHUV); }},
    {"SIHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->SIHUV); }},
    {"INHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->INHUV); }},
    {"AutofakaHUV",
     [](Fakamain& m, uint8_t o) {
         m.huvPage->CheckHUV1->setChecked(true);
         m.huvPage->TextHUV1->setText(QString::number(1 + (o & 3)));
         m.huvPage->OptionHUV2[size_t((o >> 2) & 1)]->setChecked(true);
         click(m.huvPage->AutofakaHUV);
     }},
    {"AutostopHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->AutostopHUV); }},
    {"TimerHUV", [](Fakamain& m, uint8_t) { tick(m.huvPage, m.huvPage->TimerHUV, &H::onTimerHUVTick); }},
    {"fakatimeHUV1", [](Fakamain& m, uint8_t) { tick(m.huvPage, m.huvPage->fakatimeHUV1, &H::onfakatimeHUV1Tick); }},
    {"fakatimeHUV2", [](Fakamain& m, uint8_t) { tick(m.huvPage, m.huvPage->fakatimeHUV2, &H::onfakatimeHUV2Tick); }},
    {"shoukatimeHUV", [](Fakamain& m, uint8_t) { tick(m.huvPage, m.huvPage->shoukatimeHUV, &H::onshoukatimeHUVTick); }},
    {"ComSetHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->ComSetHUV); }},
    {"CloseComHUV", [](Fakamain& m, uint8_t) { click(m.huvPage->CloseComHUV); }},
    {"FakaGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->FakaGWO); }},
    {"APGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->APGWO); }},
    {"RSGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->RSGWO); }},
    {"IPGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->IPGWO); }},
    {"IEGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->IEGWO); }},
    {"CSGWO", [](Fakamain& m, uint8_t o) { choose(m.gwoPage->cmbBautGWO, o); click(m.gwoPage->CSGWO); }},
    {"AutoFakaGWO",
     [](Fakamain& m, uint8_t o) {
         m.gwoPage->CheckGWO1->setChecked(true);
         m.gwoPage->AutonumberGWO->setText(QString::number(1 + (o & 3)));
         click(m.gwoPage->AutoFakaGWO);
     }},
    {"AutoStopGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->AutoStopGWO); }},
    {"TimerGWO", [](Fakamain& m, uint8_t) { tick(m.gwoPage, m.gwoPage->TimerGWO, &G::onTimerGWOTick); }},
    {"FakaTimeGWO", [](Fakamain& m, uint8_t) { tick(m.gwoPage, m.gwoPage->FakaTimeGWO, &G::onFakaTimeGWOTick); }},
    {"cmbAddressGWO", [](Fakamain& m, uint8_t o) { choose(m.gwoPage->cmbAddressGWO, o); }},
    {"ComSetGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->ComSetGWO); }},
    {"CloseComGWO", [](Fakamain& m, uint8_t) { click(m.gwoPage->CloseComGWOButton); }},
};

// What an operator does in a dialog a step opens: the port dialogs get their page's port and
// OK, the others the option's radio button and their first button.
RecordingUi::DialogStep operatorStep(uint8_t option)
{
    return [option](QDialog& d) {
        if (auto* p = dynamic_cast<DispenserPortDialog*>(&d)) {
            p->PortCombo->setCurrentText(d.objectName() == QLatin1String("ComPortSetHUV") ? QStringLiteral("COM1")
                                                                                           : QStringLiteral("COM2"));
        } else if (const auto radios = d.findChildren<QRadioButton*>(); !radios.isEmpty()) {
            radios[option % radios.size()]->click();
        }
        if (auto* ok = d.findChild<QPushButton*>(QStringLiteral("Command1")); ok && ok->isEnabled()) ok->click();
        return int(QDialog::Rejected);
    };
}

int64_t pendingInput(CommPort& port)
{
    try {
        return port.PortOpen() ? port.InBufferCount() : 0;
    } catch (const CommError&) {
        return 0;
    }
}

// The page's promises after every step.
void checkPages(Fakamain& m)
{
    FUZZ_CHECK(pendingInput(m.huvPage->MSCommHUV) <= kInputBound);
    FUZZ_CHECK(pendingInput(m.gwoPage->MSCommGWO) <= kInputBound);
    for (int n = 5; n <= 12; ++n) FUZZ_CHECK(m.huvPage->counter(n) >= 0);
    const GwoBook& b = m.gwoPage->book;
    FUZZ_CHECK(b.commands >= 0 && b.successes >= 0 && b.errors >= 0 && b.AutoCountGWO >= 0);
    FUZZ_CHECK(m.gwoPage->counters[0]->text() == QString::number(b.commands));
    FUZZ_CHECK(m.gwoPage->counters[1]->text() == QString::number(b.successes));
    FUZZ_CHECK(m.gwoPage->counters[2]->text() == QString::number(b.errors));
    // A ZAN-GWO/LYF port found unusable stops the poll and a run: nothing more can be sent.
    if (m.gwoPage->link.lastPortFailed())
        FUZZ_CHECK(!m.gwoPage->TimerGWO->isActive() && !m.gwoPage->FakaTimeGWO->isActive() && !b.AutoRunGWO);
}

// Runs the steps (from the input, or the given ones with stepDone told after each) on a
// console whose two pages answer through peerHuv and peerGwo. Input: [switches] (bit 0 ticks
// "保留记录"), then [action][option] and the chunks of that step's answers, step by step.
void runPages(FuzzInput& in, SimPeer& peerHuv, SimPeer& peerGwo, const std::vector<uint8_t>* steps = nullptr,
              const std::function<void(size_t)>& stepDone = {})
{
    static QTemporaryDir folder;
    const uint8_t switches = in.byte();
    ManualClock clock;
    RecordingUi ui;
    ui.folder = folder.path();
    SimPorts ports(clock);
    ports.attach(1, peerHuv);
    ports.attach(2, peerGwo);
    PortReady = kFalse;
    {
        Fakamain main(ui, clock, ports.factory());
        main.endProgram = [] {};
        main.monitorPage->Check1->setChecked(switches & 1);  // "保留记录"
        HuvPage& huvPage = *main.huvPage;
        GwoPage& gwoPage = *main.gwoPage;
        huvPage.MSCommHUV.setCommPort(1);
        huvPage.MSCommHUV.setPortOpen(true);
        huvPage.portSet();
        huvPage.CommIdleHUV = true;
        gwoPage.MSCommGWO.setCommPort(2);
        gwoPage.MSCommGWO.setPortOpen(true);
        gwoPage.portSetUp();
        for (size_t i = 0; i < size_t(kMaxSteps); ++i) {
            uint8_t a = 0, option = 0;
            if (steps) {
                if (2 * i + 1 >= steps->size()) break;
                a = (*steps)[2 * i];
                option = (*steps)[2 * i + 1];
            } else {
                if (in.empty()) break;
                a = in.byte();
                option = in.byte();
            }
            const Action& action = kActions[a % kActions.size()];
            clock.advance(int64_t(option >> 4) * 250);
            ui.clear();
            ui.dialogSteps.clear();
            for (int k = 0; k < 4; ++k) ui.dialogSteps.push_back(operatorStep(option));
            const bool idle = huvPage.CommIdleHUV;
            const int64_t start = clock.ticks();
            action.run(main, option);
            // A step runs a few exchanges at most, each within its time-outs.
            FUZZ_CHECK(clock.ticks() - start <= 8 * 2 * waitMs(5));
            FUZZ_CHECK(ui.boxes.size() <= 2);
            for (const auto& b : ui.boxes) FUZZ_CHECK(!b.text.isEmpty());
            // No step leaves the ZAN-HUV/JEX page claimed for an exchange that has ended.
            if (idle) FUZZ_CHECK(huvPage.CommIdleHUV);
            checkPages(main);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (stepDone) stepDone(i);
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PortReady = kFalse;
}

// ---- seeds -------------------------------------------------------------------------------

// Seeds from the simulators the tests use: each row run against the real simulated
// dispenser, its answers taken off the line as chunks of this target's input.
class Tap : public SimPeer, public SimLine {
public:
    using Answers = std::vector<std::vector<uint8_t>>;
    Tap(SimPeer& sim, Answers& answers) : answers(answers), sim_(sim) {}
    void hostWrote(const std::vector<uint8_t>& bytes, SimLine& line) override
    {
        line_ = &line;
        answers.emplace_back();
        last_ = 0;
        sim_.hostWrote(bytes, *this);
    }
    void lineSettings(const PortSettings& s) override { sim_.lineSettings(s); }
    void lineOpened(bool open) override { sim_.lineOpened(open); }
    void send(const std::vector<uint8_t>& bytes, int64_t delayMs) override
    {
        const int64_t step = std::clamp<int64_t>((delayMs - last_ + 24) / 25, 0, 126);
        last_ += step * 25;
        for (size_t i = 0; i < bytes.size() || i == 0; i += 255) {
            const size_t n = std::min<size_t>(255, bytes.size() - i);
            answers.back().push_back(uint8_t(i == 0 ? step : 0));
            answers.back().push_back(uint8_t(n));
            answers.back().insert(answers.back().end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
        }
        line_->send(bytes, delayMs);
    }
    void hangUp(int64_t delayMs) override { line_->hangUp(delayMs); }
    int64_t now() override { return line_->now(); }

    // The script of the answers to host writes first .. last-1: each write's chunks, the last
    // one marked as the end of that answer.
    static std::vector<uint8_t> script(const Answers& answers, size_t first, size_t last)
    {
        std::vector<uint8_t> out;
        for (size_t w = first; w < last; ++w) {
            const std::vector<uint8_t>& a = answers[w];
            if (a.empty()) {
                out.push_back(0x80);
                out.push_back(0);
                continue;
            }
            size_t lastAt = 0;
            for (size_t at = 0; at < a.size(); at += 2 + a[at + 1]) lastAt = at;
            const size_t mark = out.size() + lastAt;
            out.insert(out.end(), a.begin(), a.end());
            out[mark] |= 0x80;
        }
        return out;
    }

    Answers& answers;

private:
    SimPeer& sim_;
    SimLine* line_ = nullptr;
    int64_t last_ = 0;
};


// Each row alone against its simulator, then the rows a console runs in turn: the poll, an
// issue and the polls that follow it.
void writeSeeds(const QString& root)
{
    const QString dir = root + QStringLiteral("/dispenser_link");
    auto seed = [&dir](const std::vector<uint8_t>& rows, uint8_t switches) {
        HuvSim huvSim;
        GwoSim gwoSim;
        const bool huvRows = isHuv(kRows[rows.front()].kind);
        Tap::Answers answers;
        Tap tap(huvRows ? static_cast<SimPeer&>(huvSim) : static_cast<SimPeer&>(gwoSim), answers);
        // Replay the rows against the simulator through the same code path, on an empty input.
        ManualClock clock;
        RecordingUi ui;
        MemoryMonitor monitor;
        SimPorts ports(clock);
        ports.attach(1, tap);
        CommPort port(clock, ports.factory());
        int32_t deadline = 0;
        HuvLink huv(port, clock, ui, monitor, deadline);
        GwoLink gwo(port, clock, ui, monitor, deadline, [] {});
        GwoBook book = bookFrom(switches);
        port.setCommPort(1);
        port.setPortOpen(true);
        std::vector<uint8_t> out{rows.front(), switches};
        for (size_t i = 0; i < rows.size(); ++i) {
            const size_t before = tap.answers.size();
            const Row& row = kRows[rows[i]];
            if (isHuv(row.kind)) runHuv(row, huv, port, clock, monitor);
            else runGwo(row, gwo, clock, monitor, QLatin1String(kAddresses[(switches >> 1) & 3]), book);
            clock.sleepMs(600);  // the poll's pace: an issue moves on between exchanges
            const std::vector<uint8_t> s = Tap::script(answers, before, answers.size());
            out.insert(out.end(), s.begin(), s.end());
            if (i + 1 < rows.size()) out.push_back(rows[i + 1]);
        }
        writeSeed(dir, out);
    };
    for (uint8_t r = 0; r < kRowCount; ++r) seed({r}, 0);
    // Poll, issue, polls: ZAN-HUV/JEX ("AP" timed, "DC", "AP" timed x3) and ZAN-GWO/LYF.
    seed({2, 5, 2, 2, 2}, 0);
    seed({0, 6, 1, 0}, 1);
    seed({25, 19, 25, 25, 25}, 0x08 | 0x20 | 0x40);
    seed({24, 20, 24}, 1);

    // The pages: each action alone after a status query, then an operator's sessions.
    auto pageSeed = [&dir](const std::vector<uint8_t>& steps) {
        HuvSim huvSim;
        GwoSim gwoSim("15");
        Tap::Answers answers;
        Tap huvTap(huvSim, answers), gwoTap(gwoSim, answers);
        std::vector<size_t> ends;
        FuzzInput none(nullptr, 0);
        runPages(none, huvTap, gwoTap, &steps, [&](size_t) { ends.push_back(answers.size()); });
        std::vector<uint8_t> out{0xC0, 0};
        size_t from = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            out.push_back(steps[2 * i]);
            out.push_back(steps[2 * i + 1]);
            const std::vector<uint8_t> s = Tap::script(answers, from, ends[i]);
            out.insert(out.end(), s.begin(), s.end());
            from = ends[i];
        }
        writeSeed(dir, out);
    };
    const auto index = [](const char* name) {
        for (size_t i = 0; i < kActions.size(); ++i)
            if (qstrcmp(kActions[i].name, name) == 0) return uint8_t(i);
        std::abort();
    };
    for (size_t a = 0; a < kActions.size(); ++a) {
        const bool huvAction = QByteArray(kActions[a].name).contains("HUV");
        pageSeed({index(huvAction ? "APHUV" : "APGWO"), 0x40, uint8_t(a), 0x40});
    }
    const uint8_t tHuv = index("TimerHUV"), tGwo = index("TimerGWO");
    pageSeed({index("FakaHUV"), 0x00, tHuv, 0x40, tHuv, 0x40, tHuv, 0x40, index("ShoukaHUV"), 0x00, tHuv, 0x40, tHuv, 0x40});
    pageSeed({index("AutofakaHUV"), 0x01, tHuv, 0x40, tHuv, 0x40, index("shoukatimeHUV"), 0xC0, tHuv, 0x40,
              index("fakatimeHUV1"), 0xC0, tHuv, 0x40, tHuv, 0x40, index("AutostopHUV"), 0x00});
    pageSeed({index("AutofakaHUV"), 0x05, tHuv, 0x40, tHuv, 0x40, index("fakatimeHUV2"), 0xC0, tHuv, 0x40, tHuv, 0x40});
    pageSeed({index("INHUV"), 0x01, index("SIHUV"), 0x00, index("RSHUV"), 0x00, tHuv, 0x60});
    // The ZAN-GWO/LYF dispenser shows an issue's outcome for less than a second: polls at 250 ms.
    pageSeed({index("FakaGWO"), 0x00, tGwo, 0x10, tGwo, 0x10, tGwo, 0x10, index("IPGWO"), 0x00, index("RSGWO"), 0x00});
    pageSeed({index("AutoFakaGWO"), 0x01, tGwo, 0x10, tGwo, 0x10, index("FakaTimeGWO"), 0x80, tGwo, 0x10, tGwo, 0x10,
              index("FakaTimeGWO"), 0x80, tGwo, 0x10, tGwo, 0x10});
}

}  // namespace

// fontconfig keeps what it learns of the fonts for the life of the process, out of the leak
// checker's sight, and learns more as new texts show; every other allocation still counts.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    static QApplication app(*argc, *argv);
    // ZAN_FUZZ_WRITE_SEEDS=fuzz/corpus writes this target's seed corpus and stops.
    if (const char* root = std::getenv("ZAN_FUZZ_WRITE_SEEDS"); root && *root) {
        writeSeeds(QString::fromLocal8Bit(root));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t row = in.byte();
    ScriptedDevice device(in);
    if (row >= 0xC0) runPages(in, device, device);
    else runInput(in, row, device);
    return 0;
}
