#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

class ReaderMain;
class QComboBox;
class QGroupBox;
class QRadioButton;

// Chosen sector (for UltraLight the page) and block of the MIFARE page; 100 = nothing chosen.
extern uint8_t RFSectorNo;
extern uint8_t RFBlockNo;

// The MIFARE page (page 1 of SSTab1).
class MifarePage : public QWidget {
    Q_OBJECT
public:
    MifarePage(ReaderMain& main, QWidget* parent);

    // Applies card type 0 S50, 1 S70, 2 UltraLight to the page.
    void SetRFCardType(int16_t type);

    QGroupBox* RFcardFrame1;
    QComboBox* RFPasswordList;
    std::array<QRadioButton*, 3> RFCARDTYPEOption{};

private:
    ReaderMain& main_;
};
