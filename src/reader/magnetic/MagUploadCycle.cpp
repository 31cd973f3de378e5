#include "platform/CommPort.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/magnetic/MagCardPage.h"
#include "reader/magnetic/MagTest.h"
#include "reader/magnetic/MagTestExchange.h"
#include "reader/magnetic/MagTestLog.h"
#include "reader/magnetic/TrackReply.h"

#include <QLabel>

// The active-upload cycle of the ZAN-MYZ: the reader announces each card with ENQ, the host
// answers ACK, the reader sends the tracks in one frame.

namespace {
constexpr uint8_t kENQ = 0x05, kACK = 0x06;
}

void MagTest::TimerMYZaTimer()
{
    TimerMYZb->setEnabled(false);
    if (wholeNumber(ReadNumLabel) >= MagTestTarget) {
        onRsCommandClicked();
        return;
    }
    CommPort& port = ctx_.port();
    try {
        const int n = port.InBufferCount();
        if (n == 0) return;
        port.setInputLen(0);
        const QByteArray got = port.Input();
        log(magLogBytes(QStringLiteral("RD: "), got));
        ClearTrackText(tracks_);
        // Only an ENQ that comes alone (or with at most two bytes after it) is answered.
        if (got.size() < 4) {
            if (uint8_t(got.at(0)) != kENQ) return;
            TimerMYZa->setEnabled(false);
            port.Output(QByteArray(1, char(kACK)));
            log(QStringLiteral("SD: 6"));
            rearm(TimerMYZb, 1);
        } else if (uint8_t(got.at(3)) == 0x04) {
            TimerMYZa->setInterval(100);  // kept for the rest of the program run
        }
    } catch (const CommError& e) {
        // The next tick tries again, unless the port is gone for good.
        if (!isVanished(e)) {
            if (!TimerMYZb->Enabled()) TimerMYZa->setEnabled(true);
            return;
        }
        stopVanished();
    }
}

void MagTest::TimerMYZbTimer()
{
    TimerMYZb->setEnabled(false);
    TimerMYZa->setEnabled(false);
    if (receiveTracks(4, false)) TimerMYZa->setEnabled(true);
}
