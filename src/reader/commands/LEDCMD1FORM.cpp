/*
 * Clears GateLedChoice when built and fills it only on OK, so a cancelled dialog leaves 0 behind.
 */
#include "reader/commands/LEDCMD1FORM.h"

#include <QRadioButton>

int16_t GateLedChoice = 0;

static const OptionFormSpec kSpec{"LEDCMD1FORM", "闸门指示灯控制", {{"闸门指示灯控制", {"亮指示灯", "灭指示灯"}, 1}}};

LEDCMD1FORM::LEDCMD1FORM(Ui&, QWidget* parent) : OptionForm(kSpec, parent) { GateLedChoice = 0; }

void LEDCMD1FORM::onCommand1Clicked()
{
    GateLedChoice = int16_t(chosenIn(0));
    accept();
}
