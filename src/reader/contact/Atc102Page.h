#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>
#include <array>
#include <vector>

class ICGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ReaderContext;

// Page 8 of SSTab2: AT88SC102 cards (class byte 0x3A): the security code, application zones 1
// and 2 with their erase keys, personalisation. Reset and EC invalid read their status at
// reply offset 2, all other commands at offset 3.
class Atc102Page : public QWidget {
    Q_OBJECT
public:
    Atc102Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onATC102RESETClicked();
    void onATC102PASSClicked();
    void onATC102READClicked();
    void onATC102WriteClicked();
    void onATC102EARSEDataClicked();
    void onATC102EARSEZoneClicked();
    void onATC102CHANGEClicked();
    void onATC102FormatClicked();
    void onATC102ECINVALIDClicked();
    // An option of ATC102A4area chosen: the zone options set their range label and address.
    void onATC102A4areaClick(int index);

    QPushButton* ATC102RESET;
    QPushButton* ATC102PASS;
    QPushButton* ATC102READ;
    QPushButton* ATC102Write;
    QPushButton* ATC102ECINVALID;
    QPushButton* ATC102CHANGE;
    QPushButton* ATC102EARSEData;
    QPushButton* ATC102EARSEZone;
    QPushButton* ATC102Format;
    // Four groups, each with one option chosen: 0-2 what to change, 3-4 which zone the
    // security-mode-2 erase takes, 5-7 the zone of the read and write, 8-10 of the mode-1 erase.
    std::array<QRadioButton*, 11> ATC102A4area{};
    std::array<QGroupBox*, 4> ICframe{};  // ICframe(3) to ICframe(6)
    std::vector<QLineEdit*> ATC102A1pass0;  // ATC102A1pass01, 02: the code to verify
    std::vector<QLineEdit*> ATC102A1pass;   // ATC102A1pass1, 2: the new security code
    std::vector<QLineEdit*> ATC102A2pass;   // ATC102A2pass1 to 6: the new zone-1 erase key
    std::vector<QLineEdit*> ATC102A3pass;   // ATC102A3pass1 to 4: the new zone-2 erase key
    std::vector<QLineEdit*> ATC102A2pass0;  // ATC102A2pass01 to 06: zone-1 erase key
    std::vector<QLineEdit*> ATC102A3pass0;  // ATC102A3pass01 to 04: zone-2 erase key
    QLineEdit* ATC102A7EC;
    QLineEdit* ATC102A5add;
    QLineEdit* ATC102A6long;
    QLineEdit* ATC102A5add01;
    QLineEdit* ATC102A6long01;
    QLineEdit* ATC102A6Anquan;
    QLabel* ICLabel110_13;  // range of the read and write zone
    QLabel* ICLabel110_12;  // range of the mode-1 erase zone

private:
    ReaderContext& ctx_;
    ICGrid& grid_;
    CardCommand reset_, verify_, read_, write_, eraseRange_, eraseZone1_, eraseZone2_, ecInvalid_, format_;
    std::array<CardCommand, 3> change_;
};
