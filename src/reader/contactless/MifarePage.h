#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

class ReaderContext;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Chosen sector (for UltraLight the page) and block of the MIFARE page; 100 = nothing chosen.
extern uint8_t RFSectorNo;
extern uint8_t RFBlockNo;

// The MIFARE page (page 1 of SSTab1).
class MifarePage : public QWidget {
    Q_OBJECT
public:
    MifarePage(ReaderContext& ctx, QWidget* parent);

    // Applies card type 0 S50, 1 S70, 2 UltraLight to the page.
    void SetRFCardType(int16_t type);
    // Copies the chosen preset key into the key boxes p1 to p6, one byte each.
    void onRFPasswordListClicked();

    QGroupBox* ICframeComm3;  // "射频卡类型"
    std::array<QRadioButton*, 3> RFCARDTYPEOption{};
    QGroupBox* RFcardFrame1;
    QLabel* RFPasswordListLabel;
    QComboBox* RFPasswordList;
    QLabel* Labelpass;
    std::array<QLineEdit*, 6> p{};  // p1 .. p6
    QRadioButton* RfKeyAB1;
    QRadioButton* RfKeyAB2;
    QPushButton* CmdRpassword;
    QPushButton* CmdRchange;
    QPushButton* CmdRVelue;
    QGroupBox* ICframeComm2;  // "选择扇区"
    std::array<QRadioButton*, 40> Option1{};
    QGroupBox* ICframeComm1;  // "射频卡数据显示区"
    std::array<QRadioButton*, 16> lockNumberCmd{};
    QLabel* RFCardDataLabe;
    std::array<QLineEdit*, 16> RFTextLIST{};
    QLineEdit* Text1_0;

private:
    ReaderContext& ctx_;
};
