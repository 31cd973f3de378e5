/*
 * Runs the card-move button for the detected model: a fixed ejection frame, a move chosen in a
 * dialog, or a box saying the model has no such command.
 */
#include "reader/console/ReaderMain.h"

#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/commands/CardMove.h"
#include "reader/commands/PopOptionFormRIJ.h"
#include "reader/commands/PopOptionFormTOQ.h"
#include "reader/link/ReaderBoxes.h"

void ReaderMain::onIRPOPClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    const QString m = model();
    if (m == QLatin1String("ZAN-PUX") || m == QLatin1String("ZAN-NOJ")) {
        EjectCard();
    } else if (m == QLatin1String("ZAN-RIJ")) {
        MoveCardRIJ();
    } else if (m == QLatin1String("ZAN-TOQ")) {
        PopOptionFormTOQ dialog(*this, this);
        ui().runModal(dialog);
    } else {
        ui().msgBox(QStringLiteral("你所选择的机型没有弹卡命令"), MsgIcon::Warning, QStringLiteral("警告"));
    }
}

void ReaderMain::EjectCard()
{
    // Both models get the same frame; only the third argument differs.
    runCommand(*this, moveFrame(kEjectTarget), model() == QLatin1String("ZAN-NOJ") ? kEjectNOJ : kEjectPUX);
}

void ReaderMain::MoveCardRIJ()
{
    // Cleared so that an earlier choice is not taken for a new one; a zero target byte sends
    // nothing.
    MoveTarget = 0;
    {
        PopOptionFormRIJ dialog(this);
        ui().runModal(dialog);
    }
    const uint8_t target = targetByteRIJ(MoveTarget);
    if (target) runCommand(*this, moveFrame(target), kMoveCardRIJ);
}
