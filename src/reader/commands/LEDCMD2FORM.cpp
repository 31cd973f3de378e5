/*
 * Collects two flash times through the base class's time boxes; both globals stay -1 until OK
 * passes validation, so cancelling leaves no stale times.
 */
#include "reader/commands/LEDCMD2FORM.h"

int16_t LedFlashTimes[2] = {-1, -1};

static const OptionFormSpec kSpec{"LEDCMD2FORM", "闪烁指示灯操作", {}, "闪烁指示灯操作"};

LEDCMD2FORM::LEDCMD2FORM(Ui& ui, QWidget* parent) : OptionForm(kSpec, parent), ui_(ui)
{
    LedFlashTimes[0] = LedFlashTimes[1] = -1;
}

void LEDCMD2FORM::onCommand1Clicked()
{
    int16_t on = 0, off = 0;
    if (!readTimes(ui_, on, off)) return;  // the dialog stays open for correction
    LedFlashTimes[0] = on;
    LedFlashTimes[1] = off;
    accept();
}
