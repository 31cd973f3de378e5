#pragma once
#include <QDialog>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ReaderContext;
struct StatusBoxes;

// The value-block dialog: read, initialise, increment and decrement one block of a MIFARE
// S50 or S70 card as a value block. Made afresh at each opening from RFSectorNo and RFBlockNo.
class RFVELUEOP : public QDialog {
    Q_OBJECT
public:
    explicit RFVELUEOP(ReaderContext& ctx, QWidget* parent = nullptr);

    // The conversions the dialog offers (its own copies of the module routines).
    QString DoubleType(const QString& text) const;
    QString Double8Type(const QString& text) const;
    QString ASCII_to_bin(const QString& text) const;
    QString Bin_to_Not(const QString& text) const;
    QString Bin_to_hex(const QString& text) const;
    double HEXtoDEC(const QString& text) const;

    void onCommand1Clicked();  // read value
    void onCommand3Clicked();  // initialise
    void onCommand5Clicked();  // increment
    void onCommand7Clicked();  // decrement

    QLabel* Label1;
    QLabel* Label13;
    QLabel* Label2;
    QComboBox* Combo2;
    QTabWidget* SSTab1;
    QLineEdit* Text1;
    QLineEdit* Text5;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    QPushButton* Command8;

private:
    // The block byte of Combo2, or nothing when the block is refused (its box shown).
    // Throws ValueDataError for a text that is no block number.
    std::optional<uint8_t> blockByte();
    // Sends a value command with the value box's bytes (or block bytes) and shows its box.
    void runValue(uint8_t op, QLineEdit* box, const StatusBoxes& boxes);
    void read();

    ReaderContext& ctx_;
};

// Click of CmdRVelue: opens the dialog once a sector and a block are chosen.
void openValueDialog(ReaderContext& ctx, QWidget* parent);
