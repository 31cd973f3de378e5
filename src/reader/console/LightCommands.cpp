#include "reader/console/ReaderMain.h"

void ReaderMain::onIRLEDCMD1Clicked() {}
void ReaderMain::onIRLEDCMD2Clicked() {}
void ReaderMain::onIRLEDCMD3Clicked() {}
void ReaderMain::onIRLEDCMD4Clicked() {}
