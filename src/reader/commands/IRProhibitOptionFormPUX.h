#pragma once
#include "reader/commands/OptionForm.h"

// The entry-control choices of a ZAN-PUX; hands them back in EntryChoice.
class IRProhibitOptionFormPUX : public OptionForm {
    Q_OBJECT
public:
    explicit IRProhibitOptionFormPUX(QWidget* parent = nullptr);
    void onCommand1Clicked() override;
};
