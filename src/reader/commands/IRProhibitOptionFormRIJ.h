#pragma once
#include "reader/commands/OptionForm.h"

// The entry-control choices of a ZAN-RIJ; hands them back in EntryChoice.
class IRProhibitOptionFormRIJ : public OptionForm {
    Q_OBJECT
public:
    explicit IRProhibitOptionFormRIJ(QWidget* parent = nullptr);
    void onCommand1Clicked() override;
};
