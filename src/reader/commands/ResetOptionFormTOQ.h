#pragma once
#include "reader/commands/ResetOptionFormRIJ.h"

// Reset options of the ZAN-TOQ reader (it can also eject to the rear); sets ResetChoice.
class ResetOptionFormTOQ : public OptionChoiceDialog {
    Q_OBJECT
public:
    explicit ResetOptionFormTOQ(QWidget* parent = nullptr);
};
