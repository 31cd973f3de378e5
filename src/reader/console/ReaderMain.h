#pragma once
#include "platform/CommPort.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderLink.h"

#include <QMainWindow>
#include <array>
#include <memory>

class Clock;
class Ui;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class MagCardPage;
class MifarePage;
class TypeABPage;
class ContactCardPage;
class ExtraFunctionsPage;
class MonitorPage;

// The reader console: window-level controls, the serial port MSComm1, the six pages of SSTab1.
// Each page is built by the subsystem that owns it; the window is the monitor sink of the link.
class ReaderMain : public QMainWindow, public ReaderMonitorSink, public ReaderContext {
    Q_OBJECT
public:
    ReaderMain(Ui& ui, Clock& clock, CommPort::DeviceFactory devices, QWidget* parent = nullptr);
    ~ReaderMain() override;

    // Enables what the detected model offers / disables all but the continuous-test frame.
    void ButtonOpenFun() override;
    void ButtonCloseFun() override;
    // Reads the model from the reset reply (runs after a successful port dialog).
    void DetectReaderModel();
    QString model() const override;  // the caption of TypeLabel

    // ReaderMonitorSink
    bool keepRecord() override;
    QString monitorText() override;
    void clearMonitor() override;
    void appendMonitor(const QString& text) override;
    void setTimeStr(const QString& text) override;
    bool recordToFile() override;
    QString recordFilePath() override;

    // ReaderContext
    Ui& ui() override { return ui_; }
    Clock& clock() override { return clock_; }
    ReaderLink& link() override { return link_; }
    CommPort& port() override { return MSComm1; }
    void setFrameCommEnabled(bool enabled) override;
    void setContactTabsEnabled(bool enabled) override;
    bool contactTabsEnabled() const override;
    void stopRecordToFile() override;

    // Handlers of the window-level controls.
    void onIROpencomClicked();
    void onIRCLOSECOMClicked();
    void onEXITGRMClicked();
    void onIRRESETClicked();
    void onIRCARDTYPEClicked();
    void onIRcombClicked();
    void onIRStatusClicked();
    void onSensorStateClicked();
    void onIRPOPClicked();
    void onIRProhibitClicked();
    void onIRWeizhiClicked();
    void onTypeMYZReadsnClicked();
    void onIRLEDCMD1Clicked();
    void onIRLEDCMD2Clicked();
    void onIRLEDCMD3Clicked();
    void onIRLEDCMD4Clicked();
    void onOpenRecFileBtnClicked();
    void onCheckRecordToFileClicked();

    // Serial port and link.
    CommPort MSComm1;

    // Window-level controls.
    QGroupBox* FrameComm;
    QPushButton* IROpencom;
    QPushButton* IRCLOSECOM;
    QPushButton* IRRESET;
    QPushButton* IRCARDTYPE;
    QPushButton* IRcomb;
    QPushButton* IRStatus;
    QPushButton* SensorState;
    QPushButton* IRPOP;
    QPushButton* IRProhibit;
    QPushButton* IRWeizhi;
    QPushButton* OpenRecFileBtn;
    QCheckBox* CheckRecordToFile;
    QLabel* SaveToFileNameLabel;
    QPushButton* EXITGRM;
    QLabel* TIMELabel1;
    QLabel* TIMESTR;
    QLabel* TIMELabel2;
    QLabel* ICLabel110_52;
    QLabel* TypeLabel;
    std::array<QLabel*, 6> TypeImage{};
    QLabel* Label2;
    QTabWidget* SSTab1;

    MagCardPage* magPage;
    MifarePage* mifarePage;
    TypeABPage* typeABPage;
    ContactCardPage* contactPage;
    ExtraFunctionsPage* extraPage;
    MonitorPage* monitorPage;

    // Members each command group adds for itself; keep additions inside the group's block.
    // --- shell, port dialog, model detection (ReaderMain.cpp, Comportset)
    // Model display of a console without a reader: picture 0 only.
    void showNoReaderPicture();
    // --- end shell
    // --- monitor page, record file, command line (RecordFile.cpp)
    // --- end record
    // --- reset, card type, baud rate (ResetCommands.cpp)
    // -1 once MoveCardToIcPosition has brought the card to the IC position, else 0.
    int16_t IcPositionReached = 0;
    // Sends the card-type command and switches the console to the page of the card found.
    void DetectCardType();
    // ZAN-TOQ: moves the card to the IC position and reports through IcPositionReached.
    void MoveCardToIcPosition();
    // --- end reset
    // --- status, sensors, serial number (StatusCommands.cpp)
    // --- end status
    // --- ejection, movement, card-move test (MoveCommands.cpp)
    void EjectCard();    // ZAN-NOJ and ZAN-PUX
    void MoveCardRIJ();  // PopOptionFormRIJ, then the move it chose
    // --- end move
    // --- card entry, parking position (EntryCommands.cpp)
    void ReadEntryState();   // the status read that preselects the entry dialogs
    void SetEntryModeRIJ();
    void SetEntryModeTOQ();
    void SetEntryModePUX();  // built, though the enable table keeps IRProhibit off for ZAN-PUX
    // --- end entry
    // --- indicator lights (LightCommands.cpp)
    // --- end lights

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void load();

    Ui& ui_;
    Clock& clock_;
    ReaderLink link_;
    bool closing_ = false;
};
