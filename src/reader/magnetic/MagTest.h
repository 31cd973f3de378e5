#pragma once
#include "platform/StepTimer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

class MagCardPage;
class QLabel;
class ReaderContext;
struct MagExchangeResult;
struct MagTrackBoxes;
struct MagExchangeSteps;

// The continuous read test of the magnetic page: its start and stop, its state, the set-up
// commands, the polled cycle (ZAN-TOQ, ZAN-RIJ, ZAN-PUX) and the active-upload cycle (ZAN-MYZ).
// Every step talks to MSComm1 itself and writes the day's MagAuto log instead of the monitor.
// Steps are timer ticks; each disables its own timer before its exchange and arms at most one
// successor after it.
class MagTest : public QObject {
public:
    MagTest(ReaderContext& ctx, MagCardPage& page);

    // Click of RCommand and of RsCommand.
    void onRCommandClicked();
    void onRsCommandClicked();

    // Set-up commands run by the start (0 false, -1 true in MagCmdOk).
    void SetMagTestEntryMode();
    void SetMagTestStopPosition();

    // Polled cycle: status poll, read command, read reply; the card move after a read.
    void TimeraTimer();
    void TimerPUXaTimer();
    void TimerPUXbTimer();
    void MoveCardAfterMagRead();

    // Active-upload cycle: wait for the reader's ENQ, then take its frame.
    void TimerMYZaTimer();
    void TimerMYZbTimer();

    // Test state (truth values 0 false, -1 true).
    int16_t MagTestRunning = 0;
    int32_t MagTestTarget = 0;
    int32_t SameStatusCount = 0;
    int16_t SameStatusFlag = 0;
    uint8_t LastStatusByte = 0;

    StepTimer::StepGuard guard;
    StepTimer* Timera;
    StepTimer* TimerPUXa;
    StepTimer* TimerPUXb;
    StepTimer* TimerMYZa;
    StepTimer* TimerMYZb;

    QLabel* ReadNumLabel;
    QLabel* ErrNumLabel;
    QLabel* Rate;

private:
    void log(const QString& text);
    void rearm(StepTimer* timer, int intervalMs);
    // Takes a track frame the reader sends (header within headerS, the rest within 3 s), logs,
    // checks, shows and counts it. On any failure: two empty lines, the stop (after the reader's
    // error box for a negative reply when showNegative), and false.
    bool receiveTracks(int headerS, bool showNegative);
    // The whole part of a counter caption's number (0 when it holds none).
    static double wholeNumber(const QLabel* label);
    // The failure ending of a set-up command: its box, two empty lines, the stop.
    void setupFailed(const MagExchangeResult& r);
    void stopIfRunning();
    // The port has vanished under a step: the stop without the switch-off, then the link's box.
    void stopVanished();
    // The choices a ZAN-MYZ switch-on sends, fixed for the whole run.
    std::vector<QWidget*> uploadChoices() const;

    ReaderContext& ctx_;
    MagCardPage& page_;
    MagTrackBoxes& tracks_;
};
