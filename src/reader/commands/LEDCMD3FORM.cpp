/*
 * Takes a colour and a state from two option frames and stores both on OK; construction clears
 * them first.
 */
#include "reader/commands/LEDCMD3FORM.h"

int16_t BoardLedChoice[2] = {0, 0};

static const OptionFormSpec kSpec{"LEDCMD3FORM",
                                  "闸门指示灯控制",
                                  {{"闸门指示灯选择", {"红色灯", "蓝色灯", "橙色灯"}, 1},
                                   {"闸门指示灯控制", {"灭指示灯", "亮指示灯"}, 2}}};

LEDCMD3FORM::LEDCMD3FORM(Ui&, QWidget* parent) : OptionForm(kSpec, parent) { BoardLedChoice[0] = BoardLedChoice[1] = 0; }

void LEDCMD3FORM::onCommand1Clicked()
{
    const int state = chosenIn(1);
    BoardLedChoice[0] = int16_t(chosenIn(0));
    // State options follow the three colours as 4 and 5, so 5 becomes 2.
    BoardLedChoice[1] = int16_t(state ? state - 3 : 0);
    accept();
}
