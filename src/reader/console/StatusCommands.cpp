#include "reader/console/ReaderMain.h"

void ReaderMain::onIRStatusClicked() {}
void ReaderMain::onSensorStateClicked() {}
void ReaderMain::onTypeMYZReadsnClicked() {}
