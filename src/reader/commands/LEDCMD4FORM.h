#pragma once
#include "reader/commands/OptionForm.h"

#include <cstdint>

class Ui;

// The second board's flash: colour as its byte (48 red, 49 blue, 50 orange), then the on and off
// times in counts of 0.25 s (0 to 255); -1 sends nothing.
extern int16_t BoardLedFlash[3];

class LEDCMD4FORM : public OptionForm {
    Q_OBJECT
public:
    explicit LEDCMD4FORM(Ui& ui, QWidget* parent = nullptr);
    void onCommand1Clicked() override;

private:
    Ui& ui_;
};
