#pragma once
#include "reader/commands/SensorStateDialog.h"

#include <array>

// Reply offsets 2 to 9 of the last ZAN-TOQ sensor query.
extern std::array<uint8_t, 8> SensorFlagsTOQ;

// The six light barriers, the gate and the entry switch of a ZAN-TOQ reader.
class SensorStateFormTOQ : public SensorStateDialog {
    Q_OBJECT
public:
    explicit SensorStateFormTOQ(QWidget* parent = nullptr);
};
