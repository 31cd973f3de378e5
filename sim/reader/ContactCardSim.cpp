#include "sim/reader/ReaderProfiles.h"

void installContactCardSim(ReaderSim&) {}
