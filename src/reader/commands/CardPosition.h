#pragma once
#include "reader/commands/OptionForm.h"

class ReaderContext;

// Park position last confirmed by the reader (1 to 6). 3 when the console window loads.
extern int16_t ParkPosition;
// Park position of the option chosen in CardPosition (1 to 6).
extern int16_t ParkChoice;

// Where the reader parks a card after reading; sends the choice itself and remembers it on 'Y'.
class CardPosition : public OptionForm {
    Q_OBJECT
public:
    explicit CardPosition(ReaderContext& ctx, QWidget* parent = nullptr);
    void onCommand1Clicked() override;

protected:
    void onOptionClicked(int n) override { ParkChoice = int16_t(n); }

private:
    void SendParkPosition();
    ReaderContext& ctx_;
};
