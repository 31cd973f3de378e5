#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// The outlet's card-entry modes: '0', '1', '2' and their texts (empty for any other).
QString doorModeText(char mode);

// "出卡口设置": choose the card-entry mode. The choice lands in option ('0'..'2'), which stays
// 0 when the dialog is cancelled.
class ZANHUVDoorSetForm : public QDialog {
    Q_OBJECT
public:
    ZANHUVDoorSetForm(char state, char& option, QWidget* parent);
    QRadioButton* Option1;
    QRadioButton* Option2;
    QRadioButton* Option3;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    char& option_;
};

// "出卡口状态": shows the card-entry mode.
class ZANHUVDoorSiForm : public QDialog {
    Q_OBJECT
public:
    ZANHUVDoorSiForm(char state, QWidget* parent);
    QLabel* Label3;
    QLabel* Label1;
    QPushButton* Command1;
};
