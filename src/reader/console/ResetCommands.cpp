#include "reader/console/ReaderMain.h"

void ReaderMain::onIRRESETClicked() {}
void ReaderMain::onIRCARDTYPEClicked() {}
void ReaderMain::onIRcombClicked() {}
