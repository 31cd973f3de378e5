/*
 * Declares a page that builds its controls and command rows once and then answers a button click
 * by running the matching row against a shared grid.
 */
#pragma once
#include "reader/contact/CardEngine.h"

#include <QWidget>
#include <vector>

class ICGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class ReaderContext;

// Page 3 of SSTab2: SLE4442 cards (class byte 0x38). Every button runs one command row.
class Sle4442Page : public QWidget {
    Q_OBJECT
public:
    // The page keeps both references, so ctx and grid must outlive it.
    Sle4442Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent);

    void onSLE4442RESETClicked();
    void onSL4442PassClicked();
    void onSL4442ChangeClicked();
    void onSL4442ReadAnquanClicked();
    void onSL4442ReadCenChuClicked();
    void onSL4442WriteCenChuClicked();
    void onSL4442ReadBaoHuClicked();
    void onSL4442WriteBaoHuClicked();

    QPushButton* SLE4442RESET;
    QPushButton* SL4442Pass;
    QPushButton* SL4442Change;
    QPushButton* SL4442ReadAnquan;
    QPushButton* SL4442ReadCenChu;
    QPushButton* SL4442WriteCenChu;
    QPushButton* SL4442ReadBaoHu;
    QPushButton* SL4442WriteBaoHu;
    QLineEdit* SL4442Pass1;
    QLineEdit* SL4442Pass2;
    QLineEdit* SL4442Pass3;
    QLineEdit* SL4442Add1;
    QLineEdit* SL4442Long;
    QLabel* ICLabel110_15;
    QLabel* ICLabel110_3;
    QLabel* ICLabel110_4;
    QLabel* ICLabel110_2;
    QLabel* ICLabel110_38;

private:
    // To be called once the boxes exist, since the rows take their pointers.
    void buildCommands();

    ReaderContext& ctx_;
    ICGrid& grid_;
    // Filled by buildCommands; each click method runs its own row.
    CardCommand reset_, verify_, change_, readPsc_, readMain_, writeMain_, readProtection_, writeProtection_;
};
