#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "reader/magnetic/MagTestExchange.h"

// The two commands a test sends before its first poll. Both log to the test log only and end
// a failed start through the stop. Reply offsets count from STX: byte 3 is the first body
// byte ('N' marks a negative reply), byte 5 the status character or the error code.

namespace {

bool negative(const QByteArray& f) { return f.size() > 3 && uint8_t(f.at(3)) == 'N'; }
uint8_t codeOf(const QByteArray& f) { return f.size() > 5 ? uint8_t(f.at(5)) : 0xFF; }

}  // namespace

void MagTest::setupFailed(const MagExchangeResult& r)
{
    Ui& ui = ctx_.ui();
    if (isCommFailure(r.outcome) || r.outcome == MagOutcome::BadBcc || r.vanished) ShowCommError(ui);
    else if (r.outcome == MagOutcome::RuntimeError) ShowDataError(ui);
    log(QStringLiteral("\r\n"));
    onRsCommandClicked();
}

// 02 00 03 2F 32 p 03 BCC: front entry by magnetic card, p '0' (rear entry allowed) on a ZAN-TOQ,
// '1' on a ZAN-RIJ.
void MagTest::SetMagTestEntryMode()
{
    const uint8_t p = ctx_.model() == QLatin1String("ZAN-TOQ") ? '0' : '1';
    MagExchangeSteps steps;
    steps.ackTimeoutS = 5;
    steps.replyPauseMs = 500;
    MagExchangeResult r = MagTestExchange(ctx_.port(), ctx_.clock(), [this](const QString& t) { log(t); },
                                          ReaderFrame(0x2F, 0x32, {p}), steps, page_.MagWaitDeadline);
    if (r.outcome != MagOutcome::Ok) return setupFailed(r);
    if (negative(r.reply)) {
        // The reader refused the entry mode: its error box, then the same ending as a refusal
        // of the stop position.
        ShowReaderError(ctx_.ui(), codeOf(r.reply));
        log(QStringLiteral("\r\n"));
        return setupFailed(r);
    }
    MagCmdOk = kTrue;
}

// 02 00 02 2E 32 03 BCC: after a read the card parks at the contactless position.
void MagTest::SetMagTestStopPosition()
{
    MagExchangeSteps steps;
    steps.ackTimeoutS = 5;
    steps.replyTimeoutS = 5;
    steps.replyMinBytes = 8;
    MagExchangeResult r = MagTestExchange(ctx_.port(), ctx_.clock(), [this](const QString& t) { log(t); },
                                          ReaderFrame(0x2E, 0x32), steps, page_.MagWaitDeadline);
    if (r.outcome != MagOutcome::Ok) return setupFailed(r);
    if (codeOf(r.reply) == 'Y') {
        MagCmdOk = kTrue;
        return;
    }
    Ui& ui = ctx_.ui();
    ui.msgBox(QStringLiteral("设置停卡位置失败"), MsgIcon::Information, QStringLiteral("连续读卡"));
    if (negative(r.reply)) ShowReaderError(ui, codeOf(r.reply));
    log(QStringLiteral("\r\n"));
    setupFailed(r);
}
