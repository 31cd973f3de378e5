#pragma once
#include "dispenser/link/GwoLink.h"
#include "dispenser/link/GwoStatus.h"
#include "platform/CommPort.h"

#include <QWidget>
#include <array>
#include <memory>

class DispenserContext;
class DispenserDrawing;
class QCheckBox;
class QDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// The "ZAN-GWO/LYF" page of the dispenser console: its port, the addressed commands, the
// status poll with its decode and drawing, the issue counters and the continuous issuing run.
class GwoPage : public QWidget {
    Q_OBJECT
public:
    GwoPage(DispenserContext& ctx, QWidget* parent);

    // The window's load: what it sets on this page.
    void load();
    // The close-port behaviour of CloseComGWO (also run by the exit button).
    void CloseComGWO();
    // Closes MSCommGWO when the window closes; errors are ignored.
    void closePortQuietly();

    // The status query: monitored (the "AP" button) or silent (the poll and the port probe).
    // "OK", "" (the answer could not be sent) or "ERROR".
    QString StatusPressGWO();
    QString StatusPress_timeGWO();
    // The drawing: the upper and lower card stack, and the card on its path (q1 hopper exit,
    // q2 moving out, q3 at the outlet).
    void LineHigh_displayGWO(bool shown);
    void LineLow_displayGWO(bool shown);
    void Line_displayGWO(bool q1, bool q2, bool q3);

    // For the port dialog: the probe on the freshly opened port, the page made usable after
    // it, and the page made unusable when an attempt closed its port.
    QString CheckCom();
    void portSetUp();
    void portLost();

    void onFakaGWOClicked();
    void onAPGWOClicked();
    void onRSGWOClicked();
    void onIPGWOClicked();
    void onIEGWOClicked();
    void onCSGWOClicked();
    void onCloseComGWOClicked() { CloseComGWO(); }
    void onCleardataGWOClicked();
    void onComSetGWOClicked();
    void onAutoFakaGWOClicked();
    void onAutoStopGWOClicked();
    void onCheckGWO1Toggled(bool ticked);
    void onListGWO1DoubleClicked();
    void onTimerGWOTick();
    void onFakaTimeGWOTick();

    CommPort MSCommGWO;
    QTimer* TimerGWO;
    QTimer* FakaTimeGWO;

    QPushButton* ComSetGWO;
    QPushButton* CloseComGWOButton;  // "CloseComGWO"
    QGroupBox* statusFrame;
    QListWidget* ListGWO1;
    QLabel* ZANGWOBACKLabel;
    QLineEdit* ZANGWOBACKVELUE;
    QGroupBox* commandFrame;
    QPushButton* FakaGWO;
    QComboBox* cmbAddressGWO;
    QPushButton* APGWO;
    QPushButton* CSGWO;
    QComboBox* cmbBautGWO;
    QPushButton* RSGWO;
    QPushButton* IPGWO;
    QPushButton* IEGWO;
    QGroupBox* autoFrame;
    QPushButton* AutoFakaGWO;
    QCheckBox* CheckGWO1;
    QLineEdit* AutonumberGWO;
    QPushButton* AutoStopGWO;
    QGroupBox* counterFrame;
    std::array<QLabel*, 4> counters;  // LabelGWO5 ... LabelGWO8
    QPushButton* cleardataGWO;
    QGroupBox* drawingFrame;
    DispenserDrawing* drawing;  // "DrawingGWO": LineGWO11 ... LineGWO19

    GwoBook book;
    GwoLink link;

protected:
    // A double-click anywhere on the status list, below its rows as well as on one.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IssueCommand();
    void preIssueCommand(const QString& cmd);
    // A command needs an address: without one it shows the warning (unless quiet) and refuses.
    bool addressGiven(bool quiet = false);
    QString addressText() const;
    GwoResult command(const QString& cmd);
    // Starts the poll again when the port can still be used.
    void restartPoll();
    void endRun();
    void portFailed();
    void showCounters();
    void apply(const GwoStatusView& v);
    void setCommandButtons(bool on);

    DispenserContext& ctx_;
    std::unique_ptr<QDialog> portDialog_;
};
