// The ZAN-GWO/LYF link against the simulated dispenser on the manual clock.
#include "dispenser/link/GwoLink.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "sim/dispenser/GwoSim.h"
#include "support/MemoryMonitor.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <gtest/gtest.h>

namespace {

// Built byte by byte because frames can hold a zero, where a C string would end.
QByteArray hex(std::initializer_list<int> b)
{
    QByteArray a;
    for (int v : b) a.append(char(v));
    return a;
}


// Joins the link to a simulated dispenser on port 3. Members are constructed in the order they are
// declared, so clock, ui, monitor and ports must stay above port, and port above link, which is
// built from them. The link gets waitDeadline by reference and a callback that counts in pollStops
// how often it asks for the poll to stop.
class GwoLinkTest : public ::testing::Test {
protected:
    GwoLinkTest() : ports(clock), port(clock, ports.factory()), link(port, clock, ui, monitor, waitDeadline, [this] { ++pollStops; })
    {
        device = &ports.attach(3, sim);
        port.setCommPort(3);
        port.setPortOpen(true);
    }
    // All bytes the link has sent since the last clearWritten, taken by length so that a zero
    // check byte is kept.
    QByteArray written() const { return QByteArray(reinterpret_cast<const char*>(device->written().data()), int(device->written().size())); }

    ManualClock clock;
    RecordingUi ui;
    MemoryMonitor monitor;
    GwoSim sim;
    SimPorts ports;
    CommPort port;
    GwoLink link;
    SimSerialDevice* device = nullptr;
    int32_t waitDeadline = 0;
    int pollStops = 0;
};

}  // namespace

TEST(GwoFrame, FramesAndCheckBytes)
{
    // The check byte is the XOR of everything from 02 through 03. For "15" and "DC", 02 31 35 44
    // 43 gives 01, and 03 makes it 02. For "00" and "RS" the result is 00, which still has to be
    // sent. The address is not padded, so "7" makes a frame one byte shorter.
    struct Case {
        const char* address;
        const char* command;
        QByteArray frame;
    } cases[] = {
        {"15", "DC", hex({0x02, 0x31, 0x35, 0x44, 0x43, 0x03, 0x02})},
        {"15", "AP", hex({0x02, 0x31, 0x35, 0x41, 0x50, 0x03, 0x14})},
        {"00", "RS", hex({0x02, 0x30, 0x30, 0x52, 0x53, 0x03, 0x00})},  // a zero check byte is data
        {"07", "IP", hex({0x02, 0x30, 0x37, 0x49, 0x50, 0x03, 0x1F})},
        {"15", "B4", hex({0x02, 0x31, 0x35, 0x42, 0x34, 0x03, 0x73})},
        {"7", "DC", hex({0x02, 0x37, 0x44, 0x43, 0x03, 0x31})},
        {" 15", "IE", hex({0x02, 0x31, 0x35, 0x49, 0x45, 0x03, 0x09})},  // blanks trimmed off the text
    };
    for (const auto& c : cases) EXPECT_EQ(GWOFrame(gwoCommandText(c.address, c.command)), c.frame) << c.address << c.command;
}

TEST(GwoFrame, AddressCharactersComeFromTheUntrimmedText)
{
    const auto a = gwoAddressOf("15");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->high, '1');
    EXPECT_EQ(a->low, '5');
    const auto one = gwoAddressOf("7");
    // A single character serves as both address bytes, since answers carry two.
    EXPECT_EQ(one->high, '7');
    EXPECT_EQ(one->low, '7');
    // The frame drops the leading blank but the expected answer address keeps it, so with " 15"
    // the high byte is the blank and not '1'.
    EXPECT_EQ(gwoAddressOf(" 15")->high, ' ');
    EXPECT_FALSE(gwoAddressOf(QString()));
}

TEST_F(GwoLinkTest, AcknowledgedCommandAndItsMonitorLines)
{
    EXPECT_EQ(link.Host_Command_UnitGWO("15", "DC"), GwoResult::Ok);
    EXPECT_EQ(gwoResultText(GwoResult::Ok), "OK");
    EXPECT_EQ(written(), hex({0x02, 0x31, 0x35, 0x44, 0x43, 0x03, 0x02}));
    // The answer is ACK (06) followed by the two address characters, and an empty line closes the
    // exchange.
    EXPECT_EQ(monitor.text, "SD: 02 31 35 44 43 03 02 \r\nRD: 06 31 35 \r\n\r\n");
    EXPECT_EQ(sim.count("DC"), 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GwoLinkTest, TheFourResults)
{
    struct Case {
        std::optional<GwoSim::Fault> fault;
        GwoResult result;
        const char* text;
        const char* rd;
    } cases[] = {
        {std::nullopt, GwoResult::Ok, "OK", "RD: 06 31 35 \r\n"},
        {GwoSim::Fault::Nak, GwoResult::Nak, "ERROR1", "RD: 15 31 35 \r\n"},
        {GwoSim::Fault::WrongAddress, GwoResult::Foreign, "", "RD: 06 30 30 \r\n"},
        {GwoSim::Fault::ShortReply, GwoResult::Error, "ERROR", ""},
        {GwoSim::Fault::Silence, GwoResult::Error, "ERROR", ""},
    };
    for (const auto& c : cases) {
        sim.clearFaults();
        if (c.fault) sim.injectNext(*c.fault);
        // Drops the two bytes the short reply leaves behind, which would otherwise come first in
        // the next row's input.
        port.setInBufferCount(0);
        const int64_t start = clock.ticks();
        const GwoResult r = link.Host_Command_UnitGWO("15", "RS");
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_EQ(gwoResultText(r), c.text);
        // Nothing clears the monitor between the rows, yet the text equals a single exchange, so
        // each command has to start the monitor afresh. The two failing rows have no RD line at
        // all.
        EXPECT_EQ(monitor.text, QStringLiteral("SD: 02 31 35 52 53 03 04 \r\n") + c.rd + "\r\n") << c.text;
        if (c.result == GwoResult::Error) {
            EXPECT_GE(clock.ticks() - start, 1500) << "waited for the deadline";
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(pollStops, 0);
}

TEST_F(GwoLinkTest, ShortAnswerStaysInTheInput)
{
    sim.injectNext(GwoSim::Fault::ShortReply);
    EXPECT_EQ(link.Host_Command_UnitGWO("15", "DC"), GwoResult::Error);
    EXPECT_EQ(port.InBufferCount(), 2);
    // The leftovers come first in the next answer: four bytes waiting are refused.
    EXPECT_EQ(link.Host_Command_UnitGWO("15", "DC"), GwoResult::Error);
    // An answer of the wrong length gives an RD line without bytes, unlike a time-out, which
    // writes none.
    EXPECT_TRUE(monitor.text.endsWith("\r\nRD: \r\n")) << qPrintable(monitor.text);
}

TEST_F(GwoLinkTest, OneCharacterAddressMatchesBothAnswerBytes)
{
    sim.setAddress("7");
    EXPECT_EQ(link.Host_Command_UnitGWO("7", "DC"), GwoResult::Ok);
    EXPECT_EQ(monitor.text, "SD: 02 37 44 43 03 31 \r\nRD: 06 37 37 \r\n\r\n");
}

TEST_F(GwoLinkTest, DeadlineIsAWholeSecond)
{
    sim.setPersistentFault(GwoSim::Fault::Silence);
    struct Case {
        int startMs;  // into a second of the clock
        int64_t waited;
    } cases[] = {{0, 2000}, {400, 1600}, {600, 2400}, {500, 1500}, {1500, 2500}};
    // The deadline is the start rounded to a whole second, halves going to the even one, plus two
    // seconds. 400 ms rounds to 0 and ends at 2000, a wait of 1600; 600 rounds to 1000 and ends at
    // 3000, a wait of 2400; 500 goes down to 0 and 1500 up to 2000. Waits thus range from 1.5 to
    // 2.5 seconds.
    for (const auto& c : cases) {
        // Moves to the next multiple of ten seconds, an even second, so that the halves round the
        // same way in every run.
        clock.advanceTo((clock.ticks() / 10000 + 1) * 10000 + c.startMs);
        const int64_t t0 = clock.ticks();
        EXPECT_EQ(link.Host_Command_UnitGWO("15", "DC"), GwoResult::Error);
        EXPECT_EQ(clock.ticks() - t0, c.waited) << c.startMs;
        EXPECT_EQ(int64_t(waitDeadline) * 1000, t0 + c.waited);
    }
}

TEST_F(GwoLinkTest, ClosedPortGivesOneBoxAndStopsThePoll)
{
    port.setPortOpen(false);
    EXPECT_EQ(link.Host_Command_UnitGWO("15", "DC"), GwoResult::Error);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "请先设置串口！");
    EXPECT_EQ(ui.boxes[0].title, "警告！");
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(pollStops, 1);
    EXPECT_TRUE(link.lastPortFailed());
    // The command line is already on the monitor when the port failure is found, so SD appears
    // although nothing could be sent.
    EXPECT_EQ(monitor.text, "SD: 02 31 35 44 43 03 02 \r\n\r\n");
}

TEST_F(GwoLinkTest, VanishedDeviceIsReportedLikeAClosedPort)
{
    // The port was opened normally and only the device is gone, so the loss shows up during the
    // exchange itself.
    device->hangUp();
    EXPECT_EQ(link.statusExchange("15", false, nullptr).result, GwoStatusReply::Error);
    EXPECT_EQ(ui.onlyBoxText(), "请先设置串口！");
    EXPECT_EQ(pollStops, 1);
}

TEST_F(GwoLinkTest, EmptyAddressSendsNothing)
{
    EXPECT_EQ(link.Host_Command_UnitGWO(QString(), "DC"), GwoResult::Error);
    EXPECT_FALSE(link.statusExchange(QString(), true, nullptr).valid());
    EXPECT_TRUE(device->written().empty());
    EXPECT_TRUE(monitor.text.isEmpty());
    // An empty address is refused before the port is touched, without a box, unlike a port
    // failure.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GwoLinkTest, StatusQueryIsAnsweredWithAckAndAddress)
{
    sim.setStock(3);
    char seen[2] = {};
    // The callback gets the two status characters of a valid reply, decoded before the call
    // returns.
    const GwoStatusReply r = link.statusExchange("15", true, [&](char s, char h) { seen[0] = s, seen[1] = h; });
    EXPECT_EQ(r.result, GwoStatusReply::Ok);
    EXPECT_EQ(seen[0], '0');
    EXPECT_EQ(seen[1], '1');  // three cards left is below the pre-empty mark
    // After a valid reply the link sends ACK and the address, here 06 31 35, behind its seven-byte
    // query.
    EXPECT_EQ(written(), hex({0x02, 0x31, 0x35, 0x41, 0x50, 0x03, 0x14, 0x06, 0x31, 0x35}));
    EXPECT_EQ(sim.statusAnswers(), 1);
    EXPECT_EQ(monitor.text, QStringLiteral("SD: 02 31 35 41 50 03 14 \r\nRD: ") +
                                dispenser::byteRun(GwoSim::statusReply("15", '0', '1')) + "\r\n\r\n");
}

TEST_F(GwoLinkTest, InvalidStatusRepliesAreNotAnswered)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"foreign address", [&] { sim.injectNext(GwoSim::Fault::WrongAddress); }},
        {"NAK", [&] { sim.injectNext(GwoSim::Fault::Nak); }},
        {"nine bytes", [&] { sim.injectNext(GwoSim::Fault::ShortReply); }},
        {"silence", [&] { sim.injectNext(GwoSim::Fault::Silence); }},
        {"eleven bytes", [&] { device->send({0x55}); }},
        {"not ACK first", [&] { sim.setPersistentFault(std::nullopt); device->send(std::vector<uint8_t>(10, 0x30)); sim.injectNext(GwoSim::Fault::Silence); }},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so the check below sees only this query and would catch an answer
        // sent after it.
        device->clearWritten();
        // A valid reply is ten bytes. The stray 55 is in the input before the query and makes
        // eleven; the last row has the right length, but its first byte is 30 instead of 06.
        c.arrange();
        bool decoded = false;
        const GwoStatusReply r = link.statusExchange("15", false, [&](char, char) { decoded = true; });
        EXPECT_EQ(r.result, GwoStatusReply::Error) << c.name;
        EXPECT_FALSE(decoded) << c.name;
        EXPECT_EQ(written(), GWOFrame("15AP")) << c.name << ": no answer sent";
        // Unlike Host_Command_UnitGWO, which leaves a short answer in the input, the status query
        // empties it, so no row disturbs the next.
        EXPECT_EQ(port.InBufferCount(), 0) << c.name << ": input discarded";
    }
    EXPECT_EQ(sim.statusAnswers(), 0);
    EXPECT_TRUE(monitor.text.isEmpty()) << "the timed query writes no monitor";
}
