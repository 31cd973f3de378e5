/*
 * Sends single card moves and runs a repeating move test from one dialog. OK sends the chosen move
 * at once and leaves the dialog open. The test is a ring of three timers: each stops itself, sends
 * its move and starts the next, and the third also counts the cycle. The running_ flag links the
 * buttons, the timers and closing; stopTest() clears it and restores the controls whichever way
 * the test ends.
 */
#include "reader/commands/PopOptionFormTOQ.h"

#include "platform/ScreenCentre.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/commands/CardMove.h"
#include "reader/link/ReaderContext.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace {

const OptionFormSpec kSpec{"PopOptionFormTOQ",
                           "卡走位",
                           {{"卡走位位置设定",
                             {"停在前端不持卡", "停在前端持卡", "射频卡操作位置", "IC卡操作位置", "停在后端持卡",
                              "停在后端不持卡", "向后将异常卡弹出"},
                             1}},
                           nullptr,
                           true,
                           "关闭"};

constexpr int kStepIntervalMs = 100;
constexpr uint8_t kRearHeld = 0x32;
constexpr uint8_t kIcPosition = 0x2F;
constexpr uint8_t kFrontHeld = 0x31;

// The integer part of the count box; none when the text is not a number.
std::optional<double> targetCount(const QLineEdit* box)
{
    bool ok = false;
    const double v = box->text().trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return std::floor(v);
}

}  // namespace

PopOptionFormTOQ::PopOptionFormTOQ(ReaderContext& ctx, QWidget* parent) : OptionForm(kSpec, parent), ctx_(ctx)
{
    MoveTarget = 0;
    Label1 = named(new QLabel(QStringLiteral("‘自动测试走卡位’展开-->>"), this), QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the dialog watches the label's events to make it act as a
    // button.
    Label1->installEventFilter(this);
    extraArea()->addWidget(Label1);

    // The close button stands beside the test frame, not below it, so that the unfolded dialog
    // stays short enough for a laptop screen at a desktop's larger font.
    testPanel_ = new QWidget(this);
    auto* panel = new QHBoxLayout(testPanel_);
    panel->setContentsMargins(0, 0, 0, 0);
    McardFrame4 = named(new QGroupBox(QStringLiteral("自动测试"), testPanel_), QStringLiteral("McardFrame4"));
    auto* g = new QGridLayout(McardFrame4);
    RCommand = named(new QPushButton(QStringLiteral("连续卡走位"), McardFrame4), QStringLiteral("RCommand"));
    RsCommand = named(new QPushButton(QStringLiteral("停止"), McardFrame4), QStringLiteral("RsCommand"));
    RsCommand->setEnabled(false);
    Label2 = named(new QLabel(QStringLiteral("设置测试次数"), McardFrame4), QStringLiteral("Label2"));
    LianXuText = named(new QLineEdit(QStringLiteral("50"), McardFrame4), QStringLiteral("LianXuText"));
    LianXuText->setMaxLength(5);
    RTimeLabel = named(new QLabel(QStringLiteral("卡走位次数"), McardFrame4), QStringLiteral("RTimeLabel"));
    ReadNumLabel = named(new QLabel(QStringLiteral("0"), McardFrame4), QStringLiteral("ReadNumLabel"));
    ReadNumLabel->setFrameShape(QFrame::Box);
    ReadNumLabel->setAlignment(Qt::AlignCenter);
    g->addWidget(RCommand, 0, 0);
    g->addWidget(RsCommand, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(LianXuText, 1, 1);
    g->addWidget(RTimeLabel, 2, 0);
    g->addWidget(ReadNumLabel, 2, 1);
    Command3 = named(new QPushButton(QStringLiteral("关闭"), testPanel_), QStringLiteral("Command3"));
    // With auto-default off, Enter in the count box does not start the test or close the dialog.
    Command3->setAutoDefault(false);
    RCommand->setAutoDefault(false);
    RsCommand->setAutoDefault(false);
    panel->addWidget(McardFrame4, 1);
    panel->addWidget(Command3, 0, Qt::AlignBottom);
    // The panel starts folded, matching TestPanelExpanded at 0.
    testPanel_->setVisible(false);
    extraArea()->addWidget(testPanel_);

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    Timer3 = named(new QTimer(this), QStringLiteral("Timer3"));
    connect(Timer1, &QTimer::timeout, this, [this] { onTimer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { onTimer2Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { onTimer3Timer(); });
    connect(Command3, &QPushButton::clicked, this, [this] { onCommand3Clicked(); });
    connect(RCommand, &QPushButton::clicked, this, [this] { onRCommandClicked(); });
    connect(RsCommand, &QPushButton::clicked, this, [this] { onRsCommandClicked(); });
}

bool PopOptionFormTOQ::eventFilter(QObject* watched, QEvent* event)
{
    // The release counts as the click; the event is then handed on, so the label still receives
    // it.
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) onLabel1Click();
    return OptionForm::eventFilter(watched, event);
}

void PopOptionFormTOQ::onCommand1Clicked()
{
    MoveTarget = int16_t(chosenIn(0));
    // There is no accept() here, so the operator can send further moves from the same dialog.
    SendCardMove();
}

void PopOptionFormTOQ::SendCardMove()
{
    // A zero byte means there is nothing to send for this MoveTarget.
    const uint8_t target = targetByteTOQ(MoveTarget);
    if (target) runCommand(ctx_, moveFrame(target), kSendCardMove);
}

void PopOptionFormTOQ::onLabel1Click()
{
    if (!Label1->isEnabled()) return;  // folded or shown only while no test runs
    const bool show = TestPanelExpanded == 0;
    testPanel_->setVisible(show);
    // The panel has its own close button, so the ordinary one is hidden while the panel shows and
    // just one is visible at a time.
    Command2->setVisible(!show);
    Label1->setText(show ? QStringLiteral("'自动测试走卡位'折叠<<--") : QStringLiteral("'自动测试走卡位'展开-->>"));
    TestPanelExpanded = show ? -1 : 0;
    // Applies the new layout now, so that the centring below works with the changed size and not
    // the old one.
    layout()->activate();
    centreOnScreen(*this, frameMargins(*this));  // again for the new size, as when it opened
}

void PopOptionFormTOQ::onRCommandClicked()
{
    // Reset before the count is checked, so a refused start also shows 0.
    ReadNumLabel->setText(QStringLiteral("0"));
    const std::optional<double> target = targetCount(LianXuText);
    // A count that is not a number is refused like one below 1.
    if (!target || *target < 1) {
        ctx_.ui().msgBox(QStringLiteral("设置连续读卡数应小于100000"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    setIdleControls(false);
    // Must be set before the first timer fires, because runStep() gives up at once when it is
    // false.
    running_ = true;
    Timer1->setInterval(kStepIntervalMs);
    Timer1->start();
}

// The steps form a ring: Timer1 moves to the rear, Timer2 to the IC position and Timer3 to the
// front, which starts Timer1 again.
void PopOptionFormTOQ::onTimer1Timer() { runStep(Timer1, kRearHeld, Timer2, false); }
void PopOptionFormTOQ::onTimer2Timer() { runStep(Timer2, kIcPosition, Timer3, false); }
void PopOptionFormTOQ::onTimer3Timer() { runStep(Timer3, kFrontHeld, Timer1, true); }

// The label's text is itself the counter; no separate variable exists, so writing other text there
// would upset the test.
int PopOptionFormTOQ::completedCycles() const { return ReadNumLabel->text().toInt(); }

// Runs one move and schedules the next. The interval starts only after the command has returned,
// so moves do not overlap and a slow move just delays the following one.
void PopOptionFormTOQ::runStep(QTimer* own, uint8_t target, QTimer* next, bool endsCycle)
{
    // A QTimer repeats by default, so it is stopped before anything else can let it fire again.
    own->stop();
    if (!running_) return;  // stopped, or the dialog has closed: no step runs after that
    const std::optional<double> count = targetCount(LianXuText);
    // The count rises only at the end of a cycle, so the limit takes effect before a new cycle's
    // first move. With a count of 2, six moves run and the next Timer1 step ends the test.
    if (!count || completedCycles() >= *count) {
        stopTest();
        return;
    }
    // A reply other than 'Y' ends the test. The flag is read again in case the test was stopped
    // during the command; without that, the next timer would start after the stop.
    if (runCommand(ctx_, moveFrame(target), kCardMoveTestStep) != 'Y' || !running_) {
        stopTest();
        return;
    }
    if (endsCycle) ReadNumLabel->setText(QString::number(completedCycles() + 1));
    next->setInterval(kStepIntervalMs);
    next->start();
}

// Harmless when no test runs, which done() relies on: stopping an idle timer does nothing, and the
// controls return to their idle state.
void PopOptionFormTOQ::stopTest()
{
    running_ = false;
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    setIdleControls(true);
}

// Swaps the controls between idle and testing. Only the stop button works the other way round; the
// close buttons are left alone, so the dialog can be closed during a test.
void PopOptionFormTOQ::setIdleControls(bool idle)
{
    RCommand->setEnabled(idle);
    RsCommand->setEnabled(!idle);
    frame(0)->setEnabled(idle);
    Command1->setEnabled(idle);  // the single moves belong to the position frame
    LianXuText->setEnabled(idle);
    Label1->setEnabled(idle);
}

// Both accept() and reject() pass through here, so closing the dialog by either route stops the
// timers before it hides.
void PopOptionFormTOQ::done(int result)
{
    stopTest();
    OptionForm::done(result);
}
