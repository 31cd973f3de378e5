/*
 * Switches the reader's own sending of card data on or off, using the page's choices of data form,
 * tracks and validity. Both entry points share one routine, which builds the frame, runs
 * MagTestExchange and turns its outcome into message boxes. Success is reported only when
 * switching on, through MagCmdOk.
 */
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderFrame.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTestExchange.h"
#include "reader/magnetic/MagTestLog.h"

#include <QRadioButton>

void MagCardPage::ReadMagTypeMYZEnable() { runUploadSwitch(true); }
void MagCardPage::ReadMagTypeMYZDisable() { runUploadSwitch(false); }

// 02 00 06 46 30 mode switch tracks valid 03 BCC, through the test's own handshake; the
// exchange goes to the test log, never to the monitor.
void MagCardPage::runUploadSwitch(bool allowUpload)
{
    Ui& ui = ctx_.ui();
    Clock& clock = ctx_.clock();
    // Tested here because MagTestExchange does not look at PortReady.
    if (PortReady != kTrue) {
        ShowPortNotSet(ui);
        return;
    }
    auto log = [&](const QString& text) { WriteMagAutoLog(ui, clock, text); };
    enum class Box { None, Comm, Data } box = Box::None;

    // The choices are stored before the exchange and stay stored if it fails.
    MagTrackSelect = trackSelectChar();
    MagBinaryMode = MreadOption2->isChecked() ? kTrue : kFalse;
    const uint8_t mode = MagBinaryMode == kTrue ? '1' : '0';
    const uint8_t valid = DatavaliOption[0]->isChecked() ? '1' : '0';
    // The switch byte is '0' to allow uploading and '1' to stop it. Allowing it with binary data
    // and the first validity option gives the body 46 30 31 30, the track character, 31.
    const std::vector<uint8_t> frame = ReaderFrame(0x46, 0x30, {mode, uint8_t(allowUpload ? '0' : '1'), MagTrackSelect, valid});

    MagExchangeSteps steps;
    steps.ackPauseMs = 100;
    steps.replyTimeoutS = 3;
    // Nine bytes only start the settling pause; the status is the tenth byte, at offset 9, and has
    // to arrive by the end of that pause.
    steps.replyMinBytes = 9;
    steps.settlePauseMs = 100;
    steps.emptyLineAfterReply = false;
    const MagExchangeResult r = MagTestExchange(ctx_.port(), clock, log, frame, steps, MagWaitDeadline);

    if (isCommFailure(r.outcome) || r.vanished) {
        box = Box::Comm;
    } else if (r.outcome == MagOutcome::RuntimeError) {
        box = Box::Data;
    } else if (r.outcome == MagOutcome::Ok) {
        // Counted from STX: 3 is the first body byte, 5 a negative reply's code, 9 the status.
        const QByteArray& f = r.reply;
        // Keeps the reads at offsets 3, 5 and 9 inside the reply; a reply of exactly nine bytes
        // ends in the data box.
        if (f.size() <= 9) {
            box = Box::Data;
        } else {
            const uint8_t status = uint8_t(f.at(9));
            // Nothing here sets MagCmdOk to false, so a caller that tests it must reset it before
            // the call.
            if (allowUpload && status == 'Y') MagCmdOk = kTrue;
            if (allowUpload && status == 'N')
                ui.msgBox(QStringLiteral("设置读卡方式失败"), MsgIcon::Information, QStringLiteral("设置读卡"));
            // Independent of the status test above, so one reply can bring up both boxes.
            if (uint8_t(f.at(3)) == 'N') ShowReaderError(ui, uint8_t(f.at(5)), true);
        }
    }
    // A wrong check byte ends the command without a message.
    if (box == Box::Comm) ShowCommError(ui);
    if (box == Box::Data) ShowDataError(ui);
    // Writes the empty line that emptyLineAfterReply left out, after any boxes and for failed
    // exchanges as well.
    log(QString());
}
