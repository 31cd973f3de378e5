#pragma once
#include "reader/commands/OptionForm.h"

#include <cstdint>

class Ui;

// The gate light's choice: 1 on, 2 off; 0 (its reset value) sends nothing.
extern int16_t GateLedChoice;

class LEDCMD1FORM : public OptionForm {
    Q_OBJECT
public:
    explicit LEDCMD1FORM(Ui& ui, QWidget* parent = nullptr);
    void onCommand1Clicked() override;
};
