#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>

class ReaderContext;
class TwoRowTabs;
class ICGrid;
class Sle4442Page;
class Sle4428Page;
class Eeprom24Page;
class Atc1604Page;
class Atc1608Page;
class At45Page;
class Atc102Page;
class QComboBox;
class QPushButton;

// The contact-card page (page 3 of SSTab1): power, the data grid, the family pages of SSTab2.
class ContactCardPage : public QWidget {
    Q_OBJECT
public:
    ContactCardPage(ReaderContext& ctx, QWidget* parent);

    void onPowerOnBtnClicked();
    void onPowerOffBtnClicked();

    QPushButton* PowerOnBtn;
    QPushButton* PowerOffBtn;
    ICGrid* grid;  // ICText(0) to ICText(127)
    TwoRowTabs* SSTab2;
    Sle4428Page* sle4428Page;
    Sle4442Page* sle4442Page;
    Eeprom24Page* eeprom24Page;
    Atc1604Page* atc1604Page;
    Atc1608Page* atc1608Page;
    At45Page* at45Page;
    Atc102Page* atc102Page;
    QComboBox* ATC1608PassModel1;  // the AT88SC1608 page's lists, which the console's load sets
    QComboBox* ATC1608AreaModel1;

    // The CPU and SAM pages of SSTab2 with the buttons that open their dialogs
    // (CpuSamButtons.cpp).
    QWidget* buildCpuPage();
    QWidget* buildSamPage();

private:
    ReaderContext& ctx_;
    CardCommand powerOn_, powerOff_;
};
