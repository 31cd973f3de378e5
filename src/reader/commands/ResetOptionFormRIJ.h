#pragma once
#include "reader/commands/OptionChoiceDialog.h"

// The reset option chosen in ResetOptionFormRIJ or ResetOptionFormTOQ: 0 none or cancelled,
// 1, 2, 3 the chosen option.
extern int16_t ResetChoice;

// Reset options of the ZAN-NOJ, ZAN-PUX and ZAN-RIJ readers.
class ResetOptionFormRIJ : public OptionChoiceDialog {
    Q_OBJECT
public:
    explicit ResetOptionFormRIJ(QWidget* parent = nullptr);
};
