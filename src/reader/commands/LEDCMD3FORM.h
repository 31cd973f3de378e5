#pragma once
#include "reader/commands/OptionForm.h"

#include <cstdint>

class Ui;

// The second board's light: colour (1 red, 2 blue, 3 orange) and state (1 off, 2 on); 0 sends nothing.
extern int16_t BoardLedChoice[2];

class LEDCMD3FORM : public OptionForm {
    Q_OBJECT
public:
    explicit LEDCMD3FORM(Ui& ui, QWidget* parent = nullptr);
    void onCommand1Clicked() override;
};
