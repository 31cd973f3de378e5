/*
 * Stores 1 (prohibit) or 2 (allow) in EntryChoice when Command1 is clicked.
 */
#include "reader/commands/IRProhibitOptionFormPUX.h"

#include "reader/commands/EntryControl.h"

static const OptionFormSpec kSpec{"IRProhibitOptionFormPUX", "进卡控制选项", {{"选项一", {"禁止进卡", "允许进卡"}, 1}}};

// Cleared first, so leaving without Command1 reads as cancelled.
IRProhibitOptionFormPUX::IRProhibitOptionFormPUX(QWidget* parent) : OptionForm(kSpec, parent) { EntryChoice = 0; }

void IRProhibitOptionFormPUX::onCommand1Clicked()
{
    EntryChoice = int16_t(chosenIn(0));
    accept();
}
