#pragma once
#include "reader/contact/ApduCore.h"

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ReaderContext;

// Protocol reported by the last successful CPU-card reset (0 T=0, 1 T=1); it outlives the
// dialog and selects the APDU command.
extern int16_t CPUTFlag;

// The modal dialog for a contact CPU card: cold and warm reset with the ATR, one APDU, power down.
class CPUCARD : public QDialog {
    Q_OBJECT
public:
    explicit CPUCARD(ReaderContext& ctx, QWidget* parent = nullptr);

    QString DoubleType(const QString& text) const;

    void onCPUColdResetClicked();
    void onCPUWarmResetClicked();
    void onSendCmdClicked();
    void onDownClicked();
    void onBackCmdClicked();

    QPushButton* CPUColdReset;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QPushButton* CPUWarmReset;
    QLabel* ResetLabel;
    QLineEdit* ResetText;
    QPushButton* SendCmd;
    QLabel* CmdLabel;
    QComboBox* CmdText;
    QLabel* BackLabel;
    QLineEdit* BackText;
    QPushButton* Down;
    QPushButton* BackCmd;

private:
    ApduCore core_;
};

// Click of CPURUN on the contact-card page: opens the dialog while a port is set.
void onCPURUNClicked(ReaderContext& ctx, QWidget* parent);
