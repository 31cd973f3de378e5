// Devices that misbehave beyond a bad frame: one that streams noise without pause, and one
// that vanishes at any stage of an exchange. The exchange must end within its time-outs with
// the link's box, keep its buffers bounded, and work again once the device is back.
#include "reader/link/ReaderBoxes.h"
#include "support/LinkFixture.h"

namespace {

using FK = ReaderSim::FaultKind;
constexpr int64_t kWholeExchangeMs = kAckTimeoutMs + kHeaderTimeoutMs + kBodyTimeoutMs;

class HostileDevice : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        sim.on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y', {0x41}); });
    }
    int16_t status(ReaderReply& reply) { return link.SendReaderCommand(ReaderFrame(0x31, 0x30), reply); }
    // The device behaves: one exchange gets the whole reply, with no box.
    void expectWorking()
    {
        ui.clear();
        ReaderReply reply;
        ASSERT_EQ(status(reply), kExchangeOk);
        EXPECT_EQ(reply.data(0), (std::vector<uint8_t>{0x31, 0x30, 'Y', 0x41}));
        EXPECT_TRUE(ui.boxes.empty());
    }
};

struct BabbleCase {
    const char* settings;
    int ack;  // 1: the babbler acknowledges each frame, so the exchange reads a noise header and body
};

void PrintTo(const BabbleCase& c, std::ostream* os) { *os << c.settings << (c.ack ? " acknowledging" : ""); }

class Babble : public HostileDevice, public ::testing::WithParamInterface<BabbleCase> {};

TEST_P(Babble, EveryExchangeEndsInTimeAndTheLinkRecovers)
{
    port.setSettings(QLatin1String(GetParam().settings));
    sim.setPersistentFault(ReaderSim::Fault{FK::Babble, GetParam().ack});
    int commBoxes = 0;
    for (int i = 0; i < 40; ++i) {
        ui.clear();
        ReaderReply reply;
        const int64_t t0 = clock.ticks();
        const int16_t r = status(reply);
        EXPECT_LE(clock.ticks() - t0, kWholeExchangeMs);
        EXPECT_NE(r, kExchangeOk) << "noise taken as a reply";
        // The link's box, or none where the noise filled all the body its header claimed: that
        // frame is refused as a corrupt one, silently, with the whole of it on the monitor.
        ASSERT_LE(ui.boxes.size(), 1u);
        if (ui.boxes.empty()) EXPECT_EQ(sink.monitor.count(QStringLiteral("RD: ")), 2);
        else EXPECT_EQ(ui.boxes[0].text, commErrorText());
        commBoxes += int(ui.boxes.size());
        EXPECT_LT(sink.monitor.size(), 4 * 65536);
        // Ten minutes between commands: the line holds what its buffers hold, not all that came.
        clock.advance(600000);
        EXPECT_LE(port.InBufferCount(), 65536);
    }
    EXPECT_GT(commBoxes, 10);

    sim.clearFaults();
    ASSERT_NO_FATAL_FAILURE(expectWorking());
}

INSTANTIATE_TEST_SUITE_P(Speeds, Babble, ::testing::Values(BabbleCase{"9600n81", 0}, BabbleCase{"9600n81", 1},
                                                           BabbleCase{"115200n81", 1}));

struct VanishCase {
    const char* stage;
    ReaderSim::Fault fault;
};

void PrintTo(const VanishCase& c, std::ostream* os) { *os << c.stage; }

class Vanish : public HostileDevice, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(Vanish, TheLinkBoxWithinTheTimeOutThenTheSamePathOpensAgain)
{
    sim.injectNext(GetParam().fault);
    ui.clear();
    ReaderReply reply;
    const int64_t t0 = clock.ticks();
    status(reply);
    EXPECT_LE(clock.ticks() - t0, kWholeExchangeMs);
    EXPECT_EQ(reply.count, 0);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());

    // Gone for good until replugged: every command says so, nothing crashes.
    ui.clear();
    status(reply);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    port.setPortOpen(false);  // as the port dialog closes the port it still holds

    device->replug();
    port.setPortOpen(true);
    ASSERT_NO_FATAL_FAILURE(expectWorking());
}

INSTANTIATE_TEST_SUITE_P(Stages, Vanish, ::testing::Values(
    VanishCase{"before the ACK", {FK::HangUpBeforeAck}},
    VanishCase{"after the ACK", {FK::HangUpAfterAck}},
    VanishCase{"mid-reply", {FK::HangUpMidReply, 100}}));

}  // namespace

namespace {

// A line that is never quiet: every read finds a full buffer of noise, and reading takes time.
class FloodDevice : public SerialDevice {
public:
    explicit FloodDevice(ManualClock& clock) : clock_(clock) {}
    void open(const PortSettings&) override { open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void applySettings(const PortSettings&) override {}
    size_t readAvailable(uint8_t* buf, size_t max) override
    {
        clock_.advance(1);
        std::fill(buf, buf + max, uint8_t(0x55));
        return max;
    }
    void write(const uint8_t*, size_t) override {}
    bool waitReadable(int64_t) override { return true; }
    void discardInput() override {}
    void discardOutput() override {}
    QString path() const override { return QStringLiteral("flood"); }

private:
    ManualClock& clock_;
    bool open_ = false;
};

TEST(NeverQuietLine, TheExchangeStillEndsWithinItsTimeOuts)
{
    ManualClock clock;
    RecordingUi ui;
    MemorySink sink;
    CommPort port(clock, [&clock](int) { return std::make_unique<FloodDevice>(clock); });
    ReaderLink link(port, clock, ui, sink);
    port.setPortOpen(true);
    PortReady = kTrue;
    ReaderReply reply;
    EXPECT_EQ(link.SendReaderCommand(ReaderFrame(0x31, 0x30), reply), kExchangeFailed);
    EXPECT_LE(clock.ticks(), kAckTimeoutMs + kHeaderTimeoutMs + kBodyTimeoutMs);
    EXPECT_EQ(ui.onlyBoxText(), commErrorText());
    EXPECT_LE(port.InBufferCount(), 65536);
    PortReady = kFalse;
}

}  // namespace
