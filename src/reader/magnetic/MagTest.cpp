/*
 * Runs the repeated read test as a chain of one-step timers. The start button checks the port, the
 * target and the model, locks the controls, sends any set-up commands and arms the first timer;
 * after that each step decides what is armed next. receiveTracks takes in a track reply and
 * updates the counters, whose values live in the label texts. Endings go through
 * onRsCommandClicked, which disarms the timers and gives the controls back. MagTestRunning marks a
 * test in progress, and MagCmdOk tells whether the last set-up command or upload switch succeeded.
 */
#include "reader/magnetic/MagTest.h"

#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTestExchange.h"
#include "reader/magnetic/MagTestLog.h"
#include "reader/magnetic/TrackReply.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

const QStringList& testedModels()
{
    static const QStringList models{QStringLiteral("ZAN-TOQ"), QStringLiteral("ZAN-PUX"), QStringLiteral("ZAN-RIJ"),
                                    QStringLiteral("ZAN-MYZ")};
    return models;
}

// The largest whole number not above the box's number; nothing when the text is no number or
// the number lies beyond what the 32-bit target holds.
std::optional<int32_t> wholeCount(const QString& text)
{
    bool isNumber = false;
    // Fractions are cut downwards: 12.7 becomes 12, and 0.5 becomes 0, which the start then
    // refuses.
    const double count = std::floor(text.trimmed().toDouble(&isNumber));
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // check must come before the cast, since converting a double outside the range of int32_t is
    // undefined.
    if (!isNumber || !(count >= INT32_MIN && count <= INT32_MAX)) return std::nullopt;
    return int32_t(count);
}

}  // namespace

MagTest::MagTest(ReaderContext& ctx, MagCardPage& page)
    : QObject(&page), ctx_(ctx), page_(page), tracks_(page.tracks)
{
    Timera = new StepTimer(page_.McardFrame2, QStringLiteral("Timera"), 100, [this] { TimeraTimer(); }, guard);
    TimerPUXa = new StepTimer(page_.McardFrame2, QStringLiteral("TimerPUXa"), 500, [this] { TimerPUXaTimer(); }, guard);
    TimerPUXb = new StepTimer(page_.McardFrame2, QStringLiteral("TimerPUXb"), 1, [this] { TimerPUXbTimer(); }, guard);
    TimerMYZa = new StepTimer(page_.McardFrame2, QStringLiteral("TimerMYZa"), 1, [this] { TimerMYZaTimer(); }, guard);
    TimerMYZb = new StepTimer(page_.McardFrame2, QStringLiteral("TimerMYZb"), 500, [this] { TimerMYZbTimer(); }, guard);

    // Reads, errors and error rate of the test, beside the start and stop buttons.
    auto* row = new QHBoxLayout;
    // Adds a caption and a value label to the row. The label starts at "0" because its text is the
    // counter itself and is read back as a number.
    auto counter = [&](const char* caption, const QString& name) {
        row->addWidget(new QLabel(QString::fromUtf8(caption), page_.McardFrame2));
        auto* l = named(new QLabel(QStringLiteral("0"), page_.McardFrame2), name);
        row->addWidget(l);
        return l;
    };
    ReadNumLabel = counter("读卡次数", QStringLiteral("ReadNumLabel"));
    ErrNumLabel = counter("错误次数", QStringLiteral("ErrNumLabel"));
    Rate = counter("错误率", QStringLiteral("Rate"));
    row->addWidget(named(new QLabel(QStringLiteral("%"), page_.McardFrame2), QStringLiteral("Label14")));
    // MagCardPage gives this group a QVBoxLayout, so the row is placed below the stop button.
    if (auto* box = qobject_cast<QBoxLayout*>(page_.McardFrame2->layout())) box->addLayout(row);

    connect(page_.RCommand, &QPushButton::clicked, this, [this] { onRCommandClicked(); });
    connect(page_.RsCommand, &QPushButton::clicked, this, [this] { onRsCommandClicked(); });
}

void MagTest::log(const QString& text) { WriteMagAutoLog(ctx_.ui(), ctx_.clock(), text); }

// The timer is off while its interval changes, so the countdown starts with the new value.
void MagTest::rearm(StepTimer* timer, int intervalMs)
{
    timer->setEnabled(false);
    timer->setInterval(intervalMs);
    timer->setEnabled(true);
}

void MagTest::onRCommandClicked()
{
    Ui& ui = ctx_.ui();
    // Without a port nothing is touched, as with every reader command.
    if (PortReady != kTrue) {
        ShowPortNotSet(ui);
        return;
    }
    // Disabled before the checks, so each refusal below has to enable it again.
    ctx_.setFrameCommEnabled(false);
    // With the flag false and the count zero, TimeraTimer treats the first poll as a new status
    // and logs it in full.
    SameStatusCount = 0;
    SameStatusFlag = kFalse;
    LastStatusByte = 0;
    page_.onMCleartrackClicked();
    for (QLabel* l : {ReadNumLabel, ErrNumLabel, Rate}) l->setText(QStringLiteral("0"));
    const std::optional<int32_t> target = wholeCount(page_.LianXuText->text());
    if (target) MagTestTarget = *target;
    if (!target || *target < 1) {
        ctx_.setFrameCommEnabled(true);
        ui.msgBox(QStringLiteral("设置连续读卡数应大于0"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    ctx_.stopRecordToFile();
    const QString model = ctx_.model();
    if (!testedModels().contains(model)) {
        // The count box and the log button stay usable: no stop would come to give them back.
        ctx_.setFrameCommEnabled(true);
        ui.msgBox(QStringLiteral("演示程序没有做该机型连续操作功能"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    // Unlocked again by onRsCommandClicked, so from here on a failure has to go through the stop.
    page_.LianXuText->setEnabled(false);
    page_.OpenMagFileBtn->setEnabled(false);
    // The day's log is begun anew only by a start that runs, so a refused one keeps its records.
    QFile f(magAutoLogPath(ui, ctx_.clock()));
    // If the file cannot be opened, the test runs without the heading.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write((QStringLiteral("这个文件是") + model + QStringLiteral("磁卡自动测试产生的记录文件\r\n\r\n")).toUtf8());
    f.close();

    ctx_.ButtonCloseFun();
    page_.RCommand->setEnabled(false);
    page_.RsCommand->setEnabled(true);
    const bool myz = model == QLatin1String("ZAN-MYZ");
    // This model gets its mode, tracks and valid-data choice once, with the enable command, so
    // changes during the test would have no effect. The polled models read the page again for each
    // read.
    if (myz)
        for (QWidget* w : uploadChoices()) w->setEnabled(false);
    // Set before the first command, because stopIfRunning does nothing while this is false.
    MagTestRunning = kTrue;

    // This model needs no set-up command and starts polling at once.
    if (model == QLatin1String("ZAN-PUX")) {
        Timera->setEnabled(true);
    } else if (myz) {
        MagCmdOk = kFalse;
        page_.ReadMagTypeMYZEnable();
        // When enabling fails, MagCmdOk is still false, so the stop sends no switch-off command.
        if (MagCmdOk == kTrue) TimerMYZa->setEnabled(true);
        else onRsCommandClicked();
    } else {
        // A failed set-up command has run the stop itself and leaves nothing armed.
        MagCmdOk = kFalse;
        SetMagTestEntryMode();
        if (MagCmdOk != kTrue) return;
        if (model == QLatin1String("ZAN-TOQ")) {
            // The entry-mode command has just left this true; without clearing it, a failed
            // stop-position command would look successful.
            MagCmdOk = kFalse;
            SetMagTestStopPosition();
            if (MagCmdOk != kTrue) return;
        }
        Timera->setEnabled(true);
    }
}

// Reached from the stop button and from steps that cannot go on. The timers go off first, so that
// no further step is due while the rest is put back.
void MagTest::onRsCommandClicked()
{
    for (StepTimer* t : {Timera, TimerPUXa, TimerPUXb, TimerMYZa, TimerMYZb}) t->setEnabled(false);
    page_.ReadTrackTime->stop();
    // Writes the count of a run of identical status replies that no change of status has closed
    // yet.
    if (SameStatusCount != 0)
        log(QStringLiteral("Same  ") + QString::number(SameStatusCount) + QStringLiteral(" times\r\n"));
    if (ctx_.model() == QLatin1String("ZAN-MYZ")) {
        // Uploading is switched off just when the reader confirmed switching it on; stopVanished
        // clears the flag to skip this.
        if (MagCmdOk == kTrue) page_.ReadMagTypeMYZDisable();
        for (QWidget* w : uploadChoices()) w->setEnabled(true);
    }
    ctx_.ButtonOpenFun();
    page_.RCommand->setEnabled(true);
    page_.RsCommand->setEnabled(false);
    ctx_.setFrameCommEnabled(true);
    ctx_.setContactTabsEnabled(true);
    MagTestRunning = kFalse;
    page_.LianXuText->setEnabled(true);
    page_.OpenMagFileBtn->setEnabled(true);
}

// One list serves both locking and unlocking, so the two cannot drift apart.
std::vector<QWidget*> MagTest::uploadChoices() const
{
    return {page_.DatavaliOption[0], page_.DatavaliOption[1], page_.MreadOption1, page_.MreadOption2,
            page_.Track1Check,       page_.Track2Check,       page_.Track3Check};
}

// Keeps a failure outside a test, or after a stop, from running the stop again.
void MagTest::stopIfRunning()
{
    if (MagTestRunning == kTrue) onRsCommandClicked();
}

double MagTest::wholeNumber(const QLabel* label) { return std::floor(label->text().toDouble()); }

// Returns true once a reply has passed its checks and been parsed. On false the failure is logged
// and a running test has been stopped, so the caller must arm nothing more.
bool MagTest::receiveTracks(int headerS, bool showNegative)
{
    CommPort& port = ctx_.port();
    Clock& clock = ctx_.clock();
    bool vanished = false;
    auto take = [&]() -> bool {
        port.setInputLen(3);
        if (!magAwaitBytes(port, clock, 3, headerS, page_.MagWaitDeadline)) return false;
        const QByteArray header = port.Input();
        port.setInputLen(0);
        // The casts matter where char is signed: length bytes 00 C8 mean 200 + 2 = 202 bytes, but
        // C8 taken as a signed char would be -56.
        const int need = 256 * uint8_t(header.at(1)) + uint8_t(header.at(2)) + 2;
        if (!magAwaitBytes(port, clock, need, 3, page_.MagWaitDeadline)) return false;
        const QByteArray body = port.Input();
        // Logged ahead of the checks, so a corrupt reply appears in the log as well.
        log(magLogBytes(QStringLiteral("RD: "), header + body) + QStringLiteral("\r\n"));
        uint8_t x = 0;
        for (char b : header) x ^= uint8_t(b);
        for (int i = 0; i + 1 < body.size(); ++i) x ^= uint8_t(body.at(i));
        if (x != uint8_t(body.back())) return false;
        // A body this short is not parsed as track data. It may be a negative reply, whose error
        // code is shown if the caller asked for that; either way the read has failed.
        if (body.size() <= 5) {
            if (showNegative && uint8_t(body.at(0)) == 'N') ShowReaderError(ctx_.ui(), body.size() > 2 ? uint8_t(body.at(2)) : 0xFF);
            return false;
        }
        // Uses the mode stored with the command, not the radio button, which may have changed
        // since.
        const TrackParse parsed = ParseTrackReply(tracks_, body, MagBinaryMode == kTrue);
        if (MagTestRunning == kTrue) {
            const double reads = wholeNumber(ReadNumLabel) + 1;
            ReadNumLabel->setText(QString::number(reads, 'f', 0));
            double errors = ErrNumLabel->text().toDouble();
            // A read counts as one error however many tracks failed.
            if (parsed.anyReadError()) ErrNumLabel->setText(QString::number(++errors, 'f', 0));
            // The rate is a percentage and is renewed by good reads too: 1 error in 8 reads gives
            // 0.125 * 10000 / 100 = 12.5. reads is at least 1 here, so the division is defined.
            Rate->setText(generalNumberText(errors / reads * 10000 / 100));
        }
        return true;
    };
    try {
        if (take()) return true;
    } catch (const CommError& e) {
        vanished = isVanished(e);
    } catch (const std::exception&) {
        // a caption that holds no number: the read is not counted
    }
    // A timeout on the header leaves the input length at 3; this puts it back to 0.
    port.setInputLen(0);
    log(QStringLiteral("\r\n"));
    if (vanished) stopVanished();
    else stopIfRunning();
    return false;
}

void MagTest::stopVanished()
{
    // A switch-off cannot reach a reader that is gone; the port dialog's model detection
    // switches uploading off once the reader is back.
    MagCmdOk = kFalse;
    stopIfRunning();
    // Shown after the stop, so the timers are already off while the box is up.
    ShowCommError(ctx_.ui());
}
