#pragma once
#include "reader/link/HexByteCell.h"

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
struct MifareCommand;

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
    // The sector (UltraLight: page) choice and the block choice.
    void onOption1Clicked(int sector);
    void onlockNumberCmdClicked(int block);

    // The command buttons.
    void onCmdRfindClicked();
    void onCmdRsnClicked();
    void onCmdRpasswordClicked();
    void onCmdRreadClicked();
    void onCmdRwriteClicked();
    void onCmdRVelueClicked();
    void onCmdRchangeClicked();
    void CmdRreadS7050();
    void CmdRreadUL();
    void CmdRwriteS7050();
    void CmdRwriteUL();

    bool ultraLight() const;

    QGroupBox* ICframeComm3;  // "射频卡类型"
    std::array<QRadioButton*, 3> RFCARDTYPEOption{};
    QGroupBox* RFcardFrame1;
    QPushButton* CmdRfind;
    QPushButton* CmdRsn;
    QPushButton* CmdRpassword;
    QPushButton* CmdRread;
    QPushButton* CmdRwrite;
    QPushButton* CmdRVelue;
    QPushButton* CmdRchange;
    QLabel* RFPasswordListLabel;
    QComboBox* RFPasswordList;
    QLabel* Labelpass;
    std::array<HexByteCell*, 6> p{};  // p1 .. p6
    QRadioButton* RfKeyAB1;
    QRadioButton* RfKeyAB2;
    QLabel* ICLabel110_50;  // "卡系列号"
    QLabel* RFmessage;
    QGroupBox* ICframeComm2;  // "选择扇区"
    std::array<QRadioButton*, 40> Option1{};
    QGroupBox* ICframeComm1;  // "射频卡数据显示区"
    std::array<QRadioButton*, 16> lockNumberCmd{};
    std::array<QLabel*, 16> RFCardDataLabe{};  // column headers, one over each data cell
    std::array<HexByteCell*, 16> RFTextLIST{};
    QLineEdit* Text1_0;

private:
    void RFSectorReset();
    void RFTextClear();
    void RFKeyBoxClear();
    void linkCells();
    // Runs one command of the page's table: checks, frame, exchange, box, page update.
    void run(const MifareCommand& command);

    ReaderContext& ctx_;
};
