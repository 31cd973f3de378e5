#pragma once
#include "reader/commands/OptionForm.h"

#include <cstdint>

class Ui;

// The gate light's flash times, on then off, in counts of 0.25 s (0 to 255); -1 sends nothing.
extern int16_t LedFlashTimes[2];

class LEDCMD2FORM : public OptionForm {
    Q_OBJECT
public:
    explicit LEDCMD2FORM(Ui& ui, QWidget* parent = nullptr);
    void onCommand1Clicked() override;

private:
    Ui& ui_;
};
