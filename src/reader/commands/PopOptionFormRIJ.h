#pragma once
#include "reader/commands/OptionForm.h"

// Chooses where a ZAN-RIJ moves the card; hands the choice back in MoveTarget.
class PopOptionFormRIJ : public OptionForm {
    Q_OBJECT
public:
    explicit PopOptionFormRIJ(QWidget* parent = nullptr);
    void onCommand1Clicked() override;
};
