#include "reader/console/ReaderMain.h"

void ReaderMain::onIRProhibitClicked() {}
void ReaderMain::onIRWeizhiClicked() {}
