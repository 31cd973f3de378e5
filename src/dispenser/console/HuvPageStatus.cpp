// The ZAN-HUV/JEX page's status side: the AP and RF decodes, the drawing, the poll and the
// two status buttons.
#include "dispenser/console/DispenserDrawing.h"
#include "dispenser/console/HuvPage.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"
#include "dispenser/link/HuvStatus.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
QChar byteChar(char c) { return QChar(uchar(c)); }
bool is(QChar c, char v) { return c == QLatin1Char(v); }
}  // namespace

// Only the two flags change here; the buttons follow on a later poll tick, and only outside an
// automatic run. Where a button must go dead at once, the decodes also disable it directly.
void HuvPage::setFlags(bool issue, bool capture)
{
    CanIssueHUV = issue;
    CanCaptureHUV = capture;
}

void HuvPage::buttonsOff()
{
    FakaHUV->setEnabled(false);
    ShoukaHUV->setEnabled(false);
}

void HuvPage::addText(const QString& text) { ListHUV1->addItem(text); }

void HuvPage::LineHigh_displayHUV(bool show)
{
    for (int i = 11; i <= 13; ++i) drawing->setLineShown(QStringLiteral("LineHUV%1").arg(i), show);
}

void HuvPage::LineLow_displayHUV(bool show)
{
    for (int i = 14; i <= 16; ++i) drawing->setLineShown(QStringLiteral("LineHUV%1").arg(i), show);
}

void HuvPage::LINE_displayHUV(bool l17, bool l18, bool l19, bool l20, bool l21, bool l22)
{
    const bool shown[] = {l17, l18, l19, l20, l21, l22};
    for (int i = 0; i < 6; ++i) drawing->setLineShown(QStringLiteral("LineHUV%1").arg(17 + i), shown[i]);
}

// Works as a small state machine across successive replies. '4' (capture) or '8' (issue) marks an
// operation as pending, and a later '0' (success) or '1' (capture error) or '2' (issue error)
// settles it. Clearing the pending flag makes each outcome count once: with AP replies '8', '0',
// '0' the first '0' raises counter 6 and the second only shows the text. The RF decode passes
// counting as false, so it touches no counters, permission flags or timers here.
void HuvPage::decodeOperation(QChar s2, bool counting, bool& ended)
{
    ended = false;
    if (is(s2, '0')) {
        // The caller has just cleared the list, so a '0' that repeats after a finished operation
        // has to write its result and set its flags again from these remembered outcomes.
        if (LastIssueOKHUV) {
            addText(QStringLiteral("发卡成功"));
            if (counting) setFlags(false, true);
        } else if (LastCaptureOKHUV) {
            addText(QStringLiteral("收卡成功"));
            if (counting) setFlags(true, false);
        }
        if (IssuingHUV) {
            IssuingHUV = false;
            addText(QStringLiteral("发卡成功"));
            LastIssueOKHUV = true;
            LastCaptureOKHUV = false;
            if (!counting) return;
            addOne(6);
            recomputeRate(7, 5, 8);
            // In capture mode an issue is half a cycle: the capture follows after 3 s and the
            // count limit is tested only once that capture succeeds. In out mode each issue is a
            // whole cycle, so the limit is tested here.
            if (AutoRunHUV) {
                ++AutoCountHUV;
                if (AutoModeCaptureHUV) {
                    shoukatimeHUV->setInterval(3000);
                    shoukatimeHUV->start();
                } else if (AutoModeOutHUV) {
                    fakatimeHUV2->setInterval(3000);
                    fakatimeHUV2->start();
                    if (countMet()) onAutostopHUVClicked();
                }
            }
        } else if (CapturingHUV) {
            CapturingHUV = false;
            addText(QStringLiteral("收卡成功"));
            LastIssueOKHUV = false;
            LastCaptureOKHUV = true;
            if (!counting) return;
            addOne(11);
            recomputeRate(10, 12, 9);
            if (countMet()) onAutostopHUVClicked();
            else if (AutoRunHUV && AutoModeCaptureHUV) {
                fakatimeHUV1->setInterval(3000);
                fakatimeHUV1->start();
            }
        }
    } else if (is(s2, '1') || is(s2, '2')) {
        const bool capture = is(s2, '1');
        // The reference lets one path serve both operations. Only an error that meets a pending
        // operation raises the error counter; the same error on the next poll just repeats its
        // text.
        bool& pending = capture ? CapturingHUV : IssuingHUV;
        if (pending) {
            pending = false;
            if (counting) {
                setFlags(false, false);
                buttonsOff();
                addOne(capture ? 10 : 7);
                if (capture) recomputeRate(10, 12, 9);
            }
        }
        if (counting && !capture) recomputeRate(7, 5, 8);
        LastIssueOKHUV = LastCaptureOKHUV = false;
        addText(capture ? QStringLiteral("收卡错误") : QStringLiteral("发卡错误"));
        if (counting && AutoRunHUV) {
            // Cleared before the stop so that a repeated error status does not stop the run a
            // second time.
            AutoRunHUV = false;
            onAutostopHUVClicked();
        }
    } else if (is(s2, '4') || is(s2, '8')) {
        const bool capture = is(s2, '4');
        if (counting) {
            setFlags(false, false);
            buttonsOff();
        }
        LastIssueOKHUV = LastCaptureOKHUV = false;
        (capture ? CapturingHUV : IssuingHUV) = true;
        addText(capture ? QStringLiteral("正在收卡") : QStringLiteral("正在发卡"));
        ended = counting;  // the AP decode ends here; the RF decode goes on
    }
}

// '0' shows both stack drawings, while '1' hides the high one and leaves the low one as it is. The
// jam and overlap codes '2' to '4' leave the drawing alone. Only the AP decode passes setsFlags,
// and then a jam or overlap forbids both operations and disables the issue button without waiting
// for a tick.
void HuvPage::decodeStack(QChar s3, bool setsFlags)
{
    if (is(s3, '0')) {
        LineHigh_displayHUV(true);
        LineLow_displayHUV(true);
    } else if (is(s3, '1')) {
        LineHigh_displayHUV(false);
        addText(QStringLiteral("卡箱预空"));
        if (setsFlags) setFlags(true, false);
    } else if (is(s3, '2') || is(s3, '3') || is(s3, '4')) {
        const bool overlap = is(s3, '4');
        addText(overlap ? QStringLiteral("重叠卡") : setsFlags ? QStringLiteral("夹卡") : QStringLiteral("发卡器夹卡"));
        if (setsFlags) {
            setFlags(false, false);
            FakaHUV->setEnabled(false);
        }
    }
}

void HuvPage::decodePosition(QChar s4, bool rf)
{
    // A code without a row changes neither drawing, texts nor flags.
    const huv::PositionRow* row = huv::positionRow(s4);
    if (!row) return;
    if (row->hideStacks) {
        LineHigh_displayHUV(false);
        LineLow_displayHUV(false);
    }
    // The line to show depends on the issue target as well as the position. A value of 19, for
    // example, shows LineHUV19 and hides the other five of 17 to 22; kUnchanged keeps them all as
    // drawn.
    const int line = row->lineByTarget[size_t(IssueTargetHUV)];
    if (line != huv::kUnchanged) LINE_displayHUV(line == 17, line == 18, line == 19, line == 20, line == 21, line == 22);
    for (const QString& t : row->texts) addText(t);
    switch (rf ? row->rf : row->ap) {
    case huv::Flags::Keep: break;
    case huv::Flags::FalseFalse: setFlags(false, false); break;
    case huv::Flags::FalseTrue: setFlags(false, true); break;
    case huv::Flags::TrueFalse: setFlags(true, false); break;
    case huv::Flags::TrueTrue: setFlags(true, true); break;
    }
}

// The steps run in a fixed order and each may overwrite the permission flags, so the last one that
// sets them wins. With s2 at '4' or '8' the decode stops after the operation step, which keeps
// both flags false and leaves the drawing as it stood.
void HuvPage::AP_Status_ProcessHUV(QChar s1, QChar s2, QChar s3, QChar s4)
{
    ListHUV1->clear();
    if (is(s1, '1')) addText(QStringLiteral("回收槽满"));
    else if (is(s1, '2')) {
        addText(QStringLiteral("发卡机警告"));
        setFlags(false, false);
    }
    bool ended = false;
    decodeOperation(s2, true, ended);
    if (ended) return;
    decodeStack(s3, true);
    decodePosition(s4, false);
    // Runs last on purpose: with all four codes '0' it replaces whatever lines and flags the
    // position row chose, showing all six lines and allowing an issue only.
    if (is(s1, '0') && is(s2, '0') && is(s3, '0') && is(s4, '0')) {
        LINE_displayHUV(true, true, true, true, true, true);
        addText(QStringLiteral("卡箱足卡"));
        addText(QStringLiteral("等待发卡"));
        setFlags(true, false);
    }
}

void HuvPage::RF_Status_ProcessHUV(QChar r1, QChar r2, QChar r3)
{
    ListHUV1->clear();
    bool ended = false;
    // With counting false, ended stays false, so the RF decode has no early exit and goes on to
    // the stack and position even while a card is moving.
    decodeOperation(r1, false, ended);
    decodeStack(r2, false);
    decodePosition(r3, true);
    if (is(r1, '0') && is(r2, '0') && is(r3, '0')) {
        LINE_displayHUV(true, true, true, true, true, true);
        addText(QStringLiteral("卡箱足卡"));
        addText(QStringLiteral("等待发卡"));
        setFlags(true, false);
    }
}

// An empty array is the one sign of failure, for a time-out as well as for a port error, so
// callers test for it or check the size before indexing.
QByteArray HuvPage::readReply(int count, int64_t deadlineTicks, bool exact)
{
    try {
        if (!dispenser::waitForBytes(MSCommHUV, ctx_.clock(), count, deadlineTicks, exact)) return QByteArray();
        // A length of 0 makes Input() take everything that waits, so without exact the result may
        // be longer than count.
        MSCommHUV.setInputLen(0);
        return MSCommHUV.Input();
    } catch (const CommError& e) {
        link.Error_processHUV(e);  // the device vanished after its ACK
        return QByteArray();
    }
}

QByteArray HuvPage::awaitReply(int seconds, int count, bool exact)
{
    // The reference writes the rounded deadline into the context's shared field, and the wait then
    // ends at that same value.
    int32_t& deadline = ctx_.waitDeadline();
    deadline = dispenser::deadlineSeconds(ctx_.clock(), seconds);
    return readReply(count, dispenser::secondsToTicks(deadline), exact);
}

// The timed query demands exactly nine bytes and drops any other reply silently, leaving the list
// and flags of the last decode in place. It writes nothing to the back-value box.
void HuvPage::AP_Status_timeHUV()
{
    if (link.Host_Command_Unit_timeHUV(QStringLiteral("AP")) != QLatin1String("OK")) return;
    const QByteArray r = awaitReply(5, 9, true);
    if (r.size() != 9 || r[1] != 'S' || r[2] != 'F') return;
    // Set by the timed query alone; the AP button decodes the same position byte without touching
    // it.
    CardInPathHUV = r[6] == '1' || r[6] == '2' || r[6] == '3' || r[6] == '9';
    AP_Status_ProcessHUV(byteChar(r[3]), byteChar(r[4]), byteChar(r[5]), byteChar(r[6]));
}

void HuvPage::onTimerHUVTick()
{
    if (!CommIdleHUV) return;
    CommIdleHUV = false;
    // The buttons take the flags left by earlier decodes, because the query comes later in the
    // tick. During an automatic run they are not updated here.
    if (!AutoRunHUV) {
        FakaHUV->setEnabled(CanIssueHUV);
        ShoukaHUV->setEnabled(CanCaptureHUV);
    }
    // A tick that came at 1500 ms switches the poll to 500 ms; the following ticks skip this
    // block.
    if (TimerHUV->interval() == 1500) {
        TimerHUV->stop();
        TimerHUV->setInterval(500);
        TimerHUV->start();
    }
    AP_Status_timeHUV();
    CommIdleHUV = true;
}

// Shared body of the AP and RF buttons, in which length also selects the decode: 9 means AP,
// anything else RF. Once past the idle check, every path reaches the end, where the idle flag is
// restored and the poll enabled again.
void HuvPage::statusButton(const QString& command, int length)
{
    if (!CommIdleHUV) return;
    CommIdleHUV = false;
    TimerHUV->stop();
    ListHUV1->clear();
    ZANHUVBACKVELUE->clear();
    if (link.Host_Command_UnitHUV(command) == QLatin1String("OK")) {
        const QByteArray r = awaitReply(4, length, false);
        if (!r.isEmpty()) {
            ctx_.appendMonitor(ReplyLineHUV(r));
            // AP decodes any reply of nine bytes or more, RF only one of exactly eight.
            const bool decodes = (length == 9 || r.size() == length) && r[1] == 'S' && r[2] == 'F';
            if (decodes && length == 9) {
                ZANHUVBACKVELUE->setText(QString::fromLatin1(r.mid(3, 4)));
                AP_Status_ProcessHUV(byteChar(r[3]), byteChar(r[4]), byteChar(r[5]), byteChar(r[6]));
            } else if (decodes) {
                ZANHUVBACKVELUE->setText(QString::fromLatin1(r.mid(3, 3)));
                RF_Status_ProcessHUV(byteChar(r[3]), byteChar(r[4]), byteChar(r[5]));
            }
        }
    }
    CommIdleHUV = true;
    enablePoll();
}

void HuvPage::onAPHUVClicked() { statusButton(QStringLiteral("AP"), 9); }

void HuvPage::onRFHUVClicked() { statusButton(QStringLiteral("RF"), 8); }
