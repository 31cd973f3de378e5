/*
 * Runs the reader's own commands from the main window: reset, card type detection, card movement
 * and baud rate change. A click handler tests PortReady first, picks the command bytes by model or
 * by a dialog's choice, and sends them through sendCommonCommand; when that returns false the
 * handler ends without a box of its own. Choices and results travel through shared state:
 * ResetChoice and NewBaudChoice carry the dialogs' answers, IcPositionReached the outcome of the
 * move. On the model that moves cards, detection runs only after the move has succeeded.
 */
#include "reader/console/ReaderMain.h"

#include "platform/ModuleState.h"
#include "platform/Text.h"
#include "platform/TwoRowTabs.h"
#include "platform/Ui.h"
#include "reader/commands/Combot.h"
#include "reader/console/MonitorPage.h"
#include "reader/commands/ResetOptionFormRIJ.h"
#include "reader/commands/ResetOptionFormTOQ.h"
#include "reader/commands/StatusTables.h"
#include "reader/contact/ContactCardPage.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/TypeABPage.h"
#include "reader/link/ReaderBoxes.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {

constexpr uint8_t kResetCommand = 0x30;
constexpr uint8_t kCardTypeCommand = 0x31, kCardTypeParam = 0x31;
constexpr uint8_t kMoveCommand = 0x32, kIcPosition = 0x2F;
constexpr uint8_t kBaudCommand = 0x34;

// There is no row for 'Y': MoveCardToIcPosition handles that letter itself, without a box.
const StatusTable kIcMoveBoxes{{'N', "卡走位到IC卡操作位置时失败"},
                               {'E', "读卡器中无卡"},
                               {'W', "卡不在允许操作的位置上"}};
const StatusTable kBaudBoxes{{'Y', "设置波特率成功"}, {'N', "设置波特率失败"}};

// Exact, case-sensitive comparison; a model name that differs in one character matches nothing.
bool isOneOf(const QString& model, std::initializer_list<const char*> models)
{
    for (const char* m : models)
        if (model == QLatin1String(m)) return true;
    return false;
}

}  // namespace

void ReaderMain::onIRRESETClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    // Cleared before a dialog can open, so a choice left from an earlier reset cannot pass the
    // range test below.
    ResetChoice = 0;
    const QString m = model();
    uint8_t param = 0;
    // These models take one fixed parameter, so no dialog is opened for them.
    if (isOneOf(m, {"ZAN-VEQ", "ZAN-MYZ"})) {
        param = '0';
    } else {
        if (isOneOf(m, {"ZAN-NOJ", "ZAN-PUX", "ZAN-RIJ"})) {
            ResetOptionFormRIJ dialog(this);
            ui().runModal(dialog);
        } else if (m == QLatin1String("ZAN-TOQ")) {
            ResetOptionFormTOQ dialog(this);
            ui().runModal(dialog);
        }
        if (ResetChoice < 1 || ResetChoice > 3) return;  // cancelled, or no model
        // Choices 1 to 3 become the characters '0' to '2': choice 2 gives '0' + 2 - 1 = '1', byte
        // 0x31.
        param = uint8_t('0' + ResetChoice - 1);
    }
    ReaderReply reply;
    if (!sendCommonCommand(*this, kResetCommand, param, reply)) return;
    // The reply to a reset holds text from offset 2 on, where the other commands here have their
    // status letter.
    const std::vector<uint8_t> version = reply.data(2);
    ui().msgBox(fromDeviceText(QByteArray(reinterpret_cast<const char*>(version.data()), qsizetype(version.size()))),
                MsgIcon::Information, QStringLiteral("复位"));
}

void ReaderMain::onIRCARDTYPEClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    const QString m = model();
    if (isOneOf(m, {"ZAN-PUX", "ZAN-RIJ", "ZAN-NOJ", "ZAN-MYZ", "ZAN-VEQ"})) {
        DetectCardType();
    } else if (m == QLatin1String("ZAN-TOQ")) {
        IcPositionReached = 0;
        MoveCardToIcPosition();
        // Detection needs the card in place. Any value but -1 means the move failed, and
        // MoveCardToIcPosition has already shown a box if it knows the letter.
        if (IcPositionReached != -1) return;
        // The move and the detection stay together on the monitor.
        monitorPage->CheckRecord->setChecked(true);
        DetectCardType();
        monitorPage->CheckRecord->setChecked(false);
    } else {
        ui().msgBox(QStringLiteral("你所选择的机型没有测IC卡类型命令"), MsgIcon::Warning, QStringLiteral("警告"));
    }
}

void ReaderMain::MoveCardToIcPosition()
{
    // Cleared first, so a failed exchange leaves 0 and the caller does not take an older success
    // for this one.
    IcPositionReached = 0;
    ReaderReply reply;
    if (!sendCommonCommand(*this, kMoveCommand, kIcPosition, reply)) return;
    if (reply.status(2) == 'Y') {
        // -1 is the mark for success that onIRCARDTYPEClicked tests; any other value stops it.
        IcPositionReached = -1;
        return;
    }
    showStatusBox(ui(), kIcMoveBoxes, reply.status(2), QStringLiteral("卡走位到IC卡位置"));
}

void ReaderMain::DetectCardType()
{
    ReaderReply reply;
    if (!sendCommonCommand(*this, kCardTypeCommand, kCardTypeParam, reply)) return;
    // The card type is looked up by two reply bytes together; a pair without a row ends here, with
    // the tabs and options unchanged.
    const CardTypeRow* row = cardTypeRow(reply.status(2), reply.status(3));
    if (!row) return;
    // A negative page number means the row names no tab, and the current one stays. Both tab
    // levels are set before the option and the box, so the operator sees the matching page behind
    // the message.
    if (row->page1 >= 0) SSTab1->setCurrentIndex(row->page1);
    if (row->page2 >= 0) contactPage->SSTab2->setCurrentIndex(row->page2);
    // A different card type sets the MIFARE page up as the operator's click does; the one
    // already chosen is left as it stands.
    auto chooseRfType = [this](int type) { mifarePage->RFCARDTYPEOption[size_t(type)]->setChecked(true); };
    switch (row->option) {
    case CardOption::None: break;
    case CardOption::S50: chooseRfType(0); break;
    case CardOption::S70: chooseRfType(1); break;
    case CardOption::UltraLight: chooseRfType(2); break;
    case CardOption::TypeA: typeABPage->CPUOption1->setChecked(true); break;
    case CardOption::TypeB: typeABPage->CPUOption2->setChecked(true); break;
    }
    ui().msgBox(QString::fromUtf8(row->text), MsgIcon::Information, QStringLiteral("自动测卡型"));
}

void ReaderMain::onIRcombClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    {
        // The inner block destroys the dialog before the command is sent; only the choice in
        // NewBaudChoice is used afterwards.
        Combot dialog(this);
        ui().runModal(dialog);
    }
    if (NewBaudChoice < 4 || NewBaudChoice > 7) return;  // cancelled
    // Only the reader changes speed; MSComm1 keeps its own until the port is set again.
    ReaderReply reply;
    // Choices 4 to 7 become the characters '3' to '6': choice 6 gives '3' + 6 - 4 = '5', byte
    // 0x35.
    if (!sendCommonCommand(*this, kBaudCommand, uint8_t('3' + NewBaudChoice - 4), reply)) return;
    showStatusBox(ui(), kBaudBoxes, reply.status(2), QStringLiteral("设置波特率"));
}
