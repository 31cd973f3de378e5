#pragma once
#include "reader/commands/SensorStateDialog.h"

#include <array>

// Reply offsets 2 to 5 of the last ZAN-RIJ sensor query.
extern std::array<uint8_t, 4> SensorFlagsRIJ;

// The four sensors of a ZAN-RIJ reader.
class SensorStateFormRIJ : public SensorStateDialog {
    Q_OBJECT
public:
    explicit SensorStateFormRIJ(QWidget* parent = nullptr);
};
