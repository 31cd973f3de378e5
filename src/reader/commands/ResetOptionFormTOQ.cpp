/*
 * Hands OptionChoiceDialog three reset options valued 1 to 3, with the result going to the shared
 * ResetChoice. The body then replaces the captions of the buttons the base constructor has built;
 * their values stay unchanged.
 */
#include "reader/commands/ResetOptionFormTOQ.h"

#include <QRadioButton>

ResetOptionFormTOQ::ResetOptionFormTOQ(QWidget* parent)
    : OptionChoiceDialog(QStringLiteral("ResetOptionFormTOQ"), QStringLiteral("卡机复位"), QStringLiteral("复位选项"),
                         {{"Option1", "若有卡则不弹出", 1}, {"Option2", "将卡弹出到前端", 2}, {"Option3", "将卡弹出到后端", 3}},
                         ResetChoice, parent)
{
    // The load names what each reset uploads and where it ejects.
    options[0]->setText(QStringLiteral("上传卡机版本信息"));
    options[1]->setText(QStringLiteral("前弹卡，上传卡机版本信息"));
    options[2]->setText(QStringLiteral("后弹卡，上传卡机版本信息"));
}
