/*
 * Combines a colour option with two validated flash times; the three globals stay -1 unless OK
 * passes validation.
 */
#include "reader/commands/LEDCMD4FORM.h"

int16_t BoardLedFlash[3] = {-1, -1, -1};

static const OptionFormSpec kSpec{
    "LEDCMD4FORM", "闪烁指示灯操作", {{"闸门指示灯选择", {"红色LED灯", "蓝色LED灯", "橙色LED灯"}, 1}}, "闪烁指示灯操作"};

LEDCMD4FORM::LEDCMD4FORM(Ui& ui, QWidget* parent) : OptionForm(kSpec, parent), ui_(ui)
{
    BoardLedFlash[0] = BoardLedFlash[1] = BoardLedFlash[2] = -1;
}

void LEDCMD4FORM::onCommand1Clicked()
{
    int16_t on = 0, off = 0;
    if (!readTimes(ui_, on, off)) return;  // the dialog stays open for correction
    const int colour = chosenIn(0);
    // Option 1 gives 48 and option 3 gives 50; no tick gives -1.
    BoardLedFlash[0] = int16_t(colour ? 47 + colour : -1);
    BoardLedFlash[1] = on;
    BoardLedFlash[2] = off;
    accept();
}
