#pragma once
#include <QWidget>
#include <array>
#include <cstdint>

class ReaderContext;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Track character and display mode of the last read or upload-switch command; whether the last
// setup command or upload switch succeeded (0 false, -1 true).
extern uint8_t MagTrackSelect;
extern int16_t MagBinaryMode;
extern int16_t MagCmdOk;

// The magnetic-card page (page 0 of SSTab1).
class MagCardPage : public QWidget {
    Q_OBJECT
public:
    MagCardPage(ReaderContext& ctx, QWidget* parent);

    // Switch a ZAN-MYZ reader's active upload of magnetic data on / off, with the page's read
    // mode, tracks and moment of valid data. Enable sets MagCmdOk when the reader confirms.
    void ReadMagTypeMYZEnable();
    void ReadMagTypeMYZDisable();
    // '0' none ... '7' all three, from Track1Check to Track3Check.
    uint8_t trackSelectChar() const;

    QRadioButton* MreadOption1;
    QRadioButton* MreadOption2;
    QGroupBox* McardFrame1;
    QPushButton* ReadCardComm;
    QPushButton* ClearReaderBuffer;
    QGroupBox* McardFrame2;
    std::array<QRadioButton*, 2> DatavaliOption{};
    QLineEdit* LianXuText;
    QPushButton* RCommand;
    QPushButton* RsCommand;
    QGroupBox* ICframeComm6;
    QCheckBox* Track1Check;
    QCheckBox* Track2Check;
    QCheckBox* Track3Check;
    std::array<QLabel*, 27> MCLABEL110{};

    // Deadline of the wait in progress in a test step, in whole seconds of the time of day.
    int32_t MagWaitDeadline = 0;

private:
    void runUploadSwitch(bool allowUpload);

    ReaderContext& ctx_;
};
