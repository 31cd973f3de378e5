#pragma once
#include <QWidget>

class ReaderMain;
class TwoRowTabs;
class QComboBox;
class QPushButton;

// The contact-card page (page 3 of SSTab1): power, the data grid, the family pages of SSTab2.
class ContactCardPage : public QWidget {
    Q_OBJECT
public:
    ContactCardPage(ReaderMain& main, QWidget* parent);

    QPushButton* PowerOnBtn;
    QPushButton* PowerOffBtn;
    TwoRowTabs* SSTab2;
    QComboBox* ATC1608PassModel1;
    QComboBox* ATC1608AreaModel1;

    // The CPU and SAM pages of SSTab2 with the buttons that open their dialogs
    // (CpuSamButtons.cpp).
    QWidget* buildCpuPage();
    QWidget* buildSamPage();

private:
    ReaderMain& main_;
};
