#include "reader/console/ReaderMain.h"

void ReaderMain::onOpenRecFileBtnClicked() {}
void ReaderMain::onCheckRecordToFileClicked() {}
