#pragma once
#include "dispenser/link/HuvLink.h"
#include "platform/CommPort.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class DispenserContext;
class DispenserDrawing;
class ComPortSetHUV;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

// The "ZAN-HUV/JEX" page of the dispenser console: its serial port and link, the status
// buttons and the poll, the commands, the continuous issuing run and the outlet commands.
class HuvPage : public QWidget {
    Q_OBJECT
public:
    HuvPage(DispenserContext& ctx, QWidget* parent);
    ~HuvPage() override;

    // The window's load: what it sets on this page.
    void load();
    // Closes MSCommHUV when the window closes; errors are ignored.
    void closePortQuietly();

    // Status decodes and the drawing.
    void AP_Status_ProcessHUV(QChar s1, QChar s2, QChar s3, QChar s4);
    void RF_Status_ProcessHUV(QChar r1, QChar r2, QChar r3);
    void LineHigh_displayHUV(bool show);
    void LineLow_displayHUV(bool show);
    void LINE_displayHUV(bool l17, bool l18, bool l19, bool l20, bool l21, bool l22);
    void AP_Status_timeHUV();

    // What a successful port dialog does to the page: buttons, poll, PortReady.
    void portSet();
    // The outlet query: leaves the mode in DoorStateHUV when the reply is valid.
    void SI();

    // Handlers.
    void onAPHUVClicked();
    void onRFHUVClicked();
    void onTimerHUVTick();
    void onFakaHUVClicked();
    void onShoukaHUVClicked();
    void onFCHUVClicked();
    void onOutAutoHUVClicked();
    void onRSHUVClicked();
    void RS_silentHUV();
    void onComSetHUVClicked();
    void onCSHUVClicked();
    void onCloseComHUVClicked();
    void onCLEARDATAHUVClicked();
    void onCheckHUV1Clicked();
    void onAutofakaHUVClicked();
    void onAutostopHUVClicked();
    void onfakatimeHUV1Tick();
    void onfakatimeHUV2Tick();
    void onshoukatimeHUVTick();
    void onSIHUVClicked();
    void onINHUVClicked();

    CommPort MSCommHUV;
    HuvLink link;

    QPushButton* ComSetHUV;
    QPushButton* CloseComHUV;
    QListWidget* ListHUV1;
    QLineEdit* ZANHUVBACKVELUE;
    QPushButton* FakaHUV;
    QPushButton* ShoukaHUV;
    QPushButton* FCHUV;
    QComboBox* ZANHUVFcAdd;
    QPushButton* RSHUV;
    QPushButton* CSHUV;
    QComboBox* cmbBautHUV;
    QPushButton* APHUV;
    QPushButton* RFHUV;
    QPushButton* INHUV;
    QPushButton* SIHUV;
    QPushButton* OutAutoHUV;
    QPushButton* CLEARDATAHUV;
    // Counters LabelHUV5 .. LabelHUV12 (index = number); captions 1-4 and 13-16.
    std::array<QLabel*, 17> LabelHUV{};
    QPushButton* AutofakaHUV;
    QPushButton* AutostopHUV;
    QCheckBox* CheckHUV1;
    QLineEdit* TextHUV1;
    std::array<QRadioButton*, 2> OptionHUV2{};
    DispenserDrawing* drawing;
    QTimer* TimerHUV;
    QTimer* fakatimeHUV1;
    QTimer* fakatimeHUV2;
    QTimer* shoukatimeHUV;

    // Page state.
    bool CommIdleHUV = false;
    bool IssuingHUV = false;
    bool CapturingHUV = false;
    bool LastIssueOKHUV = false;
    bool LastCaptureOKHUV = false;
    bool AutoRunHUV = false;
    int32_t AutoCountHUV = 0;
    bool AutoModeCaptureHUV = false;
    bool AutoModeOutHUV = false;
    int32_t IssueTargetHUV = 0;  // 0 to 6, the issue commands' targets; the status decode indexes by it
    bool CardInPathHUV = false;
    bool CardIssuedHUV = false;
    bool CanIssueHUV = false;
    bool CanCaptureHUV = false;
    char DoorStateHUV = 0;
    char DoorOptionHUV = 0;

    // A counter caption as a number (32 bits: counts reach the 99999 a run may ask for).
    int32_t counter(int label) const;

private:
    enum Column { PortSetColumn, ResetColumn, RunStartColumn, RunStopColumn, CloseColumn };
    void applyControls(Column column);
    void buildPage();
    void addOne(int label);
    void recomputeRate(int errors, int commands, int rateLabel);
    bool countMet() const;
    void setFlags(bool issue, bool capture);
    void buttonsOff();
    void addText(const QString& text);
    // Starts the poll again after a handler's exchange, unless that exchange found the port
    // unusable: a poll on a vanished port would show the link's box at every tick.
    void enablePoll();
    // The port failed under an exchange: the poll stops, and a run ends as an error ends it.
    void portFailed();
    // The reply after an acknowledged command: WaitDeadline set seconds ahead, then at least
    // (or exactly) count bytes read in one read; empty on time-out or a port failure.
    QByteArray awaitReply(int seconds, int count, bool exact);
    QByteArray readReply(int count, int64_t deadlineTicks, bool exact);
    void statusButton(const QString& command, int length);
    // A run's capture step: "CP" when the nine-byte status shows the card at the outlet.
    bool captureAtOutlet(const QByteArray& reply);
    void stopOneShots();
    void nextIssue(QTimer* timer, const QString& command, bool mode);
    template <class F>
    void claimed(F body);
    void reset(bool withBox);
    void decodeOperation(QChar s2, bool counting, bool& ended);
    void decodeStack(QChar s3, bool setsFlags);
    void decodePosition(QChar s4, bool rf);

    DispenserContext& ctx_;
    std::unique_ptr<ComPortSetHUV> portDialog_;
};
