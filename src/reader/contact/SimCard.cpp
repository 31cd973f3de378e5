/*
 * Runs a modal dialog that resets a card in a chosen SAM slot, sends it an APDU and powers it off.
 * The dialog builds its own reset frame from slot text, voltage code and mode, while an ApduCore
 * member handles the exchanges. The constructor hands that core its text boxes and slot function
 * before the buttons are connected. The protocol flag is a global given to the core, so it lasts
 * from one dialog to the next, while the voltage starts afresh each time.
 */
#include "reader/contact/SimCard.h"

#include "platform/ClickBehaviour.h"
#include "platform/ModuleState.h"
#include "platform/ScreenCentre.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

int16_t SAMTFlag = 0;

namespace {

constexpr uint8_t kSamClass = 0x3D;

const StatusBoxes& samPowerBoxes()
{
    static const StatusBoxes boxes{"下电", {{'Y', "下电成功"}, {'N', "下电失败"}}};
    return boxes;
}

// Built on the first call and kept for the whole run, like the boxes it points to, so that pointer
// stays valid.
const CardProfile& samProfile()
{
    static const CardProfile profile{kSamClass, 3, 6, true, 0x4A, &samPowerBoxes(), false,
                                     "Please Choose SAM Number First", "Caution"};
    return profile;
}

}  // namespace

std::optional<uint8_t> samSlotByte(const QString& text)
{
    // The text must match in full: "SAM 1" gives 0x30, "SAM 10" 0x39 and "SAM 14" 0x3D, while "SAM
    // 01" or "SAM 15" gives nothing.
    for (int slot = 1; slot <= 14; ++slot)
        if (text == QStringLiteral("SAM ") + QString::number(slot)) return uint8_t(0x30 + slot - 1);
    return std::nullopt;
}

SimCard::SimCard(ReaderContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      core_(ctx, samProfile(), SAMTFlag)
{
    setObjectName(QStringLiteral("SimCard"));
    setWindowTitle(QStringLiteral("SAM卡"));
    ignoreEscape(this);
    centreOnScreenWhenShown(*this);

    SimReset = newApduButton(QStringLiteral("复位"), QStringLiteral("SimReset"), this);
    QStringList slotTexts;
    for (int slot = 1; slot <= 8; ++slot) slotTexts << QStringLiteral("SAM ") + QString::number(slot);
    SimNo1 = typedList(this, QStringLiteral("SimNo1"), slotTexts, QStringLiteral("SAM 1"));
    const char* voltages[] = {"EMV", "ISO7816(5V)", "ISO7816(3V)"};
    for (int i = 0; i < 3; ++i)
        SAMVOLTAGEOption[size_t(i)] =
            named(new QRadioButton(QString::fromUtf8(voltages[i]), this), indexed(QStringLiteral("SAMVOLTAGEOption"), i));
    SAMVOLTAGEOption[0]->setChecked(true);
    ResetLabel = named(new QLabel(QStringLiteral("复位信息"), this), QStringLiteral("ResetLabel"));
    ResetTextBack = named(new QLineEdit(this), QStringLiteral("ResetTextBack"));
    SendCmd = newApduButton(QStringLiteral("发送(APDU)"), QStringLiteral("SendCmd"), this);
    CmdLabel = named(new QLabel(QStringLiteral("发送命令串"), this), QStringLiteral("CmdLabel"));
    CmdText = newApduCommandBox(this);
    BackLabel = named(new QLabel(QStringLiteral("返回信息"), this), QStringLiteral("BackLabel"));
    BackText = named(new QLineEdit(this), QStringLiteral("BackText"));
    Down = newApduButton(QStringLiteral("下电"), QStringLiteral("Down"), this);
    core_.setBoxes(ResetTextBack, BackText, CmdText);
    // Evaluated at each call, so the core gets the slot chosen at that moment, or nothing if the
    // text names no slot.
    core_.slot = [this] { return samSlotByte(SimNo1->currentText()); };

    auto* grid = new QGridLayout(this);
    auto* resets = new QHBoxLayout;
    resets->addWidget(SimReset);
    resets->addWidget(SimNo1);
    for (auto* option : SAMVOLTAGEOption) resets->addWidget(option);
    resets->addStretch(1);
    grid->addLayout(resets, 0, 0, 1, 3);
    grid->addWidget(ResetLabel, 1, 0);
    grid->addWidget(ResetTextBack, 1, 1, 1, 2);
    grid->addWidget(CmdLabel, 2, 0);
    grid->addWidget(CmdText, 2, 1);
    grid->addWidget(SendCmd, 2, 2);
    grid->addWidget(BackLabel, 3, 0);
    grid->addWidget(BackText, 3, 1, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Down);
    grid->addLayout(bottom, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 420);
    grid->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border

    connect(SimReset, &QPushButton::clicked, this, &SimCard::onSimResetClicked);
    connect(SendCmd, &QPushButton::clicked, this, &SimCard::onSendCmdClicked);
    connect(Down, &QPushButton::clicked, this, &SimCard::onDownClicked);
    for (int i = 0; i < 3; ++i)
        onClickBehaviour(SAMVOLTAGEOption[size_t(i)], this, [this, i] { onSAMVOLTAGEOptionClicked(i); });

    // The window's load.
    SAMVoltage = 0x30;
}

// The leading :: picks the free function; without it the member would call itself without end.
QString SimCard::DoubleType(const QString& text) const { return ::DoubleType(text); }

// Only the third option, index 2, changes the code to 0x2F; EMV and 5V share 0x30 and differ in
// the mode byte of the reset.
void SimCard::onSAMVOLTAGEOptionClicked(int index) { SAMVoltage = index == 2 ? 0x2F : 0x30; }

void SimCard::onSimResetClicked()
{
    if (!core_.beginReset()) return;
    const auto slot = samSlotByte(SimNo1->currentText());
    if (!slot) {
        core_.ctx().ui().msgBox(QStringLiteral("请先选择SAM卡座号"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    // EMV sends mode 0x30, both ISO7816 options 0x31. "SAM 3" with ISO7816(3V) thus gives
    // parameter 0x2F and data 32 31.
    const uint8_t mode = SAMVOLTAGEOption[0]->isChecked() ? 0x30 : 0x31;
    core_.reset(ReaderFrame(kSamClass, SAMVoltage, {*slot, mode}));
}

void SimCard::onSendCmdClicked() { core_.sendApdu(); }

void SimCard::onDownClicked() { core_.powerDown(); }

void onSIMRUNClicked(ReaderContext& ctx, QWidget* parent)
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ctx.ui());
        return;
    }
    // The dialog lives on the stack, so its boxes and voltage are gone once this function returns;
    // SAMTFlag stays.
    SimCard dialog(ctx, parent);
    ctx.ui().runModal(dialog);
}
