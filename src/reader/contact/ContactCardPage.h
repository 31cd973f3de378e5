#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>

class ReaderContext;
class TwoRowTabs;
class ICGrid;
class Sle4442Page;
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
    Sle4442Page* sle4442Page;
    QComboBox* ATC1608PassModel1;
    QComboBox* ATC1608AreaModel1;

    // The CPU and SAM pages of SSTab2 with the buttons that open their dialogs
    // (CpuSamButtons.cpp).
    QWidget* buildCpuPage();
    QWidget* buildSamPage();

private:
    QWidget* buildAtc1608Page();

    ReaderContext& ctx_;
    CardCommand powerOn_, powerOff_;
};
