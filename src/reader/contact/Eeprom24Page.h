#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>

class ICGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReaderContext;

// The type byte of a 24Cxx type name, matched exactly (case and blanks included); 0x00 for
// any other text, which is sent all the same.
uint8_t IC24TypeCode(const QString& text);

// Page 4 of SSTab2: 24C01 to 24C64 serial EEPROM cards (class byte 0x36). Every command
// carries the type of the list's text at its click; the status stands at reply offset 3.
class Eeprom24Page : public QWidget {
    Q_OBJECT
public:
    Eeprom24Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onIC24TYPEClicked();
    void onIC24XXREADClicked();
    void onIC24XXWRITEClicked();
    void onIC24XXWRITEParityClicked();
    // The operator edited the list's text (choosing a row is not an edit).
    void onIC24XXCOMBChange();

    QComboBox* IC24XXCOMB;
    QLineEdit* IC24XXADD1;
    QLineEdit* IC24XXADD2;
    QLineEdit* IC24XXLONG;
    QPushButton* IC24TYPE;
    QPushButton* IC24XXREAD;
    QPushButton* IC24XXWRITE;
    QPushButton* IC24XXWRITEParity;
    QLabel* IC24XXADDVAID;

private:
    // Shows the address range of the list's type; a text of no type leaves the caption.
    void refreshRange();

    ReaderContext& ctx_;
    ICGrid& grid_;
    CardCommand type_, read_, write_, writeParity_;
};
