/*
 * Serves the magnetic page's single commands: reading a card, clearing the reader's buffer, and
 * saving or clearing what the track boxes show. A read takes two steps: the click sends the
 * command and leaves the answer in ReplyBuffer, and the ReadTrackTime tick parses it into the
 * boxes and counters. MagBinaryMode carries the chosen data form from the click to that tick.
 */
#include "platform/ModuleState.h"
#include "platform/SaveAsDialog.h"
#include "platform/Ui.h"
#include "reader/link/DailyFile.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTestLog.h"
#include "reader/magnetic/TrackReply.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <exception>

int16_t MagReadBusy = 0;

// 02 00 04 45 30 mode tracks 03 BCC; the reply waits in ReplyBuffer until ReadTrackTime fires,
// after this click has given its controls back.
void MagCardPage::onReadCardCommClicked()
{
    // A click that arrives while an earlier one is still in its exchange changes nothing. There is
    // no return between setting the flag and clearing it below, so the controls come back on the
    // port and reply failures too.
    if (MagReadBusy == kTrue) return;
    MagReadBusy = kTrue;
    ctx_.setFrameCommEnabled(false);
    ReadCardComm->setEnabled(false);
    if (PortReady != kTrue) {
        ShowPortNotSet(ctx_.ui());
    } else {
        // Cleared before the exchange, so a failed read leaves empty boxes and not the previous
        // card's tracks. The counters stay.
        ClearTrackText(tracks);
        ReplyBuffer = ReaderReply{};
        MagTrackSelect = trackSelectChar();
        uint8_t mode = '0';
        if (MreadOption1->isChecked()) {
            MagBinaryMode = kFalse;
        } else if (MreadOption2->isChecked()) {
            mode = '1';
            MagBinaryMode = kTrue;
        }
        // Without a reply the timer is not started, and nothing is parsed or counted.
        if (ctx_.exchange(ReaderFrame(0x45, 0x30, {mode, MagTrackSelect}), ReplyBuffer) == kExchangeOk &&
            ReplyBuffer.count != 0) {
            ReadTrackTime->setInterval(50);
            ReadTrackTime->start();
        }
    }
    ctx_.setFrameCommEnabled(true);
    ReadCardComm->setEnabled(true);
    MagReadBusy = kFalse;
}

void MagCardPage::onReadTrackTimeTimer()
{
    // Stopped before parsing, so that one reply is counted once and not again at a further tick.
    ReadTrackTime->stop();
    try {
        // A counter caption that is not a number makes the parser throw; boxes and counters
        // written before that keep their new values.
        ParseTrackReply(tracks, ReplyBuffer.buf.data(), ReplyBuffer.count, MagBinaryMode == kTrue);
    } catch (const std::exception&) {
        ctx_.ui().msgBox(QStringLiteral("读磁卡数据时产生错误"), MsgIcon::Warning, QStringLiteral("警告"));
    }
}

// 47 30 on a ZAN-MYZ, 45 39 on any other reader; the status character is at offset 2.
void MagCardPage::onClearReaderBufferClicked()
{
    Ui& ui = ctx_.ui();
    if (PortReady != kTrue) {
        ShowPortNotSet(ui);
        return;
    }
    const bool myz = ctx_.model() == QLatin1String("ZAN-MYZ");
    ReaderReply reply;
    // A failed exchange or an empty reply ends here without a result box of this command.
    if (ctx_.exchange(ReaderFrame(myz ? 0x47 : 0x45, myz ? 0x30 : 0x39), reply) != kExchangeOk || reply.count == 0) return;
    const int status = reply.status(2);
    const QString title = QStringLiteral("清除磁卡数据");
    if (status == 'Y') ui.msgBox(QStringLiteral("清除磁卡数据成功"), MsgIcon::Information, title);
    if (status == 'N') ui.msgBox(QStringLiteral("清除磁卡数据失败"), MsgIcon::Information, title);
}

namespace {

// Leading and trailing blanks only: a track's own line breaks go into the file as they are.
QString trimBlanks(const QString& s)
{
    // A track of blanks only gives an empty string, as from runs up to to. Blanks before a line
    // break stay: "  AB " followed by CR LF becomes "AB " and CR LF.
    int from = 0, to = int(s.size());
    while (from < to && s.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

}  // namespace

QString MagCardPage::savedTracksText() const
{
    // Each track gets its line even when its box is empty, for example "Track2=". The last line
    // has no CR LF after it.
    QStringList lines;
    for (int t = 0; t < 3; ++t)
        lines << QStringLiteral("Track%1=").arg(t + 1) + trimBlanks(trackBoxText(tracks.TrackText[size_t(t)]));
    return lines.join(QStringLiteral("\r\n"));
}

void MagCardPage::onMCARDSaveClicked()
{
    SaveAsDialog(ctx_.ui(), savedTracksText(), QStringLiteral("File Name is "), QStringLiteral("Full path and file is "));
}

void MagCardPage::onMCleartrackClicked()
{
    // ClearTrackText leaves the counters alone, so both calls are needed for a full reset.
    ClearTrackText(tracks);
    ClearTrackCounters(tracks);
}

// The same base name as the test log's writer uses, so both mean the same daily file.
void MagCardPage::onOpenMagFileBtnClicked() { OpenLogInNotepad(ctx_.ui(), QString::fromLatin1(kMagAutoBase)); }
