#include "reader/console/ReaderMain.h"

void ReaderMain::onIRPOPClicked() {}
