#pragma once
#include "sim/core/ReaderSim.h"

#include <QString>
#include <memory>

// A reader simulator answering as the given model ("VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ").
std::unique_ptr<ReaderSim> makeReaderSim(const QString& model = QStringLiteral("TOQ"));
// The model's version text (GBK, as the reader sends it).
QByteArray readerVersionText(const QString& model);

// Command families (one file each).
void installCommonCommandsSim(ReaderSim& sim, const QString& model);  // reset, card type, baud, status, sensors, serial number; resets the card
void installMoveCommandsSim(ReaderSim& sim, const QString& model);    // ejection, movement, entry control, park position, lights; resets the card
void installContactCardSim(ReaderSim& sim);                          // contact power and memory cards
void installCpuSamSim(ReaderSim& sim);                               // contact CPU card and SAM slots
void installMagUploadSim(ReaderSim& sim, const QString& model);      // ZAN-MYZ active-upload switch
void installMagCardSim(ReaderSim& sim, const QString& model);        // magnetic card: track read, buffer clear
void installContactlessSim(ReaderSim& sim);                          // MIFARE and Type A/B cards
