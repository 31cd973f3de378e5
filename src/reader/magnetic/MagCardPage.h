#pragma once
#include <QWidget>
#include <array>

class ReaderMain;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The magnetic-card page (page 0 of SSTab1).
class MagCardPage : public QWidget {
    Q_OBJECT
public:
    MagCardPage(ReaderMain& main, QWidget* parent);

    // Switches a ZAN-MYZ reader's active upload of magnetic data off.
    void ReadMagTypeMYZDisable();

    QGroupBox* McardFrame1;
    QPushButton* ReadCardComm;
    QPushButton* ClearReaderBuffer;
    QGroupBox* McardFrame2;
    std::array<QRadioButton*, 2> DatavaliOption{};
    QPushButton* RCommand;
    QPushButton* RsCommand;

private:
    ReaderMain& main_;
};
