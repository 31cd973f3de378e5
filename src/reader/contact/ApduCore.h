#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QDialog;
class QPushButton;
class QLineEdit;
class QWidget;
class ReaderContext;
class Ui;

// The status letters of one command with the box each shows (information icon, one title).
// A letter without a row shows nothing.
struct StatusBoxes {
    struct Row {
        char letter;
        const char* text;
    };
    const char* title;
    std::vector<Row> rows;
};
void showStatusBox(Ui& ui, const StatusBoxes& boxes, int letter);

// Shared by both card dialogs.
const StatusBoxes& resetBoxes();
const StatusBoxes& apduBoxes();

// What sets one card dialog apart from the other: its class byte, where its replies carry the
// status letter and the data, whether its APDU names a slot, and its power-down command.
struct CardProfile {
    uint8_t classByte;
    int statusOffset;
    int dataOffset;
    bool slotted;                  // the slot byte follows the operation byte of the APDU
    uint8_t powerCommand;          // power-down frame: command byte, operation 0x31
    const StatusBoxes* powerBoxes;
    bool clearBeforePortTest;      // the power-down empties the result boxes before its port test
    const char* slotRefusalText;   // the APDU's box for a slot outside the table
    const char* slotRefusalTitle;
};

// The APDU frame carries its length in one LL byte: class, operation, [slot,] nH, nL, bytes.
int maxApduBytes(const CardProfile& profile);

enum class ApduTextCheck { Ok, Empty, Odd, TooLong };
ApduTextCheck checkApduText(const QString& text, int maxBytes);
// The send buttons' checks of the command text, each refusal with its box; the reply box is
// emptied once the text is not empty. True when the text may go on to be sent.
bool acceptApduText(Ui& ui, const QString& text, int maxBytes, QLineEdit* backBox);
// Two hexadecimal digits per byte; nothing when a pair is not hexadecimal or the length is odd.
std::optional<std::vector<uint8_t>> apduBytes(const QString& text);
// Operation byte of the APDU from the protocol of the last reset: 0x31 for T=0, 0x32 for T=1.
uint8_t apduOperation(int16_t tflag);
std::vector<uint8_t> apduFrame(const CardProfile& profile, uint8_t operation, std::optional<uint8_t> slot,
                               const std::vector<uint8_t>& bytes);
// The editable command box of both dialogs with its design text and rows; its keys pass
// through HexKeyFilter.
QComboBox* newApduCommandBox(QWidget* parent);
// A command button of the two dialogs: never a default button, so Enter in a box fires nothing.
QPushButton* newApduButton(const QString& caption, const QString& name, QWidget* parent);
// The two dialogs close only through their own button or the close box: Esc does nothing.
void ignoreEscape(QDialog* dialog);

// Bytes as two upper-case hexadecimal digits each, without separators.
QString hexText(const std::vector<uint8_t>& bytes);

// The reset, APDU and power-down handlers of a card dialog, run on the dialog's own boxes.
class ApduCore {
public:
    ApduCore(ReaderContext& ctx, const CardProfile& profile, int16_t& tflag);
    void setBoxes(QLineEdit* atrBox, QLineEdit* backBox, QComboBox* cmdBox);
    // The slot of a slotted card; nothing when the chosen text names no slot.
    std::function<std::optional<uint8_t>()> slot;

    // First steps of a reset: empties both result boxes, then refuses while no port is set.
    bool beginReset();
    // Exchanges a reset frame and shows the ATR and the protocol it reports.
    void reset(const std::vector<uint8_t>& frame);
    void sendApdu();
    void powerDown();
    ReaderContext& ctx() { return ctx_; }

private:
    bool portReady();
    void clearResults();

    ReaderContext& ctx_;
    const CardProfile& profile_;
    int16_t& tflag_;
    QLineEdit* atrBox_ = nullptr;
    QLineEdit* backBox_ = nullptr;
    QComboBox* cmdBox_ = nullptr;
};
