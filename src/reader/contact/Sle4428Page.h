#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>
#include <array>

class ICGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class ReaderContext;

// Page 2 of SSTab2: SLE4428 cards (class byte 0x39), 1 KiB of memory and a two-byte PSC.
class Sle4428Page : public QWidget {
    Q_OBJECT
public:
    Sle4428Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onSL4428RESETClicked();
    void onSL4428PASSClicked();
    void onSL4428CHANGEClicked();
    void onSL4428READAREAClicked();
    void onSL4428READBITClicked();
    void onSL4428WRITENOClicked();
    void onSL4428WRITEYESClicked();

    QLineEdit* SL4428Add1;
    QLineEdit* SL4428Add2;
    QLineEdit* SL4428Long;
    QLineEdit* SL4428Pass1;
    QLineEdit* SL4428Pass2;
    QPushButton* SL4428RESET;
    QPushButton* SL4428PASS;
    QPushButton* SL4428CHANGE;
    QPushButton* SL4428READAREA;
    QPushButton* SL4428READBIT;
    QPushButton* SL4428WRITENO;
    QPushButton* SL4428WRITEYES;

    // The PSC the card holds as far as the console knows: the last one verified or changed
    // to since the console opened (00 00 before). A change sends it as the old PSC.
    std::array<uint8_t, 2> SL4428PassOld{};

private:
    void rememberPsc();

    ReaderContext& ctx_;
    ICGrid& grid_;
    CardCommand reset_, verify_, change_, readArea_, readBits_, writeNo_, writeYes_;
};
