#include "sim/reader/ReaderProfiles.h"

void installCpuSamSim(ReaderSim&) {}
