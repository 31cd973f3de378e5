/*
 * Sets how a card reader lets cards in, with a dialog and a command layout for each of three
 * models, and opens the card position dialog. Both click handlers stop with a box while PortReady
 * is not true. For ZAN-RIJ and ZAN-TOQ the current state is read first; the dialog then leaves its
 * answer in EntryChoice and RearEntryChoice, and a command is sent if the values are in range.
 */
#include "reader/console/ReaderMain.h"

#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/commands/CardPosition.h"
#include "reader/commands/EntryControl.h"
#include "reader/commands/IRProhibitOptionFormPUX.h"
#include "reader/commands/IRProhibitOptionFormRIJ.h"
#include "reader/commands/IRProhibitOptionFormTOQ.h"
#include "reader/console/MonitorPage.h"
#include "reader/link/ReaderBoxes.h"

#include <QCheckBox>

void ReaderMain::onIRProhibitClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    const QString m = model();
    const bool rij = m == QLatin1String("ZAN-RIJ");
    if (rij || m == QLatin1String("ZAN-TOQ")) {
        ReadEntryState();
        // The monitor keeps the status read above the entry-control exchange.
        monitorPage->CheckRecord->setChecked(true);
        if (rij)
            SetEntryModeRIJ();
        else
            SetEntryModeTOQ();
        monitorPage->CheckRecord->setChecked(false);
    } else if (m == QLatin1String("ZAN-PUX")) {
        SetEntryModePUX();
    }
}

void ReaderMain::ReadEntryState()
{
    ReaderReply reply;
    if (exchange(ReaderFrame(0x31, 0x30), reply) != kExchangeOk || reply.count == 0) return;
    // Zero means the character names no entry state, and the previous value is then kept. The same
    // holds for the rear.
    if (const int front = frontEntryOfStatus(reply.status(3))) FrontEntryState = int16_t(front);
    if (const int rear = rearEntryOfStatus(reply.status(4))) RearEntryState = int16_t(rear);
}

void ReaderMain::SetEntryModeRIJ()
{
    // Reset before the dialog opens, so closing it without a choice leaves 0, which the range
    // check below turns into no command. An older choice would otherwise be sent again.
    EntryChoice = 0;
    {
        // The inner block destroys the dialog before the command runs and its result box appears.
        IRProhibitOptionFormRIJ dialog(this);
        ui().runModal(dialog);
    }
    if (EntryChoice < 1 || EntryChoice > 3) return;
    runCommand(*this, ReaderFrame(kEntryCommand, frontEntryByte(EntryChoice), {0x31}), kEntryControlAt2);
}

void ReaderMain::SetEntryModeTOQ()
{
    EntryChoice = 0;
    RearEntryChoice = 0;
    {
        IRProhibitOptionFormTOQ dialog(this);
        ui().runModal(dialog);
    }
    // Front and rear travel in one frame, so both must be chosen; if either is out of range,
    // nothing is sent.
    if (EntryChoice < 1 || EntryChoice > 4 || RearEntryChoice < 1 || RearEntryChoice > 2) return;
    runCommand(*this, ReaderFrame(kEntryCommand, frontEntryByte(EntryChoice), {rearEntryByte(RearEntryChoice)}),
               kEntryControlAt3);
}

void ReaderMain::SetEntryModePUX()
{
    EntryChoice = 0;
    {
        IRProhibitOptionFormPUX dialog(this);
        ui().runModal(dialog);
    }
    if (EntryChoice < 1 || EntryChoice > 2) return;
    // Choice 1 sends 0x31 and choice 2 sends 0x30, without the further byte that the other two
    // models get.
    runCommand(*this, ReaderFrame(kEntryCommand, EntryChoice == 1 ? 0x31 : 0x30), kEntryControlAt2);
}

void ReaderMain::onIRWeizhiClicked()
{
    if (PortReady != kTrue) {
        ShowPortNotSet(ui());
        return;
    }
    CardPosition dialog(*this, this);
    ui().runModal(dialog);
}
