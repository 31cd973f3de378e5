#pragma once
#include <QWidget>

class ReaderContext;
class QGroupBox;
class QRadioButton;

// The Type A/B page (page 2 of SSTab1).
class TypeABPage : public QWidget {
    Q_OBJECT
public:
    TypeABPage(ReaderContext& ctx, QWidget* parent);

    QGroupBox* RFcardFrame2;
    QRadioButton* CPUOption1;
    QRadioButton* CPUOption2;

private:
    ReaderContext& ctx_;
};
