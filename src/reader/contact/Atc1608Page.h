#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>
#include <array>

class ICGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class ReaderContext;

// The fuse report of a positive fuse read: "读熔丝成功" and one line per fuse (reply offsets
// 6, 7 and 8, 0x30 when blown). A reply that ends before the three fuse bytes throws
// CardDataError: it reports nothing about the fuses.
QString Atc1608FuseReport(const ReaderReply& reply);

// Page 6 of SSTab2: AT88SC1608 cards (class byte 0x3E): eight zones and the setting zone, a
// read and a write password per zone, three fuses and the authentication zone.
class Atc1608Page : public QWidget {
    Q_OBJECT
public:
    Atc1608Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onATC1608RESETClicked();
    void onATC1608PASSClicked();
    void onATC1608READClicked();
    void onATC1608WriteClicked();
    void onATC1608READRongsiClicked();
    void onATC1608WriteRongsiClicked();
    void onATC1608FormatClicked();
    void onATC1608verifyClicked();

    QPushButton* ATC1608RESET;
    QComboBox* ATC1608PassModel1;
    QLineEdit* ATC1608pass1;
    QLineEdit* ATC1608pass2;
    QLineEdit* ATC1608pass3;
    QPushButton* ATC1608PASS;
    QComboBox* ATC1608AreaModel1;
    QLineEdit* ATC1608Add;
    QLineEdit* ATC1608Long;
    QPushButton* ATC1608READ;
    QPushButton* ATC1608Write;
    QPushButton* ATC1608READRongsi;
    QPushButton* ATC1608WriteRongsi;
    std::array<QLineEdit*, 8> ATC1608Vri{};  // ATC1608Vri01 to ATC1608Vri08
    QPushButton* ATC1608Format;
    QPushButton* ATC1608verify;

private:
    ReaderContext& ctx_;
    ICGrid& grid_;
    CardCommand reset_, verify_, read_, write_, readFuses_, writeFuse_, format_, verifyAuth_;
};
