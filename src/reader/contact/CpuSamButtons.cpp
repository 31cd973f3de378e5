#include "reader/contact/ContactCardPage.h"

QWidget* ContactCardPage::buildCpuPage() { return new QWidget(this); }
QWidget* ContactCardPage::buildSamPage() { return new QWidget(this); }
