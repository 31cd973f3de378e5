#include "reader/commands/IRProhibitOptionFormRIJ.h"

#include "reader/commands/EntryControl.h"

#include <QRadioButton>

static const OptionFormSpec kSpec{
    "IRProhibitOptionFormRIJ", "进卡控制选项", {{"前端", {"禁止进卡\r\n", "磁卡方式进卡", "开关方式进卡"}, 1}}};

IRProhibitOptionFormRIJ::IRProhibitOptionFormRIJ(QWidget* parent) : OptionForm(kSpec, parent)
{
    EntryChoice = 0;
    // The magnetic-card mode is offered by this reader only as reported: it can be shown as the
    // current mode and sent again, not chosen anew.
    Option(2)->setEnabled(false);
    if (FrontEntryState >= 1 && FrontEntryState <= 3) choose(FrontEntryState);
}

void IRProhibitOptionFormRIJ::onCommand1Clicked()
{
    EntryChoice = int16_t(chosenIn(0));
    accept();
}
