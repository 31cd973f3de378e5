#pragma once
#include <QString>
#include <cstdint>

class Ui;

// The message boxes shared by every reader command.
void ShowPortNotSet(Ui& ui);
void ShowCommError(Ui& ui);
void ShowDataError(Ui& ui);
// The reader's error code of a negative reply; nothing for 3 and for 8 and above. The ZAN-MYZ
// upload commands quote a 5 V limit in the supply box.
void ShowReaderError(Ui& ui, uint8_t code, bool fiveVoltSupply = false);
QString commErrorText();
