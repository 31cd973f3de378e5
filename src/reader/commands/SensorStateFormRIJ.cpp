/*
 * Hands the shared sensor dialog four flag bytes, which start as zero.
 */
#include "reader/commands/SensorStateFormRIJ.h"

std::array<uint8_t, 4> SensorFlagsRIJ{};

SensorStateFormRIJ::SensorStateFormRIJ(QWidget* parent)
    : SensorStateDialog(QStringLiteral("SensorStateFormRIJ"), SensorFlagsRIJ.data(), int(SensorFlagsRIJ.size()), parent)
{
}
