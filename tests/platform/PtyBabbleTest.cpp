// A device that streams noise without pause, over the real termios path: every exchange still
// ends within its time-outs with the link's box, and the link works once the device behaves.
#include "platform/PosixSerialDevice.h"
#include "reader/link/ReaderBoxes.h"
#include "support/LinkFixture.h"
#include "support/PtyServer.h"

TEST(PtyBabble, ExchangesEndInTimeAndTheLinkRecovers)
{
    ReaderSim sim;
    sim.on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y'); });
    PtyServer server(sim);
    const QString path = server.path();
    Clock& clock = SystemClock::instance();
    CommPort port(clock, [path](int) { return std::make_unique<PosixSerialDevice>(path); });
    RecordingUi ui;
    MemorySink sink;
    ReaderLink link(port, clock, ui, sink);
    port.setSettings(QStringLiteral("115200n81"));
    port.setPortOpen(true);
    PortReady = kTrue;

    server.onServer([&] { sim.setPersistentFault(ReaderSim::Fault{ReaderSim::FaultKind::Babble, 1}); });
    for (int i = 0; i < 5; ++i) {
        ui.clear();
        ReaderReply r;
        const int64_t t0 = clock.ticks();
        EXPECT_NE(link.SendReaderCommand(ReaderFrame(0x31, 0x30), r), kExchangeNegative);
        EXPECT_LE(clock.ticks() - t0, kAckTimeoutMs + kHeaderTimeoutMs + kBodyTimeoutMs);
        EXPECT_EQ(r.count, 0);
        ASSERT_LE(ui.boxes.size(), 1u);
        EXPECT_LE(port.InBufferCount(), 65536);
    }

    server.onServer([&] { sim.clearFaults(); });
    port.WaitForInput(1 << 20, 100);  // let the last noise in flight arrive; the exchange discards it
    ui.clear();
    ReaderReply r;
    EXPECT_EQ(link.SendReaderCommand(ReaderFrame(0x31, 0x30), r), kExchangeOk);
    EXPECT_EQ(r.data(0), (std::vector<uint8_t>{0x31, 0x30, 'Y'}));
    EXPECT_TRUE(ui.boxes.empty());
    port.setPortOpen(false);
    PortReady = kFalse;
}
