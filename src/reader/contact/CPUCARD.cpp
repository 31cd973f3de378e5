/*
 * Runs the modal dialog for a contact CPU card. onCPURUNClicked refuses to open it until PortReady
 * is set, then builds it on the stack and hands it to the Ui to run. The constructor creates the
 * widgets, gives the three text boxes to core_ and wires each button to a handler. The handlers
 * hold little logic: the two resets choose a frame, while sending and powering down are left
 * entirely to core_. CPUTFlag is the state shared between openings, since it lives outside the
 * dialog and is passed to core_ each time.
 */
#include "reader/contact/CPUCARD.h"

#include "platform/ModuleState.h"
#include "platform/ScreenCentre.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Starts at 0, so before a reset has changed it the value reads as T=0.
int16_t CPUTFlag = 0;

namespace {

constexpr uint8_t kCpuClass = 0x37;

const StatusBoxes& cpuPowerBoxes()
{
    static const StatusBoxes boxes{"下电", {{'Y', "下电成功"}, {'N', "下电失败"}, {'W', "卡不在允许操作的位置上"}}};
    return boxes;
}

const CardProfile& cpuProfile()
{
    // The profile keeps a pointer to the power boxes, so both objects are function statics; a
    // local StatusBoxes would leave that pointer dangling.
    static const CardProfile profile{kCpuClass, 2, 5, false, 0x33, &cpuPowerBoxes(), true, "", ""};
    return profile;
}

}  // namespace

CPUCARD::CPUCARD(ReaderContext& ctx, QWidget* parent) : QDialog(parent), core_(ctx, cpuProfile(), CPUTFlag)
{
    setObjectName(QStringLiteral("CPUCARD"));
    setWindowTitle(QStringLiteral("CPU 卡"));
    setSizeGripEnabled(true);
    centreOnScreenWhenShown(*this);
    ignoreEscape(this);

    CPUColdReset = newApduButton(QStringLiteral("冷复位"), QStringLiteral("CPUColdReset"), this);
    Option1 = named(new QRadioButton(QStringLiteral("EMV模式"), this), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("ISO7816模式"), this), QStringLiteral("Option2"));
    // The two radio buttons share this dialog as parent, so Qt keeps them exclusive, and checking
    // one here means a mode is chosen from the start.
    Option1->setChecked(true);
    CPUWarmReset = newApduButton(QStringLiteral("热复位"), QStringLiteral("CPUWarmReset"), this);
    ResetLabel = named(new QLabel(QStringLiteral("ATR信息"), this), QStringLiteral("ResetLabel"));
    ResetText = named(new QLineEdit(this), QStringLiteral("ResetText"));
    SendCmd = newApduButton(QStringLiteral("发送(APDU)"), QStringLiteral("SendCmd"), this);
    CmdLabel = named(new QLabel(QStringLiteral("发送命令串"), this), QStringLiteral("CmdLabel"));
    CmdText = newApduCommandBox(this);
    BackLabel = named(new QLabel(QStringLiteral("返回信息"), this), QStringLiteral("BackLabel"));
    BackText = named(new QLineEdit(this), QStringLiteral("BackText"));
    Down = newApduButton(QStringLiteral("下电"), QStringLiteral("Down"), this);
    BackCmd = newApduButton(QStringLiteral("退出"), QStringLiteral("BackCmd"), this);
    // core_ is built in the initializer list, before any widget exists, so it can only receive its
    // boxes here, once all three have been created.
    core_.setBoxes(ResetText, BackText, CmdText);

    auto* grid = new QGridLayout(this);
    auto* resets = new QHBoxLayout;
    resets->addWidget(CPUColdReset);
    resets->addWidget(Option1);
    resets->addWidget(Option2);
    resets->addStretch(1);
    resets->addWidget(CPUWarmReset);
    grid->addLayout(resets, 0, 0, 1, 3);
    grid->addWidget(ResetLabel, 1, 0);
    grid->addWidget(ResetText, 1, 1, 1, 2);
    grid->addWidget(CmdLabel, 2, 0);
    grid->addWidget(CmdText, 2, 1);
    grid->addWidget(SendCmd, 2, 2);
    grid->addWidget(BackLabel, 3, 0);
    grid->addWidget(BackText, 3, 1, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Down);
    bottom->addWidget(BackCmd);
    grid->addLayout(bottom, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // The height comes from the filled layout, so this has to follow the last addLayout call.
    resize(560, sizeHint().height());

    connect(CPUColdReset, &QPushButton::clicked, this, &CPUCARD::onCPUColdResetClicked);
    connect(CPUWarmReset, &QPushButton::clicked, this, &CPUCARD::onCPUWarmResetClicked);
    connect(SendCmd, &QPushButton::clicked, this, &CPUCARD::onSendCmdClicked);
    connect(Down, &QPushButton::clicked, this, &CPUCARD::onDownClicked);
    connect(BackCmd, &QPushButton::clicked, this, &CPUCARD::onBackCmdClicked);
}

// The leading :: selects the free function; without it the member would call itself without end.
QString CPUCARD::DoubleType(const QString& text) const { return ::DoubleType(text); }

void CPUCARD::onCPUColdResetClicked()
{
    // A false result ends the click before any frame is built or sent.
    if (!core_.beginReset()) return;
    // The mode travels as the only data byte: 0x31 with ISO7816 checked, otherwise 0x30 for EMV.
    // The warm reset sends no such byte.
    const uint8_t mode = Option2->isChecked() ? 0x31 : 0x30;
    core_.reset(ReaderFrame(kCpuClass, 0x30, {mode}));
}

void CPUCARD::onCPUWarmResetClicked()
{
    if (!core_.beginReset()) return;
    core_.reset(ReaderFrame(kCpuClass, 0x2F));
}

void CPUCARD::onSendCmdClicked() { core_.sendApdu(); }

void CPUCARD::onDownClicked() { core_.powerDown(); }

void CPUCARD::onBackCmdClicked() { reject(); }

void onCPURUNClicked(ReaderContext& ctx, QWidget* parent)
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ctx.ui());
        return;
    }
    CPUCARD dialog(ctx, parent);
    ctx.ui().runModal(dialog);
}
