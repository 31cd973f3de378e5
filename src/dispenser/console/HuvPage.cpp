/*
 * Builds the page's widgets and timers, ties them to their handlers and keeps the controls in step
 * with the port and the continuous run. Setting the port leads through portSet, which enables the
 * commands and starts the poll on TimerHUV, to a silent reset; closing it undoes this. A port
 * failure stops the poll and ends a run. The issue and capture counts live in the label texts
 * themselves, where the helpers at the end read, raise and turn them into error rates.
 */
#include "dispenser/console/HuvPage.h"
#include "dispenser/link/DispenserLine.h"

#include "dispenser/console/ComPortSetHUV.h"
#include "dispenser/console/DispenserDrawing.h"
#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/HuvStatus.h"
#include "platform/BoxColours.h"
#include "platform/ClickBehaviour.h"
#include "platform/ModuleState.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The drawing of a ZAN-HUV/JEX dispenser, in pixels of the frame "发卡机".
DispenserDrawing::Layout huvDrawing()
{
    DispenserDrawing::Layout l;
    l.size = QSize(329, 145);
    l.outline = {
        {104, 16, 104, 128}, {104, 16, 152, 16}, {152, 16, 152, 96},    // hopper
        {152, 96, 224, 96},  {104, 128, 224, 128}, {224, 96, 264, 96}, {224, 128, 264, 128},  // channel
        {176, 96, 176, 64},  {208, 96, 208, 72},   {248, 96, 248, 88},  // sensors 3, 2, 1
        {264, 96, 264, 128},  // outlet edge
        {96, 64, 104, 64},    // pre-empty mark
    };
    l.labels = {{{156, 40}, QStringLiteral("传感器 3")},
                {{196, 54}, QStringLiteral("传感器 2")},
                {{250, 70}, QStringLiteral("传感器 1")},
                {{56, 57}, QStringLiteral("预空点")}};
    // Six card lines inside the hopper, LineHUV11 at y 24 down to LineHUV16 at y 104, 16 pixels
    // apart.
    const int stackY[] = {24, 40, 56, 72, 88, 104};
    for (int i = 0; i < 6; ++i)
        l.lines.push_back({QStringLiteral("LineHUV%1").arg(11 + i), 112, 144, stackY[i], true});
    // Start and end x of LineHUV17 to LineHUV22, the six that LINE_displayHUV takes as l17 to l22.
    // Each is 40 pixels long and neighbours overlap; the last, 240 to 280, reaches past the outlet
    // edge at 264.
    const int pathX[][2] = {{136, 176}, {175, 215}, {192, 232}, {208, 248}, {224, 264}, {240, 280}};
    for (int i = 0; i < 6; ++i)
        l.lines.push_back({QStringLiteral("LineHUV%1").arg(17 + i), pathX[i][0], pathX[i][1], 104, false});
    return l;
}

}  // namespace

// MSCommHUV has to stay declared before link in the class, because members are built in
// declaration order and link is built from it.
HuvPage::HuvPage(DispenserContext& ctx, QWidget* parent)
    : QWidget(parent), MSCommHUV(ctx.clock(), ctx.devices()),
      link(MSCommHUV, ctx.clock(), ctx.ui(), ctx, ctx.waitDeadline()), ctx_(ctx)
{
    setObjectName(QStringLiteral("HuvPage"));
    // portFailed uses TimerHUV and AutostopHUV, which buildPage creates, so the link must not run
    // an exchange before the constructor is done.
    link.stopPoll = [this] { portFailed(); };
    buildPage();
}

// Defined here, where ComPortSetHUV is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete the dialog.
HuvPage::~HuvPage() = default;

void HuvPage::buildPage()
{
    auto button = [this](QWidget* parent, const char* name, const char* caption, void (HuvPage::*h)()) {
        auto* b = named(new QPushButton(QString::fromUtf8(caption), parent), QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
        return b;
    };
    // The timers are created stopped and stay repeating, so a step that should happen once has to
    // stop its own timer.
    auto timer = [this](const char* name, int interval, void (HuvPage::*h)()) {
        auto* t = named(new QTimer(this), QLatin1String(name));
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, [this, h] { (this->*h)(); });
        return t;
    };

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left, 1);
    root->addLayout(right, 1);

    auto* portRow = new QHBoxLayout;
    ComSetHUV = button(this, "ComSetHUV", "串口设置", &HuvPage::onComSetHUVClicked);
    CloseComHUV = button(this, "CloseComHUV", "关闭串口", &HuvPage::onCloseComHUVClicked);
    portRow->addWidget(ComSetHUV);
    portRow->addWidget(CloseComHUV);
    left->addLayout(portRow);

    auto* statusFrame = new QGroupBox(QStringLiteral("状态"), this);
    auto* sv = new QVBoxLayout(statusFrame);
    ListHUV1 = named(new QListWidget(statusFrame), QStringLiteral("ListHUV1"));
    sv->addWidget(ListHUV1);
    left->addWidget(statusFrame, 1);
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(new QLabel(QStringLiteral("单击AP或RF后返回状态值"), this));
    ZANHUVBACKVELUE = named(new QLineEdit(this), QStringLiteral("ZANHUVBACKVELUE"));
    backRow->addWidget(ZANHUVBACKVELUE);
    left->addLayout(backRow);

    auto* commands = new QGroupBox(QStringLiteral("命令"), this);
    auto* cg = new QGridLayout(commands);
    FakaHUV = button(commands, "FakaHUV", "发卡(DC)", &HuvPage::onFakaHUVClicked);
    ShoukaHUV = button(commands, "ShoukaHUV", "收卡(CP)", &HuvPage::onShoukaHUVClicked);
    FCHUV = button(commands, "FCHUV", "发卡到(FC)", &HuvPage::onFCHUVClicked);
    // The FC handler looks the chosen text up in kFcTargets, so a changed wording here has to be
    // changed there too.
    ZANHUVFcAdd = typedList(commands, QStringLiteral("ZANHUVFcAdd"),
                            {QStringLiteral("到传感器3"), QStringLiteral("到传感器2"), QStringLiteral("离开传感器3"),
                             QStringLiteral("到传感器1"), QStringLiteral("离开传感器2"), QStringLiteral("发卡到卡机口"),
                             QStringLiteral("发卡到卡机口外")},
                            QStringLiteral("发卡到卡机口"));
    RSHUV = button(commands, "RSHUV", "复位(RS)", &HuvPage::onRSHUVClicked);
    CSHUV = button(commands, "CSHUV", "更改发卡机波特率(CS)", &HuvPage::onCSHUVClicked);
    // These texts have to equal the entries of kBauds, where the position found becomes the digit
    // of the "CS" command.
    cmbBautHUV = typedList(commands, QStringLiteral("cmbBautHUV"),
                           {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                            QStringLiteral("19200"), QStringLiteral("38400")},
                           QStringLiteral("9600"));
    APHUV = button(commands, "APHUV", "高级查状态(AP)", &HuvPage::onAPHUVClicked);
    RFHUV = button(commands, "RFHUV", "查状态(RF)", &HuvPage::onRFHUVClicked);
    INHUV = button(commands, "INHUV", "出卡口设置(IN)", &HuvPage::onINHUVClicked);
    SIHUV = button(commands, "SIHUV", "出卡口状态(SI)", &HuvPage::onSIHUVClicked);
    // Never shown: a run in the second mode calls its handler directly to send the first "FC0".
    OutAutoHUV = button(commands, "OutAutoHUV", "FC0", &HuvPage::onOutAutoHUVClicked);
    OutAutoHUV->setVisible(false);
    cg->addWidget(FakaHUV, 0, 0);
    cg->addWidget(ShoukaHUV, 0, 1);
    cg->addWidget(FCHUV, 1, 0);
    cg->addWidget(ZANHUVFcAdd, 1, 1);
    cg->addWidget(CSHUV, 2, 0);
    cg->addWidget(cmbBautHUV, 2, 1);
    cg->addWidget(RSHUV, 3, 0);
    cg->addWidget(APHUV, 3, 1);
    cg->addWidget(RFHUV, 4, 0);
    cg->addWidget(SIHUV, 4, 1);
    cg->addWidget(INHUV, 5, 0);
    left->addWidget(commands);

    auto* run = new QGroupBox(QStringLiteral("连续发卡测试"), this);
    auto* rg = new QGridLayout(run);
    AutofakaHUV = button(run, "AutofakaHUV", "连续发卡", &HuvPage::onAutofakaHUVClicked);
    AutostopHUV = button(run, "AutostopHUV", "停止", &HuvPage::onAutostopHUVClicked);
    CheckHUV1 = named(new QCheckBox(QStringLiteral("连续发卡数"), run), QStringLiteral("CheckHUV1"));
    onClickBehaviour(CheckHUV1, this, [this] { onCheckHUV1Clicked(); });
    TextHUV1 = named(new QLineEdit(QStringLiteral("35"), run), QStringLiteral("TextHUV1"));
    TextHUV1->setMaxLength(5);  // so a run's count is at most 99999, as the start's refusal says
    // The count box has the system's scroll-bar colour at start and its active-border colour once
    // unticked: on the desktop's palette both are Mid.
    colourBox(TextHUV1, QPalette::Mid);
    // The index picks the run's mode at its start: 0 issues with "DC" and captures the card again,
    // 1 issues with "FC0".
    OptionHUV2[0] = named(new QRadioButton(QStringLiteral("1 卡机口并回收"), run), indexed(QStringLiteral("OptionHUV2"), 0));
    OptionHUV2[1] = named(new QRadioButton(QStringLiteral("0 卡机口外"), run), indexed(QStringLiteral("OptionHUV2"), 1));
    OptionHUV2[0]->setChecked(true);
    rg->addWidget(AutofakaHUV, 0, 0);
    rg->addWidget(CheckHUV1, 0, 1);
    rg->addWidget(TextHUV1, 0, 2);
    rg->addWidget(AutostopHUV, 0, 3);
    rg->addWidget(OptionHUV2[0], 1, 0, 1, 2);
    rg->addWidget(OptionHUV2[1], 1, 2, 1, 2);
    left->addWidget(run);

    // Counters beside their captions, in the two frames.
    struct Counter {
        int caption, value;
        const char* text;
    };
    // Each entry makes two labels in one grid row, the caption and its value starting at "0", and
    // files both in LabelHUV under their own numbers.
    auto counters = [&](const char* title, std::initializer_list<Counter> list) {
        auto* g = new QGroupBox(QString::fromUtf8(title), this);
        auto* grid = new QGridLayout(g);
        int row = 0;
        for (const Counter& c : list) {
            LabelHUV[size_t(c.caption)] = named(new QLabel(QString::fromUtf8(c.text), g), QStringLiteral("LabelHUV%1").arg(c.caption));
            LabelHUV[size_t(c.value)] = named(new QLabel(QStringLiteral("0"), g), QStringLiteral("LabelHUV%1").arg(c.value));
            grid->addWidget(LabelHUV[size_t(c.caption)], row, 0);
            grid->addWidget(LabelHUV[size_t(c.value)], row++, 1);
        }
        right->addWidget(g);
    };
    // The issue values run upwards, 5 commands to 8 rate, but the capture values run downwards, 12
    // commands to 9 rate. Together they fill 5 to 12, the range the clear button zeroes.
    counters("发卡(DC/FC)", {{1, 5, "发卡命令数"}, {2, 6, "发卡成功数"}, {3, 7, "发卡错误数"}, {4, 8, "错误 (%)"}});
    counters("收卡(CP)", {{13, 12, "收卡命令数"}, {14, 11, "收卡成功数"}, {15, 10, "收卡错误数"}, {16, 9, "错误 (%)"}});
    CLEARDATAHUV = button(this, "CLEARDATAHUV", "清除", &HuvPage::onCLEARDATAHUVClicked);
    right->addWidget(CLEARDATAHUV);
    auto* drawFrame = new QGroupBox(QStringLiteral("发卡机"), this);
    auto* dv = new QVBoxLayout(drawFrame);
    drawing = named(new DispenserDrawing(huvDrawing(), drawFrame), QStringLiteral("DrawingHUV"));
    dv->addWidget(drawing);
    right->addWidget(drawFrame);
    right->addStretch(1);

    // 500 ms is the normal poll interval; a reset stretches it to 1500, and the run's later steps
    // and its stop put 500 back.
    TimerHUV = timer("TimerHUV", 500, &HuvPage::onTimerHUVTick);
    fakatimeHUV1 = timer("fakatimeHUV1", 3000, &HuvPage::onfakatimeHUV1Tick);
    fakatimeHUV2 = timer("fakatimeHUV2", 3000, &HuvPage::onfakatimeHUV2Tick);
    shoukatimeHUV = timer("shoukatimeHUV", 3000, &HuvPage::onshoukatimeHUVTick);

    // Nothing that talks to the dispenser can be clicked before portSet. The count box is not part
    // of that: ticking CheckHUV1 enables it.
    for (QWidget* w : std::initializer_list<QWidget*>{FakaHUV, ShoukaHUV, FCHUV, APHUV, RFHUV, RSHUV, CSHUV, INHUV, SIHUV,
                                                      AutofakaHUV, AutostopHUV, TextHUV1})
        w->setEnabled(false);
}

void HuvPage::load()
{
    // The flag starts out false and the command handlers return at once while it is, so commands
    // work only after load() has run.
    CommIdleHUV = true;
    CardIssuedHUV = false;
    LastCaptureOKHUV = false;
    LastIssueOKHUV = false;
}

void HuvPage::applyControls(Column column)
{
    // '+' enables, '-' disables, ' ' leaves the control; columns: port set, reset, start of a
    // run, stop of a run, close port.
    struct Row {
        std::vector<QWidget*> controls;
        const char* cells;
    };
    // Each string needs five cells in the order of the Column enum. At a run's start, cell 2,
    // every row has '-' except the stop button's '+', so stopping is all that these controls then
    // offer. A blank keeps the present state: closing the port leaves CloseComHUV as it was.
    const Row rows[] = {
        {{FakaHUV, ShoukaHUV}, "++-+-"},
        {{FCHUV, AutofakaHUV}, "++-+-"},
        {{AutostopHUV}, "--+--"},
        {{RSHUV, CSHUV, APHUV, RFHUV}, "++-+-"},
        {{INHUV, SIHUV}, "+ -+-"},
        {{CloseComHUV}, " +-+ "},
        {{TextHUV1}, "  -- "},
    };
    for (const Row& r : rows) {
        const char c = r.cells[column];
        if (c == ' ') continue;
        for (QWidget* w : r.controls) w->setEnabled(c == '+');
    }
}

void HuvPage::portSet()
{
    applyControls(PortSetColumn);
    TimerHUV->start();
    // onComSetHUVClicked reads this after the dialog returns to decide whether to send the reset.
    PortReady = kTrue;
}

void HuvPage::enablePoll()
{
    // Starting a QTimer that already runs restarts its interval, so the next poll comes a full
    // interval after the latest exchange.
    if (!link.lastPortFailed()) TimerHUV->start();
}

void HuvPage::portFailed()
{
    TimerHUV->stop();
    // Its steps would fail on and on, each with the box: the run ends without its final "AP".
    if (AutoRunHUV || AutostopHUV->isEnabled()) {
        // Cleared first because onAutostopHUVClicked sends its "AP" only while this is set. The
        // test of the stop button above also catches a run whose first issue was not acknowledged,
        // when this flag is still false.
        AutoRunHUV = false;
        onAutostopHUVClicked();
    }
}

void HuvPage::closePortQuietly()
{
    try {
        if (MSCommHUV.PortOpen()) MSCommHUV.setPortOpen(false);
    } catch (const CommError&) {
    }
}

void HuvPage::onComSetHUVClicked()
{
    // A run left going would keep its steps firing on a port the dialog may close, or outlive
    // a new setting with no way to stop it: the dialog starts from a stopped run.
    if (AutoRunHUV || AutostopHUV->isEnabled()) onAutostopHUVClicked();
    // Lowered before the dialog opens, so a cancelled one leaves it false and no reset goes out.
    PortReady = kFalse;
    // Created on first use and kept after a cancel, so the next opening shows the same dialog
    // object again.
    if (!portDialog_) portDialog_ = std::make_unique<ComPortSetHUV>(ctx_, *this, window());
    const int result = ctx_.ui().runModal(*portDialog_);
    // After a success the dialog is closed; its next opening starts from its defaults.
    if (result == QDialog::Accepted) portDialog_.reset();
    if (PortReady == kTrue) RS_silentHUV();
}

void HuvPage::onCloseComHUVClicked()
{
    // Swallows a CommError, so the list, the poll, the counters and the buttons are brought to the
    // closed state even when closing fails. The baud-rate change ends here too.
    closePortQuietly();
    ListHUV1->clear();
    TimerHUV->stop();
    onCLEARDATAHUVClicked();
    applyControls(CloseColumn);
}

void HuvPage::onCLEARDATAHUVClicked()
{
    // The label text is the counter itself, so writing "0" resets the count. Captions 1 to 4 and
    // 13 to 16 lie outside the range, and AutoCountHUV is left alone.
    for (int i = 5; i <= 12; ++i) LabelHUV[size_t(i)]->setText(QStringLiteral("0"));
}

void HuvPage::onCheckHUV1Clicked()
{
    if (CheckHUV1->isChecked()) {
        colourBox(TextHUV1, QPalette::HighlightedText);
        TextHUV1->setEnabled(true);
        // Ticking the box starts the count afresh; the 35 below fills in only for an empty box, so
        // a number typed earlier survives.
        AutoCountHUV = 0;
        if (TextHUV1->text().isEmpty()) TextHUV1->setText(QStringLiteral("35"));
    } else {
        colourBox(TextHUV1, QPalette::Mid);  // as on the ZAN-GWO/LYF page
        TextHUV1->setEnabled(false);
    }
}

// Parses the number back out of the caption, which leaves no second copy to keep in step.
int32_t HuvPage::counter(int label) const { return int32_t(leadingNumber(LabelHUV[size_t(label)]->text())); }

void HuvPage::addOne(int label) { LabelHUV[size_t(label)]->setText(QString::number(counter(label) + 1)); }

// Percentage of errors with at most two decimals, rounded as whole hundredths: 1 error in 3
// commands gives 3333.33, then 3333, shown as 33.33. The 'g' format drops trailing zeros, so 1 in
// 2 shows as 50.
void HuvPage::recomputeRate(int errors, int commands, int rateLabel)
{
    const int32_t n = counter(commands);
    // Without commands there is nothing to divide by, and the rate keeps its present text.
    if (n == 0) return;
    // In the default rounding mode an exact half goes to the even neighbour: 1 in 32 gives 312.5,
    // then 312, shown as 3.12.
    const double hundredths = std::nearbyint(double(counter(errors)) / double(n) * 10000.0);
    LabelHUV[size_t(rateLabel)]->setText(QString::number(hundredths / 100.0, 'g', 12));
}

bool HuvPage::countMet() const
{
    // True once AutoCountHUV has reached the number in the box: with 35, a count of 34 compares 35
    // < 35 and goes on, a count of 35 compares 35 < 36 and is met. Unticked, a run has no limit.
    // The 64-bit sum cannot overflow.
    return CheckHUV1->isChecked() && leadingNumber(TextHUV1->text()) < int64_t(AutoCountHUV) + 1;
}
