#pragma once
#include "reader/commands/OptionForm.h"

// The entry-control choices of a ZAN-TOQ; hands them back in EntryChoice and RearEntryChoice.
class IRProhibitOptionFormTOQ : public OptionForm {
    Q_OBJECT
public:
    explicit IRProhibitOptionFormTOQ(QWidget* parent = nullptr);
    void onCommand1Clicked() override;
};
