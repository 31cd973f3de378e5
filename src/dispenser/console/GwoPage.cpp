/*
 * Operates a ZAN-GWO/LYF dispenser over the page's own serial port. Commands and status queries go
 * out through link; the two status characters that come back are decoded into a GwoStatusView, and
 * apply turns that into list, drawing, button and timer changes. TimerGWO repeats the status
 * query, while FakaTimeGWO delays the next issue of a continuous run. The flags and counters in
 * book are shared by the command handlers and the poll's decode. Command handlers stop the poll
 * before using the link, and the commands stay disabled until portSetUp has run.
 */
#include "dispenser/console/GwoPage.h"
#include "dispenser/link/DispenserLine.h"

#include "dispenser/console/ComPortSetGWO.h"
#include "dispenser/console/DispenserDrawing.h"
#include "dispenser/link/DispenserContext.h"
#include "platform/BoxColours.h"
#include "platform/ClickBehaviour.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Counted from the end of one status exchange to the start of the next, since the tick stops the
// timer while it works.
constexpr int kPollMs = 100;
// Used for one tick after an accepted reset; onTimerGWOTick then goes back to kPollMs.
constexpr int kAfterResetMs = 1000;
// Pause before the next issue when a decoded status asks for one.
constexpr int kReissueMs = 2000;

// The baud box's rows and the command each one sends.
constexpr std::pair<const char*, const char*> kBauds[] = {
    {"1200", "B0"}, {"2400", "B1"}, {"4800", "B2"}, {"9600", "B3"}, {"19200", "B4"}, {"38400", "B5"},
};

// Keeps a failed answer, the empty text, apart from an error. CheckCom later treats both as
// failure.
QString resultText(const GwoStatusReply& r)
{
    switch (r.result) {
    case GwoStatusReply::Ok: return QStringLiteral("OK");
    case GwoStatusReply::AnswerFailed: return QString();
    case GwoStatusReply::Error: break;
    }
    return QStringLiteral("ERROR");
}

// The drawing of a ZAN-GWO/LYF dispenser, in pixels of the frame "发卡机" (15 twips each).
DispenserDrawing::Layout gwoDrawing()
{
    DispenserDrawing::Layout l;
    l.size = QSize(250, 130);
    l.outline = {
        {116, 16, 116, 112}, {116, 16, 156, 16}, {156, 16, 156, 96},  // hopper: left wall, top, right wall
        {156, 96, 232, 96}, {116, 112, 232, 112},                     // the card path out to the outlet
        {188, 96, 188, 86},                                           // sensor 1
        {208, 92, 208, 116},                                          // outlet
        {108, 64, 116, 64},                                           // pre-empty point
    };
    l.labels = {{{168, 70}, QStringLiteral("传感器 1")}, {{66, 57}, QStringLiteral("预空点")}};
    // LineGWO11 lies at y 24 and LineGWO16 at y 104, between the hopper walls at x 116 and 156.
    // The first three form the upper stack and the last three the lower one, and the display
    // methods find them by these names.
    for (int i = 0; i < 6; ++i) l.lines.push_back({QStringLiteral("LineGWO%1").arg(11 + i), 120, 152, 24 + 16 * i, true});
    const int pathX[][2] = {{160, 184}, {176, 200}, {200, 224}};
    // LineGWO17 to LineGWO19 lie at y 104, midway between the two edges of the card path at 96 and
    // 112, from the hopper towards the outlet.
    for (int i = 0; i < 3; ++i) l.lines.push_back({QStringLiteral("LineGWO%1").arg(17 + i), pathX[i][0], pathX[i][1], 104, false});
    return l;
}

QPushButton* button(QWidget* parent, const char* caption, const char* name)
{
    return named(new QPushButton(QString::fromUtf8(caption), parent), QString::fromLatin1(name));
}

}  // namespace

// MSCommGWO is declared before link, so the port exists when link takes it. link is given ctx
// because ctx_ is initialised after it. The failure callback touches TimerGWO and the buttons, so
// it must not run before the body has created them.
GwoPage::GwoPage(DispenserContext& ctx, QWidget* parent)
    : QWidget(parent),
      MSCommGWO(ctx.clock(), ctx.devices()),
      link(MSCommGWO, ctx.clock(), ctx.ui(), ctx, ctx.waitDeadline(), [this] { portFailed(); }),
      ctx_(ctx)
{
    setObjectName(QStringLiteral("GwoPage"));
    TimerGWO = named(new QTimer(this), QStringLiteral("TimerGWO"));
    TimerGWO->setInterval(kPollMs);
    FakaTimeGWO = named(new QTimer(this), QStringLiteral("FakaTimeGWO"));
    FakaTimeGWO->setInterval(kReissueMs);

    // Left: port buttons, status, returned value, commands, continuous issuing.
    ComSetGWO = button(this, "串口设置", "ComSetGWO");
    CloseComGWOButton = button(this, "关闭串口", "CloseComGWO");
    statusFrame = new QGroupBox(QStringLiteral("状态"), this);
    ListGWO1 = named(new QListWidget(statusFrame), QStringLiteral("ListGWO1"));
    (new QVBoxLayout(statusFrame))->addWidget(ListGWO1);
    ZANGWOBACKLabel = named(new QLabel(QStringLiteral("单击AP后返回状态值"), this), QStringLiteral("ZANGWOBACKLabel"));
    ZANGWOBACKVELUE = named(new QLineEdit(this), QStringLiteral("ZANGWOBACKVELUE"));

    commandFrame = new QGroupBox(QStringLiteral("命令"), this);
    FakaGWO = button(commandFrame, "发卡(DC)", "FakaGWO");
    // Left empty here; load fills in the addresses.
    cmbAddressGWO = typedList(commandFrame, QStringLiteral("cmbAddressGWO"), {}, QString());
    APGWO = button(commandFrame, "查状态(AP)", "APGWO");
    CSGWO = button(commandFrame, "更改发卡机波特率(B)", "CSGWO");
    QStringList bauds;
    for (const auto& [text, cmd] : kBauds) bauds << QString::fromLatin1(text);
    cmbBautGWO = typedList(commandFrame, QStringLiteral("cmbBautGWO"), bauds, QStringLiteral("9600"));
    RSGWO = button(commandFrame, "复位(RS)", "RSGWO");
    IPGWO = button(commandFrame, "允许预发卡(IP)", "IPGWO");
    IEGWO = button(commandFrame, "禁止预发卡(IE)", "IEGWO");
    auto* cg = new QGridLayout(commandFrame);
    cg->addWidget(FakaGWO, 0, 0);
    cg->addWidget(cmbAddressGWO, 0, 1);
    cg->addWidget(APGWO, 0, 2);
    cg->addWidget(CSGWO, 1, 0, 1, 2);
    cg->addWidget(cmbBautGWO, 1, 2);
    cg->addWidget(RSGWO, 2, 0);
    cg->addWidget(IPGWO, 2, 1);
    cg->addWidget(IEGWO, 2, 2);

    autoFrame = new QGroupBox(QStringLiteral("连续发卡测试"), this);
    AutoFakaGWO = button(autoFrame, "连续发卡", "AutoFakaGWO");
    CheckGWO1 = named(new QCheckBox(QStringLiteral("连续发卡数"), autoFrame), QStringLiteral("CheckGWO1"));
    AutonumberGWO = named(new QLineEdit(QStringLiteral("0"), autoFrame), QStringLiteral("AutonumberGWO"));
    // Five characters still admit 10000 and above, so onAutoFakaGWOClicked checks the range
    // itself.
    AutonumberGWO->setMaxLength(5);
    AutonumberGWO->setEnabled(false);
    AutoStopGWO = button(autoFrame, "停止", "AutoStopGWO");
    auto* ar = new QHBoxLayout(autoFrame);
    for (QWidget* w : std::initializer_list<QWidget*>{AutoFakaGWO, CheckGWO1, AutonumberGWO, AutoStopGWO}) ar->addWidget(w);

    // Right: the counters, their clear button and the drawing.
    counterFrame = new QGroupBox(QStringLiteral("发卡(DC)"), this);
    auto* kg = new QGridLayout(counterFrame);
    const char* captions[] = {"发卡命令数", "发卡成功数", "发卡错误数", "错误率 (%)"};
    for (int i = 0; i < 4; ++i) {
        // The index follows showCounters: 0 commands, 1 successes, 2 errors, 3 rate, named
        // LabelGWO5 to LabelGWO8.
        counters[size_t(i)] = named(new QLabel(QStringLiteral("0"), counterFrame), QStringLiteral("LabelGWO%1").arg(i + 5));
        kg->addWidget(new QLabel(QString::fromUtf8(captions[i]), counterFrame), i, 0);
        kg->addWidget(counters[size_t(i)], i, 1);
    }
    cleardataGWO = button(this, "清除", "cleardataGWO");
    drawingFrame = new QGroupBox(QStringLiteral("发卡机"), this);
    drawing = named(new DispenserDrawing(gwoDrawing(), drawingFrame), QStringLiteral("DrawingGWO"));
    (new QVBoxLayout(drawingFrame))->addWidget(drawing);

    auto* left = new QVBoxLayout;
    auto* ports = new QHBoxLayout;
    ports->addWidget(ComSetGWO);
    ports->addWidget(CloseComGWOButton);
    left->addLayout(ports);
    left->addWidget(statusFrame, 1);
    auto* back = new QHBoxLayout;
    back->addWidget(ZANGWOBACKLabel);
    back->addWidget(ZANGWOBACKVELUE);
    left->addLayout(back);
    left->addWidget(commandFrame);
    left->addWidget(autoFrame);
    auto* right = new QVBoxLayout;
    right->addWidget(counterFrame);
    right->addWidget(cleardataGWO, 0, Qt::AlignRight);
    right->addWidget(drawingFrame, 1);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 3);
    root->addLayout(right, 2);

    // No port is open yet, so nothing may be sent.
    setCommandButtons(false);

    connect(FakaGWO, &QPushButton::clicked, this, [this] { onFakaGWOClicked(); });
    connect(APGWO, &QPushButton::clicked, this, [this] { onAPGWOClicked(); });
    connect(RSGWO, &QPushButton::clicked, this, [this] { onRSGWOClicked(); });
    connect(IPGWO, &QPushButton::clicked, this, [this] { onIPGWOClicked(); });
    connect(IEGWO, &QPushButton::clicked, this, [this] { onIEGWOClicked(); });
    connect(CSGWO, &QPushButton::clicked, this, [this] { onCSGWOClicked(); });
    connect(ComSetGWO, &QPushButton::clicked, this, [this] { onComSetGWOClicked(); });
    connect(CloseComGWOButton, &QPushButton::clicked, this, [this] { onCloseComGWOClicked(); });
    connect(cleardataGWO, &QPushButton::clicked, this, [this] { onCleardataGWOClicked(); });
    connect(AutoFakaGWO, &QPushButton::clicked, this, [this] { onAutoFakaGWOClicked(); });
    connect(AutoStopGWO, &QPushButton::clicked, this, [this] { onAutoStopGWOClicked(); });
    onClickBehaviour(CheckGWO1, this, [this] { onCheckGWO1Toggled(CheckGWO1->isChecked()); });
    // A list widget receives its mouse events on the viewport, so a filter on the list itself
    // would miss the double-clicks.
    ListGWO1->viewport()->installEventFilter(this);
    connect(TimerGWO, &QTimer::timeout, this, [this] { onTimerGWOTick(); });
    connect(FakaTimeGWO, &QTimer::timeout, this, [this] { onFakaTimeGWOTick(); });
}

void GwoPage::load()
{
    TimerGWO->stop();
    book.DCCountedGWO = false;
    LineHigh_displayGWO(false);
    LineLow_displayGWO(false);
    cmbAddressGWO->clear();
    // Two digits with a leading zero, "00" to "15"; the text itself is what goes to the link as
    // the address. The last row, "15", is then selected.
    for (int i = 0; i <= 15; ++i) cmbAddressGWO->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    cmbAddressGWO->setCurrentIndex(15);
    for (QPushButton* b : {FakaGWO, AutoStopGWO, AutoFakaGWO, RSGWO, APGWO}) b->setEnabled(false);
}

// Stop is off in both cases because it belongs to a run, and only onAutoFakaGWOClicked turns it
// on.
void GwoPage::setCommandButtons(bool on)
{
    for (QPushButton* b : {FakaGWO, APGWO, RSGWO, CSGWO, IPGWO, IEGWO, AutoFakaGWO}) b->setEnabled(on);
    AutoStopGWO->setEnabled(false);
}

QString GwoPage::addressText() const { return cmbAddressGWO->currentText(); }

// Only an empty text is refused; the content is not checked. The poll and the probe ask quietly,
// otherwise a missing address would raise a box at each tick.
bool GwoPage::addressGiven(bool quiet)
{
    if (!addressText().isEmpty()) return true;
    if (!quiet) ctx_.ui().msgBox(QStringLiteral("请先选择发卡机地址！"), MsgIcon::Warning, QStringLiteral("警告"));
    return false;
}

// Clears the status list first, so what is added afterwards belongs to this command.
GwoResult GwoPage::command(const QString& cmd)
{
    ListGWO1->clear();
    return link.Host_Command_UnitGWO(addressText(), cmd);
}

// Called after an exchange whether it worked or not. The test of lastPortFailed keeps it from
// undoing the stop made by portFailed.
void GwoPage::restartPoll()
{
    // A poll on a port that is gone would show the link's box again at every tick.
    if (MSCommGWO.PortOpen() && !link.lastPortFailed()) TimerGWO->start();
}

void GwoPage::showCounters()
{
    counters[0]->setText(QString::number(book.commands));
    counters[1]->setText(QString::number(book.successes));
    counters[2]->setText(QString::number(book.errors));
    counters[3]->setText(book.rate);
}

// ---- status ----------------------------------------------------------------------------

void GwoPage::LineHigh_displayGWO(bool shown)
{
    for (int i = 11; i <= 13; ++i) drawing->setLineShown(QStringLiteral("LineGWO%1").arg(i), shown);
}

void GwoPage::LineLow_displayGWO(bool shown)
{
    for (int i = 14; i <= 16; ++i) drawing->setLineShown(QStringLiteral("LineGWO%1").arg(i), shown);
}

// q1, q2 and q3 map to LineGWO17, LineGWO18 and LineGWO19 in that order.
void GwoPage::Line_displayGWO(bool q1, bool q2, bool q3)
{
    const bool q[] = {q1, q2, q3};
    for (int i = 0; i < 3; ++i) drawing->setLineShown(QStringLiteral("LineGWO%1").arg(17 + i), q[i]);
}

// Path and stack values are optional: an absent one leaves that part of the drawing as it was. The
// list is added to and not cleared, which is why both status queries clear it beforehand.
void GwoPage::apply(const GwoStatusView& v)
{
    ListGWO1->addItems(v.texts);
    if (v.path) Line_displayGWO((*v.path)[0], (*v.path)[1], (*v.path)[2]);
    if (v.upperStack) LineHigh_displayGWO(*v.upperStack);
    if (v.lowerStack) LineLow_displayGWO(*v.lowerStack);
    showCounters();
    // The state step's bookkeeping, then the hopper step's: an empty hopper turns the issue off
    // after a stop of the state step has turned it on.
    if (v.startReissue) FakaTimeGWO->start(kReissueMs);
    // onAutoStopGWOClicked enables FakaGWO, so its place relative to disableIssue decides how the
    // button ends up. It also stops FakaTimeGWO, so a view that asks for both a reissue and a stop
    // ends stopped.
    if (v.stopRun && !v.stopFromHopper) onAutoStopGWOClicked();
    if (v.disableIssue) FakaGWO->setEnabled(false);
    if (v.stopRun && v.stopFromHopper) onAutoStopGWOClicked();
}

// The manual query shows the two raw characters next to each other and decodes them without book,
// so it counts nothing. When no answer arrives the callback's work is not done and the list stays
// empty.
QString GwoPage::StatusPressGWO()
{
    ListGWO1->clear();
    return resultText(link.statusExchange(addressText(), true, [this](char state, char hopper) {
        ZANGWOBACKVELUE->setText(QString(QLatin1Char(state)) + QLatin1Char(hopper));
        apply(decodeManualGWO(state, hopper));
    }));
}

// The silent query hands book to the decode, which is how a poll can settle an issue and steer a
// run.
QString GwoPage::StatusPress_timeGWO()
{
    ListGWO1->clear();
    return resultText(link.statusExchange(addressText(), false, [this](char state, char hopper) {
        // Read again for each answer, so changing the tick or the number during a run affects that
        // run.
        const GwoRunLimit limit{CheckGWO1->isChecked(), leadingNumber(AutonumberGWO->text())};
        apply(decodeTimedGWO(state, hopper, book, limit));
    }));
}

void GwoPage::onTimerGWOTick()
{
    // Outside a run the issue button follows the book's flag; during a run it is left alone, as
    // the run does the issuing.
    if (!book.AutoRunGWO && FakaGWO->isEnabled() != book.CanIssueGWO) FakaGWO->setEnabled(book.CanIssueGWO);
    // The long interval doubles as the mark of the first tick after a reset, and is dropped once
    // seen.
    if (TimerGWO->interval() == kAfterResetMs) {
        TimerGWO->stop();
        TimerGWO->setInterval(kPollMs);
        TimerGWO->start();
    }
    // AP_Status_timeGWO; without an address there is nothing to ask, and no box to show.
    TimerGWO->stop();
    if (addressGiven(true)) StatusPress_timeGWO();
    // Started again only now, so a slow exchange cannot have a second tick fall into it. Without
    // an address the poll goes on ticking and resumes its queries once one is entered.
    restartPoll();
}

void GwoPage::onListGWO1DoubleClicked() { ListGWO1->clear(); }

bool GwoPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListGWO1->viewport() && event->type() == QEvent::MouseButtonDblClick) onListGWO1DoubleClicked();
    // The base class does not consume the event, so the list still handles the double-click
    // itself.
    return QWidget::eventFilter(watched, event);
}

// ---- commands --------------------------------------------------------------------------

void GwoPage::IssueCommand()
{
    // Checked before any flag or timer is touched, so a refusal changes nothing.
    if (!addressGiven()) return;
    ZANGWOBACKVELUE->clear();
    FakaGWO->setEnabled(false);
    // Cleared together with the button; otherwise the next tick outside a run would see the flag
    // still set and enable the button again.
    book.CanIssueGWO = false;
    TimerGWO->stop();
    // The marks of the previous issue go before the new command is sent; the pending mark returns
    // only if the link reports Ok.
    book.DCCountedGWO = book.DCPendingGWO = false;
    // An accepted command raises commands and not successes, and a failed one raises errors alone.
    // Two accepted and one failed add 2 to the commands and 1 to the errors.
    if (command(QStringLiteral("DC")) == GwoResult::Ok) {
        ++book.commands;
        book.DCPendingGWO = true;
    } else {
        ++book.errors;
    }
    showCounters();
    restartPoll();
}

void GwoPage::onFakaGWOClicked() { IssueCommand(); }

void GwoPage::onFakaTimeGWOTick()
{
    IssueCommand();
    // The timer repeats by default, so without this stop it would issue again every 2000 ms.
    FakaTimeGWO->stop();
}

// The manual query drops the pending mark of an earlier issue before it asks, and the poll resumes
// afterwards if the port is still usable.
void GwoPage::onAPGWOClicked()
{
    if (!addressGiven()) return;
    ZANGWOBACKVELUE->clear();
    TimerGWO->stop();
    book.DCPendingGWO = false;
    StatusPressGWO();
    restartPoll();
}

// Pre-issue on ("IP") or off ("IE"): the monitor shows the answer, nothing else does.
void GwoPage::preIssueCommand(const QString& cmd)
{
    if (!addressGiven()) return;
    ZANGWOBACKVELUE->clear();
    TimerGWO->stop();
    // The result is not looked at: restartPoll decides from the state of the port alone.
    command(cmd);
    restartPoll();
}

void GwoPage::onIPGWOClicked() { preIssueCommand(QStringLiteral("IP")); }

void GwoPage::onIEGWOClicked() { preIssueCommand(QStringLiteral("IE")); }

void GwoPage::onRSGWOClicked()
{
    if (!addressGiven()) return;
    ListGWO1->clear();
    AutoStopGWO->setEnabled(false);
    for (QPushButton* b : {AutoFakaGWO, FakaGWO, APGWO, RSGWO}) b->setEnabled(true);
    FakaTimeGWO->stop();
    // A reset abandons a waiting reissue and all marks of an earlier issue, so later polls start
    // from a clean book state.
    book.AutoRunGWO = book.DCCountedGWO = false;
    TimerGWO->stop();
    book.DCPendingGWO = false;
    if (command(QStringLiteral("RS")) != GwoResult::Ok) return;
    ListGWO1->addItem(QStringLiteral("复位成功"));
    // The first poll waits 1000 ms, the second the box asks the user to allow. The timer is
    // started before the box, so the wait does not depend on when the box is closed.
    TimerGWO->setInterval(kAfterResetMs);
    TimerGWO->start();
    ctx_.ui().msgBox(QStringLiteral("复位成功\r\n发卡机在检测工作环境\r\n请等待1秒钟后再操作！"), MsgIcon::Information,
                     QStringLiteral("信息！"));
}

void GwoPage::onCSGWOClicked()
{
    if (!addressGiven()) return;
    ZANGWOBACKVELUE->clear();
    TimerGWO->stop();
    const QString baud = cmbBautGWO->currentText();
    QString cmd;
    // The text must match a row exactly: "9600" gives "B3", while a typed "9601" leaves cmd empty
    // and is refused below.
    for (const auto& [text, code] : kBauds)
        if (baud == QLatin1String(text)) cmd = QString::fromLatin1(code);
    if (cmd.isEmpty()) {
        // Without a speed the frame would carry the address alone.
        ctx_.ui().msgBox(QStringLiteral("无效的波特率设置！"), MsgIcon::Warning, QStringLiteral("警告"));
        restartPoll();
        return;
    }
    if (command(cmd) != GwoResult::Ok) return;
    ctx_.ui().msgBox(QStringLiteral("波特率设置成功\r\n波特率为：\r\n") + baud + QStringLiteral("\r\n请重新设置串口"),
                     MsgIcon::Information, QStringLiteral("更改发卡机波特率!"));
    // The box tells the user to set the port up again, so the port is closed here. The poll has
    // been stopped since before the command, so nothing is sent at the old speed while the box is
    // up.
    CloseComGWO();
}

// Ends the run's timer and flag only; the buttons are left to the callers, which need them in
// different states.
void GwoPage::endRun()
{
    FakaTimeGWO->stop();
    book.AutoRunGWO = false;
}

void GwoPage::portFailed()
{
    // Nothing more can be sent: the poll and a run stop before the link's box is shown.
    TimerGWO->stop();
    // Only for a run, because the stop handler enables the command buttons, and outside a run
    // there is nothing to undo.
    if (book.AutoRunGWO) onAutoStopGWOClicked();
}

// Leaves only the controls that need no open port, such as the port dialog button and the counter
// clearing.
void GwoPage::portLost()
{
    endRun();
    TimerGWO->stop();
    for (QPushButton* b : {FakaGWO, AutoFakaGWO, AutoStopGWO, CSGWO, RSGWO, IPGWO, IEGWO, APGWO}) b->setEnabled(false);
}

void GwoPage::CloseComGWO()
{
    try {
        // Attempted without asking whether the port is open; a CommError is swallowed so that the
        // page is reset either way.
        MSCommGWO.setPortOpen(false);
    } catch (const CommError&) {
    }
    // A run cannot go on without its port.
    portLost();
    onCleardataGWOClicked();
    ListGWO1->clear();
}

// Touches neither buttons nor counters, unlike CloseComGWO, as the window is going away.
void GwoPage::closePortQuietly()
{
    try {
        if (MSCommGWO.PortOpen()) MSCommGWO.setPortOpen(false);
    } catch (const CommError&) {
    }
}

void GwoPage::onCleardataGWOClicked()
{
    book.clearCounters();
    showCounters();
}

// The dialog is created on first use and kept after a cancel, so the user's entries are still
// there next time.
void GwoPage::onComSetGWOClicked()
{
    if (!portDialog_) portDialog_ = std::make_unique<ComPortSetGWO>(ctx_, *this, window());
    // Cancel only hides the dialog; after a success its next opening starts from its defaults.
    if (ctx_.ui().runModal(*portDialog_) == QDialog::Accepted) portDialog_.reset();
}

void GwoPage::onAutoFakaGWOClicked()
{
    if (!addressGiven()) return;
    const int64_t n = leadingNumber(AutonumberGWO->text());
    // Needs the tick and a number from 1 to 9999: 0 and 10000 both get the warning, and nothing
    // has been changed by then.
    if (!CheckGWO1->isChecked() || n < 1 || n > 9999) {
        ctx_.ui().msgBox(QStringLiteral("连续发卡值为0<N<10000’"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    ListGWO1->clear();
    onCleardataGWOClicked();
    TimerGWO->stop();
    FakaGWO->setEnabled(false);
    AutoStopGWO->setEnabled(true);
    for (QPushButton* b : {AutoFakaGWO, RSGWO, APGWO, IPGWO, IEGWO, CSGWO}) b->setEnabled(false);
    book.AutoCountGWO = 0;
    book.DCPendingGWO = book.DCCountedGWO = false;
    // Set before the first issue, so that a port failure during it makes portFailed end the run
    // and restore the buttons.
    book.AutoRunGWO = true;
    // A reissue still waiting from earlier would otherwise add an issue of its own to the new run.
    FakaTimeGWO->stop();
    // The first issue goes out at once; later ones come from FakaTimeGWO when a polled status asks
    // for them.
    IssueCommand();
}

// Also called by apply and portFailed, so it must work without a click. FakaGWO is enabled here
// whatever the hopper holds, and the next tick matches it to book.CanIssueGWO.
void GwoPage::onAutoStopGWOClicked()
{
    AutoStopGWO->setEnabled(false);
    for (QPushButton* b : {AutoFakaGWO, FakaGWO, APGWO, RSGWO, IPGWO, IEGWO, CSGWO}) b->setEnabled(true);
    endRun();
}

void GwoPage::onCheckGWO1Toggled(bool ticked)
{
    AutonumberGWO->setEnabled(ticked);
    colourBox(AutonumberGWO, ticked ? QPalette::HighlightedText : QPalette::Mid);  // highlight text, active border
    // Ticking the box restarts the run's count from zero, even during a run.
    if (ticked) book.AutoCountGWO = 0;
}

// ---- port dialog -----------------------------------------------------------------------

QString GwoPage::CheckCom()
{
    // Without an address no dispenser can answer: the probe fails as an unanswered one does.
    if (!addressGiven(true)) return QStringLiteral("ERROR");
    // Uses the silent query, which decodes into book like a poll. An empty result becomes "ERROR"
    // too, so the port dialog accepts only a completed exchange.
    return StatusPress_timeGWO() == QLatin1String("OK") ? QStringLiteral("OK") : QStringLiteral("ERROR");
}

// Clears what is left of an earlier run before the commands come on. The probe has just succeeded,
// so the poll is started directly and not through restartPoll.
void GwoPage::portSetUp()
{
    endRun();
    setCommandButtons(true);
    TimerGWO->start();
}
