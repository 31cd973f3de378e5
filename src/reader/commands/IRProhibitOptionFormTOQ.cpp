/*
 * Offers front and rear entry modes in two frames and turns the ticked options into two separate
 * codes, both cleared at construction and stored only on OK.
 */
#include "reader/commands/IRProhibitOptionFormTOQ.h"

#include "reader/commands/EntryControl.h"

static const OptionFormSpec kSpec{"IRProhibitOptionFormTOQ",
                                  "进卡控制选项",
                                  {{"前端", {"禁止进卡\r\n", "磁卡方式进卡", "开关方式进卡", "磁信号方式进卡"}, 1},
                                   {"后端", {"允许后端进卡", "禁止后端进卡"}, 1}}};

IRProhibitOptionFormTOQ::IRProhibitOptionFormTOQ(QWidget* parent) : OptionForm(kSpec, parent)
{
    EntryChoice = 0;
    RearEntryChoice = 0;
    if (FrontEntryState >= 1 && FrontEntryState <= 4) choose(FrontEntryState);
    // Rear options are numbered on from the four front ones, so state 2 ticks option 6.
    if (RearEntryState == 1 || RearEntryState == 2) choose(4 + RearEntryState);
}

void IRProhibitOptionFormTOQ::onCommand1Clicked()
{
    EntryChoice = int16_t(chosenIn(0));
    const int rear = chosenIn(1);
    RearEntryChoice = int16_t(rear ? rear - 4 : 0);
    accept();
}
