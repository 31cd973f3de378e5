#include "sim/reader/ReaderProfiles.h"

void installCommonCommandsSim(ReaderSim&, const QString&) {}
