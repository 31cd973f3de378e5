/*
 * Supplies two reset options, valued 1 and 2, to OptionChoiceDialog, which clears ResetChoice and
 * stores the confirmed value.
 */
#include "reader/commands/ResetOptionFormRIJ.h"

int16_t ResetChoice = 0;

ResetOptionFormRIJ::ResetOptionFormRIJ(QWidget* parent)
    : OptionChoiceDialog(QStringLiteral("ResetOptionFormRIJ"), QStringLiteral("卡机复位"), QStringLiteral("复位选项"),
                         {{"Option1", "上传卡机版本信息", 1}, {"Option2", "上传卡机版本信息，并弹卡", 2}}, ResetChoice,
                         parent)
{
}
