// The termios path end to end: the exchange on a real pseudo-terminal against the simulator
// serving the other side in its own thread.
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/PosixSerialDevice.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderLink.h"
#include "sim/core/PtyEndpoint.h"
#include "sim/core/ReaderSim.h"
#include "support/LinkFixture.h"
#include "support/PtyServer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>

namespace {

// Gives each test its own simulator, terminal server, port and link over the real system clock.
// SetUp builds them from the far end inwards, and TearDown undoes them in the opposite order.
class PtyLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answer starts with the command and parameter bytes it was sent, then carries 16
        // characters of text.
        sim.on(0x30, [](const ReaderSim::Command& c) {
            std::vector<uint8_t> b{c.cmd, c.param};
            for (char ch : QByteArray("ZAN-TOQ Ver 1.00")) b.push_back(uint8_t(ch));
            return b;
        });
        server = std::make_unique<PtyServer>(sim);
        // The path exists only once the server does. The factory captures it by value and ignores
        // the port number it is given, so the port opens this terminal.
        const QString path = server->path();
        port = std::make_unique<CommPort>(SystemClock::instance(), [path](int) { return std::make_unique<PosixSerialDevice>(path); });
        link = std::make_unique<ReaderLink>(*port, SystemClock::instance(), ui, sink);
        port->setSettings("9600n81");
        port->setPortOpen(true);
        PortReady = kTrue;
    }
    void TearDown() override
    {
        PortReady = kFalse;
        // The link was built on *port, so it goes first. The server goes last, so that the port
        // still has its other side while it closes.
        link.reset();
        port.reset();
        server.reset();
    }
    ReaderSim sim;  // touched by the server thread only while it runs
    RecordingUi ui;
    MemorySink sink;
    std::unique_ptr<PtyServer> server;
    std::unique_ptr<CommPort> port;
    std::unique_ptr<ReaderLink> link;
};

}  // namespace

TEST_F(PtyLink, ExchangeOverATerminal)
{
    for (int i = 0; i < 3; ++i) {
        ReaderReply r;
        ASSERT_EQ(link->SendReaderCommand(ReaderFrame(0x30, 0x30), r), kExchangeOk);
        // The monitor line below shows the reply's length field as 00 12, that is 18: two echoed
        // bytes and 16 characters. The count also takes in the two bytes that close the frame,
        // which makes 20.
        EXPECT_EQ(r.count, 2 + 16 + 2);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.buf.data()) + 2, 16), "ZAN-TOQ Ver 1.00");
    }
    EXPECT_TRUE(ui.boxes.empty());
    // In the sent frame 00 02 is the length of the data 30 30, and the last 03 equals the XOR of
    // the six bytes before it. The reply is read only after 06 has come in and 05 has gone out.
    EXPECT_TRUE(sink.monitor.startsWith("SD: 02 00 02 30 30 03 03 \r\nRD: 06\r\nSD: 05\r\nRD: 02 00 12 30 30 5A "));
}

TEST_F(PtyLink, SecondOpenIsRefusedAsInUse)
{
    // The fixture's port already holds this same path open, so the second open has to throw.
    PosixSerialDevice other(server->path());
    try {
        other.open(PortSettings{});
        FAIL() << "opened a port held by another";
    } catch (const CommError& e) {
        EXPECT_EQ(e.code(), 8005);
    }
}

TEST_F(PtyLink, DeviceVanishingMidExchangeGivesTheLinkBox)
{
    sim.injectNext({ReaderSim::FaultKind::HangUpAfterAck});
    ReaderReply r;
    const int64_t t0 = SystemClock::instance().ticks();
    // The hang-up does not show in the return value, which is still kExchangeOk. A caller can tell
    // it only by the empty reply and the box.
    EXPECT_EQ(link->SendReaderCommand(ReaderFrame(0x30, 0x30), r), kExchangeOk);
    EXPECT_LT(SystemClock::instance().ticks() - t0, kHeaderTimeoutMs);  // ended by the hang-up, not a time-out
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    // The console keeps working: the next command fails with the same box, promptly.
    ui.clear();
    server->stop();
    EXPECT_EQ(link->SendReaderCommand(ReaderFrame(0x30, 0x30), r), kExchangeOk);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    // Closing has to work with the other side gone as well.
    port->setPortOpen(false);
    EXPECT_FALSE(port->PortOpen());
}
