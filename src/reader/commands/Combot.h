#pragma once
#include "reader/commands/OptionChoiceDialog.h"

// The reader speed chosen in Combot: 0 cancelled; 4 = 9600, 5 = 19200, 6 = 38400, 7 = 57600.
extern int16_t NewBaudChoice;

// Choice of the reader's new baud rate.
class Combot : public OptionChoiceDialog {
    Q_OBJECT
public:
    explicit Combot(QWidget* parent = nullptr);
};
