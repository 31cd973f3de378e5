#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>
#include <array>

class ICGrid;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class ReaderContext;

// Page 5 of SSTab2: AT88SC1604 cards (class byte 0x3B): nine passwords, a main zone and four
// numbered zones. All but the reset read their status at reply offset 3.
class Atc1604Page : public QWidget {
    Q_OBJECT
public:
    Atc1604Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onATC1604RESETClicked();
    void onATC1604PASSClicked();
    void onATC1604CHANGEClicked();
    void onATC1604FormatClicked();
    void onATC1604READClicked();
    void onATC1604EARSEDataClicked();
    void onATC1604WriteClicked();
    // The password type's text changed, chosen or typed: the boxes take that type's preset.
    void onATC1604PassModel1Change(const QString& text);

    QPushButton* ATC1604RESET;
    std::array<QGroupBox*, 3> ICframe{};  // ICframe(0) to ICframe(2)
    QComboBox* ATC1604PassModel1;
    QLineEdit* ATC1604pass1;
    QLineEdit* ATC1604pass2;
    QPushButton* ATC1604PASS;
    QPushButton* ATC1604CHANGE;
    QComboBox* ATC1604AreaModel1;
    QLineEdit* ATC1604add1;
    QLineEdit* ATC1604add2;
    QLineEdit* ATC1604Long;
    QPushButton* ATC1604READ;
    QPushButton* ATC1604EARSEData;
    QPushButton* ATC1604Write;
    QLineEdit* ATC1604A6format;
    QPushButton* ATC1604Format;

private:
    ReaderContext& ctx_;
    ICGrid& grid_;
    CardCommand reset_, verify_, change_, format_, read_, erase_, write_;
};
