/*
 * Builds a choice of four reader speeds, numbered 4 to 7 rather than from 1, on top of
 * OptionChoiceDialog.
 */
#include "reader/commands/Combot.h"

int16_t NewBaudChoice = 0;

Combot::Combot(QWidget* parent)
    : OptionChoiceDialog(QStringLiteral("Combot"), QStringLiteral("设置读卡器波特率"), QString(),
                         {{"Option4", "9600位/秒", 4}, {"Option5", "19200位/秒", 5}, {"Option6", "38400位/秒", 6},
                          {"Option7", "57600位/秒", 7}},
                         NewBaudChoice, parent)
{
}
