/*
 * Hands the shared sensor dialog eight flag bytes, which start as zero.
 */
#include "reader/commands/SensorStateFormTOQ.h"

std::array<uint8_t, 8> SensorFlagsTOQ{};

SensorStateFormTOQ::SensorStateFormTOQ(QWidget* parent)
    : SensorStateDialog(QStringLiteral("SensorStateFormTOQ"), SensorFlagsTOQ.data(), int(SensorFlagsTOQ.size()), parent)
{
}
