#pragma once
#include "dispenser/link/DispenserContext.h"

#include <QMainWindow>
#include <functional>

class Clock;
class Ui;
class QPushButton;
class QTabWidget;
class HuvPage;
class GwoPage;
class DispenserMonitorPage;

// The dispenser console: the exit button and the three pages of SSTab1. Each dispenser page
// owns its serial port; the window is the pages' context and holds the monitor.
class Fakamain : public QMainWindow, public DispenserContext {
    Q_OBJECT
public:
    Fakamain(Ui& ui, Clock& clock, CommPort::DeviceFactory devices, QWidget* parent = nullptr);
    ~Fakamain() override;

    // DispenserContext
    Ui& ui() override { return ui_; }
    Clock& clock() override { return clock_; }
    CommPort::DeviceFactory devices() override { return devices_; }
    int32_t& waitDeadline() override { return WaitDeadline; }
    bool keepRecord() override;
    void clearMonitor() override;
    void appendMonitor(const QString& text) override;
    QString monitorText() override;

    void onEndprgClicked();

    QPushButton* Endprg;
    QTabWidget* SSTab1;
    HuvPage* huvPage;
    GwoPage* gwoPage;
    DispenserMonitorPage* monitorPage;

    int32_t WaitDeadline = 0;
    // Ends the program; a test puts its own in place.
    std::function<void()> endProgram;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void load();

    Ui& ui_;
    Clock& clock_;
    CommPort::DeviceFactory devices_;
};
