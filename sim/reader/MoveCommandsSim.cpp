#include "sim/reader/ReaderProfiles.h"

void installMoveCommandsSim(ReaderSim&, const QString&) {}
