#pragma once
#include <QWidget>

class ReaderMain;
class QGroupBox;
class QRadioButton;

// The Type A/B page (page 2 of SSTab1).
class TypeABPage : public QWidget {
    Q_OBJECT
public:
    TypeABPage(ReaderMain& main, QWidget* parent);

    QGroupBox* RFcardFrame2;
    QRadioButton* CPUOption1;
    QRadioButton* CPUOption2;

private:
    ReaderMain& main_;
};
