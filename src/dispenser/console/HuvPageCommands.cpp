// The ZAN-HUV/JEX page's commands and its continuous issuing run.
#include "dispenser/link/DispenserLine.h"
#include "dispenser/console/HuvPage.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/HuvStatus.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// One choice of the FC list: the text to match, the command to send and the value for
// IssueTargetHUV.
struct FcTarget {
    const char* text;
    const char* command;
    int32_t target;
};
// Matched by text because the list box has another order: "到传感器1" comes before "离开传感器2" there. The
// target is not the command's digit either; "FC6" has target 1.
const FcTarget kFcTargets[] = {
    {"到传感器3", "FC1", 0}, {"到传感器2", "FC6", 1}, {"离开传感器3", "FC2", 2}, {"离开传感器2", "FC3", 3},
    {"到传感器1", "FC7", 4}, {"发卡到卡机口", "FC4", 5}, {"发卡到卡机口外", "FC0", 6},
};
// The position is the digit sent with "CS", so 9600 at index 3 becomes "CS3".
const char* const kBauds[] = {"1200", "2400", "4800", "9600", "19200", "38400"};

bool ok(const QString& r) { return r == QLatin1String("OK"); }

}  // namespace

// Runs one command with the line to itself: a call while another exchange holds CommIdleHUV is
// dropped, not queued, and the poll rests meanwhile. A return inside the body leaves just the
// lambda, so the flag and the poll are restored after a refused command as well.
template <class F>
void HuvPage::claimed(F body)
{
    if (!CommIdleHUV) return;
    CommIdleHUV = false;
    TimerHUV->stop();
    body();
    CommIdleHUV = true;
    enablePoll();
}

void HuvPage::onFakaHUVClicked()
{
    claimed([this] {
        setFlags(false, false);
        buttonsOff();
        ListHUV1->clear();
        // Lowered before sending and raised only after "OK", so a refused issue is neither counted
        // nor followed up as one in progress.
        IssuingHUV = false;
        ZANHUVBACKVELUE->clear();
        if (!ok(link.Host_Command_UnitHUV(QStringLiteral("DC")))) return;
        CardIssuedHUV = true;
        addOne(5);
        IssuingHUV = true;
        IssueTargetHUV = 5;
        // A capture run counts as running from its first acknowledged issue, not from the click
        // that started it.
        if (AutoModeCaptureHUV) AutoRunHUV = true;
    });
}

void HuvPage::onShoukaHUVClicked()
{
    claimed([this] {
        setFlags(false, false);
        buttonsOff();
        ListHUV1->clear();
        CapturingHUV = false;
        ZANHUVBACKVELUE->clear();
        // As with issuing, the command count in label 12 and CapturingHUV change only on an
        // acknowledgement.
        if (!ok(link.Host_Command_UnitHUV(QStringLiteral("CP")))) return;
        addOne(12);
        CapturingHUV = true;
    });
}

void HuvPage::onFCHUVClicked()
{
    // Tested here as well as in claimed(), because the fields and the issue state below are
    // changed before claimed() is reached.
    if (!CommIdleHUV) return;
    ZANHUVBACKVELUE->clear();
    IssuingHUV = false;
    ListHUV1->clear();
    const FcTarget* t = nullptr;
    for (const FcTarget& f : kFcTargets)
        if (ZANHUVFcAdd->currentText() == QString::fromUtf8(f.text)) t = &f;
    if (!t) {
        ctx_.ui().msgBox(QStringLiteral("请先选择发卡位位置"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    IssueTargetHUV = t->target;
    claimed([this, t] {
        if (!ok(link.Host_Command_UnitHUV(QString::fromLatin1(t->command)))) return;
        addOne(5);
        CardIssuedHUV = true;
        IssuingHUV = true;
    });
}

void HuvPage::onOutAutoHUVClicked()
{
    claimed([this] {
        setFlags(false, false);
        buttonsOff();
        IssuingHUV = false;
        if (!ok(link.Host_Command_UnitHUV(QStringLiteral("FC0")))) return;
        CardIssuedHUV = true;
        addOne(5);
        IssuingHUV = true;
        // The same target as the "FC0" entry of kFcTargets; the timed repeats do not set it again.
        IssueTargetHUV = 6;
        if (AutoModeOutHUV) AutoRunHUV = true;
    });
}

void HuvPage::stopOneShots()
{
    fakatimeHUV1->stop();
    fakatimeHUV2->stop();
    shoukatimeHUV->stop();
}

void HuvPage::reset(bool withBox)
{
    if (!CommIdleHUV) return;
    CommIdleHUV = false;
    TimerHUV->stop();
    ListHUV1->clear();
    ZANHUVBACKVELUE->clear();
    CapturingHUV = IssuingHUV = LastCaptureOKHUV = LastIssueOKHUV = false;
    // A pending issue or capture step would otherwise fire into the reset.
    stopOneShots();
    applyControls(ResetColumn);
    const bool accepted = ok(link.Host_Command_UnitHUV(QStringLiteral("RS")));
    // A card seen in the path before any issue was the dispenser's own: no box for it.
    if (withBox && accepted && !(!CardIssuedHUV && CardInPathHUV))
        ctx_.ui().msgBox(QStringLiteral("复位成功\r\n发卡机在检测工作环境\r\n请等待1秒钟后再操作！"), MsgIcon::Information,
                         QStringLiteral("信息！"));
    CommIdleHUV = true;
    // Polls more slowly after a reset, whose box asks for a second's wait before the next
    // operation.
    TimerHUV->setInterval(1500);
    enablePoll();
}

void HuvPage::onRSHUVClicked() { reset(true); }

void HuvPage::RS_silentHUV() { reset(false); }

void HuvPage::onCSHUVClicked()
{
    if (!CommIdleHUV) return;
    CommIdleHUV = false;
    TimerHUV->stop();
    ZANHUVBACKVELUE->clear();
    ListHUV1->clear();
    const QString text = cmbBautHUV->currentText();
    // Stays -1 when the text matches no entry, which the check below turns into a warning instead
    // of a command.
    int code = -1;
    for (int i = 0; i < 6; ++i)
        if (text == QLatin1String(kBauds[i])) code = i;
    if (code < 0) {
        // A frame without a command would be acknowledged as a change that never happened.
        ctx_.ui().msgBox(QStringLiteral("无效的波特率设置！"), MsgIcon::Warning, QStringLiteral("警告"));
        CommIdleHUV = true;
        TimerHUV->start();
        return;
    }
    if (ok(link.Host_Command_UnitHUV(QStringLiteral("CS%1").arg(code)))) {
        ctx_.ui().msgBox(QStringLiteral("波特率设置成功\r\n波特率为：\r\n") + text + QStringLiteral("\r\n请重新设置串口"),
                         MsgIcon::Information, QStringLiteral("更改发卡机波特率!"));
        // The open port still has the old speed, so it is closed and has to be set again, as the
        // box says.
        onCloseComHUVClicked();
    }
    CommIdleHUV = true;
}

void HuvPage::onAutofakaHUVClicked()
{
    const int64_t n = leadingNumber(TextHUV1->text());
    // Without the tick, or with a count such as 0, no run starts and the counters keep their
    // values.
    if (!CheckHUV1->isChecked() || n < 1) {
        ctx_.ui().msgBox(QStringLiteral("连续发卡数就小于100000"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    ListHUV1->clear();
    onCLEARDATAHUVClicked();
    AutoCountHUV = 0;
    AutoRunHUV = IssuingHUV = CapturingHUV = LastIssueOKHUV = LastCaptureOKHUV = false;
    stopOneShots();
    applyControls(RunStartColumn);
    // Exactly one mode flag is set, and before the first issue, because the handler called reads
    // it after "OK" to raise AutoRunHUV.
    if (OptionHUV2[1]->isChecked()) {
        AutoModeOutHUV = true;
        AutoModeCaptureHUV = false;
        onOutAutoHUVClicked();
    } else {
        AutoModeCaptureHUV = true;
        AutoModeOutHUV = false;
        onFakaHUVClicked();
    }
}

bool HuvPage::captureAtOutlet(const QByteArray& r)
{
    // The length is tested first, so an empty or short reply is never indexed. A reply with "SF"
    // at bytes 1 and 2 and '1' or '9' at byte 6 goes on to the capture.
    if (r.size() != 9 || r[1] != 'S' || r[2] != 'F' || (r[6] != '1' && r[6] != '9')) return false;
    CapturingHUV = false;
    if (!ok(link.Host_Command_UnitHUV(QStringLiteral("CP")))) return false;
    addOne(12);
    CapturingHUV = true;
    // True means that "CP" was acknowledged, which lets the caller end its retries.
    return true;
}

void HuvPage::onAutostopHUVClicked()
{
    // Just a capture run asks for the status once more, so that a last card at the outlet is still
    // taken in. The mode flags are cleared further down because this test needs them.
    if (AutoRunHUV && AutoModeCaptureHUV) {
        shoukatimeHUV->stop();
        TimerHUV->stop();
        if (ok(link.Host_Command_UnitHUV(QStringLiteral("AP")))) {
            const QByteArray r = awaitReply(4, 9, false);
            if (!r.isEmpty()) ctx_.appendMonitor(ReplyLineHUV(r));
            captureAtOutlet(r);
        }
    }
    LastCaptureOKHUV = LastIssueOKHUV = AutoRunHUV = AutoModeCaptureHUV = AutoModeOutHUV = false;
    stopOneShots();
    applyControls(RunStopColumn);
    TimerHUV->setInterval(500);
    enablePoll();
}

// Sends the run's next issue. The timer is stopped only after "OK", so a refused command is tried
// again at its next tick, 3000 ms later.
void HuvPage::nextIssue(QTimer* timer, const QString& command, bool mode)
{
    TimerHUV->stop();
    IssuingHUV = false;
    if (ok(link.Host_Command_UnitHUV(command))) {
        addOne(5);
        timer->stop();
        IssuingHUV = true;
        if (mode) AutoRunHUV = true;
    }
    TimerHUV->setInterval(500);
    enablePoll();
}

void HuvPage::onfakatimeHUV1Tick() { nextIssue(fakatimeHUV1, QStringLiteral("DC"), AutoModeCaptureHUV); }

void HuvPage::onfakatimeHUV2Tick() { nextIssue(fakatimeHUV2, QStringLiteral("FC0"), AutoModeOutHUV); }

void HuvPage::onshoukatimeHUVTick()
{
    TimerHUV->stop();
    if (ok(link.Host_Command_UnitHUV(QStringLiteral("AP")))) {
        const QByteArray r = awaitReply(5, 9, false);
        if (r.size() == 9) {
            ctx_.appendMonitor(ReplyLineHUV(r));
            // The timer keeps ticking until a capture is acknowledged; no reply, a reply of
            // another length or a card not yet at the outlet means another try.
            if (captureAtOutlet(r)) shoukatimeHUV->stop();
        }
    }
    TimerHUV->setInterval(500);
    enablePoll();
}
