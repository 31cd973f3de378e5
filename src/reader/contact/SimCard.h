#pragma once
#include "reader/contact/ApduCore.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ReaderContext;

// Protocol reported by the last successful SAM reset of any slot (0 T=0, 1 T=1); it outlives
// the dialog and selects the APDU command. Independent of CPUTFlag.
extern int16_t SAMTFlag;

// The slot byte of a slot text, "SAM 1" to "SAM 14" exactly; nothing for any other text.
std::optional<uint8_t> samSlotByte(const QString& text);

// The modal dialog for the SAM slots: reset at a chosen voltage and mode, one APDU, power off.
class SimCard : public QDialog {
    Q_OBJECT
public:
    explicit SimCard(ReaderContext& ctx, QWidget* parent = nullptr);

    QString DoubleType(const QString& text) const;

    void onSAMVOLTAGEOptionClicked(int index);
    void onSimResetClicked();
    void onSendCmdClicked();
    void onDownClicked();

    QPushButton* SimReset;
    QComboBox* SimNo1;
    std::array<QRadioButton*, 3> SAMVOLTAGEOption{};
    QLabel* ResetLabel;
    QLineEdit* ResetTextBack;
    QPushButton* SendCmd;
    QLabel* CmdLabel;
    QComboBox* CmdText;
    QLabel* BackLabel;
    QLineEdit* BackText;
    QPushButton* Down;

    // Voltage code of the reset frame: 0x30, or 0x2F for "ISO7816(3V)".
    uint8_t SAMVoltage = 0x30;

private:
    ApduCore core_;
};

// Click of SIMRUN on the contact-card page: opens the dialog while a port is set.
void onSIMRUNClicked(ReaderContext& ctx, QWidget* parent);
