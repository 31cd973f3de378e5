#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The serial number of the last successful serial-number query.
extern QString ReaderSerialText;

// Shows the reader's serial number; OK ("确定") unloads it.
class ReadSnForm : public QDialog {
    Q_OBJECT
public:
    explicit ReadSnForm(QWidget* parent = nullptr);

    void onCommand1Clicked();

    QLineEdit* Text1;
    QPushButton* Command1;
};

// Removes blanks (spaces) from both ends, leaving other characters alone.
QString trimBlanks(const QString& text);
