#pragma once
#include "sim/core/ReaderSim.h"

#include <QString>
#include <memory>

// A reader simulator answering as the given model ("VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ").
std::unique_ptr<ReaderSim> makeReaderSim(const QString& model = QStringLiteral("TOQ"));
// Installs the model's reset and status answers on an existing simulator.
void installReaderBasics(ReaderSim& sim, const QString& model);
