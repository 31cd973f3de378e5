#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "reader/magnetic/MagTestExchange.h"
#include "reader/magnetic/MagTestLog.h"
#include "reader/magnetic/TrackReply.h"

#include <QLabel>
#include <QRadioButton>

// The polled cycle of the ZAN-TOQ, ZAN-RIJ and ZAN-PUX: status poll until a card is inside,
// read command, read reply, card move out, next poll. Offsets count from STX.

namespace {

constexpr uint8_t kNAK = 0x15;
bool cardInside(uint8_t c) { return c == 'J' || c == 'K' || c == 'Y'; }

}  // namespace

void MagTest::TimeraTimer()
{
    // Off until this poll decides what comes next: every ending below arms one step.
    Timera->setEnabled(false);
    TimerPUXa->setEnabled(false);
    if (PortReady != kTrue) {
        onRsCommandClicked();
        ShowPortNotSet(ctx_.ui());
        return;
    }
    // A run of identical replies is logged once, in full; the poll that changes the status
    // writes the run's count and its own lines.
    const bool loud = !(SameStatusFlag == kTrue || SameStatusCount != 0);
    QStringList lines;
    MagExchangeSteps steps;
    steps.ackTimeoutS = 5;
    steps.replyTimeoutS = 4;
    steps.replyMinBytes = ctx_.model() == QLatin1String("ZAN-PUX") ? 9 : 10;
    steps.emptyLineAfterReply = false;
    steps.compareBcc = false;
    // The first three lines (frame, first answer, ENQ) go out as they come; the reply line
    // waits for the status rules.
    auto keep = [&](const QString& t) {
        if (loud && lines.size() < 3) log(t);
        lines << t;
    };
    const MagExchangeResult r = MagTestExchange(ctx_.port(), ctx_.clock(), keep, ReaderFrame(0x31, 0x30), steps,
                                                page_.MagWaitDeadline);
    const QString pending = lines.join(QStringLiteral("\r\n"));

    if (r.vanished) {
        // The failure path's two empty lines, then the stop: no poll can reach a vanished port.
        log(QStringLiteral("\r\n"));
        onRsCommandClicked();
        ShowCommError(ctx_.ui());
        return;
    }
    if (r.outcome == MagOutcome::NotAck && uint8_t(r.ack.at(0)) == kNAK) return rearm(Timera, 1500);
    if (r.outcome != MagOutcome::Ok) {
        log(QStringLiteral("\r\n"));
        return rearm(Timera, 100);
    }

    const QByteArray& f = r.reply;
    const uint8_t c = uint8_t(f.at(5));
    if (loud) {
        log(lines.back());
        LastStatusByte = c;
    }
    ++SameStatusCount;
    if (c == LastStatusByte) {
        SameStatusFlag = kTrue;
    } else {
        if (LastStatusByte != 'J')
            log(QStringLiteral("Same  ") + QString::number(SameStatusCount - 1) + QStringLiteral(" times\r\n"));
        SameStatusFlag = kFalse;
        LastStatusByte = 0;
        SameStatusCount = 0;
        log(pending + QStringLiteral("\r\n"));
    }
    LastStatusByte = c;

    uint8_t x = 0;
    for (int i = 0; i + 1 < f.size(); ++i) x ^= uint8_t(f.at(i));
    if (x != uint8_t(f.back())) {
        log(QStringLiteral("\r\n"));
        return rearm(Timera, 100);
    }
    if (cardInside(c) && MagTestRunning == kTrue) {
        if (c == 'J' && SameStatusCount == 1) log(QString());
        Timera->setInterval(100);
        ClearTrackText(tracks_);
        rearm(TimerPUXa, 1);
        return;
    }
    rearm(Timera, 100);
}

void MagTest::TimerPUXaTimer()
{
    TimerPUXa->setEnabled(false);
    TimerPUXb->setEnabled(false);
    if (PortReady != kTrue) {
        onRsCommandClicked();
        ShowPortNotSet(ctx_.ui());
        return;
    }
    // The choices of the moment: the track and mode controls stay usable during a test.
    MagTrackSelect = page_.trackSelectChar();
    MagBinaryMode = page_.MreadOption2->isChecked() ? kTrue : kFalse;
    const uint8_t mode = MagBinaryMode == kTrue ? '1' : '0';
    MagExchangeSteps steps;
    steps.ackTimeoutS = 5;
    steps.awaitReply = false;
    const MagExchangeResult r = MagTestExchange(ctx_.port(), ctx_.clock(), [this](const QString& t) { log(t); },
                                                ReaderFrame(0x45, 0x30, {mode, MagTrackSelect}), steps,
                                                page_.MagWaitDeadline);
    if (r.outcome == MagOutcome::Ok) {
        ClearTrackText(tracks_);
        rearm(TimerPUXb, 1);
        return;
    }
    // A failed read ends the test: nothing else would arm the next step.
    if (r.outcome == MagOutcome::NoAck || r.vanished) ShowCommError(ctx_.ui());
    else if (r.outcome == MagOutcome::RuntimeError) ShowDataError(ctx_.ui());
    log(QStringLiteral("\r\n"));
    stopIfRunning();
}

void MagTest::TimerPUXbTimer()
{
    TimerPUXa->setEnabled(false);
    TimerPUXb->setEnabled(false);
    if (!receiveTracks(8, true)) return;
    const QString model = ctx_.model();
    const bool polled = model == QLatin1String("ZAN-TOQ") || model == QLatin1String("ZAN-RIJ") || model == QLatin1String("ZAN-PUX");
    if (MagTestRunning == kTrue && polled) MoveCardAfterMagRead();
}

// 02 00 02 32 30 03 01: the card to the front without holding it (ZAN-TOQ, ZAN-RIJ), or out
// (ZAN-PUX).
void MagTest::MoveCardAfterMagRead()
{
    Ui& ui = ctx_.ui();
    if (PortReady != kTrue) {
        onRsCommandClicked();
        ShowPortNotSet(ui);
        return;
    }
    SameStatusCount = 0;
    MagExchangeSteps steps;
    steps.ackTimeoutS = 5;
    steps.replyTimeoutS = 5;
    steps.replyMinBytes = 8;
    const MagExchangeResult r = MagTestExchange(ctx_.port(), ctx_.clock(), [this](const QString& t) { log(t); },
                                                ReaderFrame(0x32, 0x30), steps, page_.MagWaitDeadline);
    if (r.outcome == MagOutcome::Ok && r.reply.size() > 5) {
        const uint8_t c = uint8_t(r.reply.at(5));
        if (c == 'Y') {
            if (wholeNumber(ReadNumLabel) >= MagTestTarget) onRsCommandClicked();
            else rearm(Timera, 100);
            return;
        }
        const char* text = c == 'N' ? "卡走位失败" : c == 'E' ? "读卡器中无卡" : c == 'W' ? "卡不在允许操作的位置上" : nullptr;
        if (text) {
            onRsCommandClicked();
            ui.msgBox(QString::fromUtf8(text), MsgIcon::Information, QStringLiteral("卡走位"));
            return;
        }
    }
    if (isCommFailure(r.outcome) || r.vanished) ShowCommError(ui);
    else if (r.outcome == MagOutcome::RuntimeError) ShowDataError(ui);
    log(QStringLiteral("\r\n"));
    onRsCommandClicked();
}
