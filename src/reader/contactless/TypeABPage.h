#pragma once
#include <QWidget>
#include <cstdint>
#include <vector>

class ReaderContext;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct StatusBoxes;

// The Type A/B page (page 2 of SSTab1): contactless CPU cards, polling, the Type A serial
// number, one APDU, DESELECT.
class TypeABPage : public QWidget {
    Q_OBJECT
public:
    TypeABPage(ReaderContext& ctx, QWidget* parent);

    void onselect_CardClicked();
    void onCPUTypeASNCmdClicked();
    void onSendCmdClicked();
    void onDeselect_CardClicked();

    QGroupBox* RFcardFrame2;
    QPushButton* select_Card;
    QRadioButton* CPUOption1;
    QRadioButton* CPUOption2;
    QPushButton* CPUTypeASNCmd;
    QLabel* ICLabel110_36;  // "卡系列号"
    QLabel* CPURFmessage;
    QLabel* ResetLabel;
    QLineEdit* SelectText;
    QPushButton* SendCmd;
    QLabel* CmdLabel;
    QComboBox* CmdText;
    QLabel* BackLabel;
    QLineEdit* BackText;
    QPushButton* Deselect_Card;

private:
    // Sends the frame; on success returns the status letter, otherwise -1 (the link's box shown).
    int exchange(const std::vector<uint8_t>& frame, std::vector<uint8_t>* data, int dataAt);

    ReaderContext& ctx_;
};
