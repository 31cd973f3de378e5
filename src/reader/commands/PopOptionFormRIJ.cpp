/*
 * Stores the ticked option's number, 1 to 3, in MoveTarget on OK; construction sets it to 0, which
 * cancelling leaves in place.
 */
#include "reader/commands/PopOptionFormRIJ.h"

#include "reader/commands/CardMove.h"

#include <QRadioButton>

static const OptionFormSpec kSpec{
    "PopOptionFormRIJ", "卡走位", {{"", {"停在前端不持卡", "停在前端持卡", "重进卡"}, 2}}, nullptr, false, "关闭"};

PopOptionFormRIJ::PopOptionFormRIJ(QWidget* parent) : OptionForm(kSpec, parent) { MoveTarget = 0; }

void PopOptionFormRIJ::onCommand1Clicked()
{
    MoveTarget = Option(1)->isChecked() ? 1 : Option(2)->isChecked() ? 2 : 3;
    accept();
}
