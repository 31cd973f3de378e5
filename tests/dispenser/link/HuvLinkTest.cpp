#include "dispenser/link/DispenserContext.h"
#include "dispenser/link/DispenserLine.h"
#include "dispenser/link/HuvLink.h"
#include "platform/CommPort.h"
#include "sim/dispenser/HuvSim.h"
#include "support/MemoryMonitor.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <gtest/gtest.h>
#include <optional>

namespace {


QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex(' ').toUpper()); }

struct FrameCase {
    const char* command;
    const char* bytes;
};

class HuvLinkTest : public ::testing::Test {
protected:
    HuvLinkTest() : ports(clock), port(clock, ports.factory()), link(port, clock, ui, monitor, deadline)
    {
        link.stopPoll = [this] { ++pollStops; };
    }
    void SetUp() override
    {
        device = &ports.attach(2, sim);
        port.setCommPort(2);
        port.setPortOpen(true);
    }

    ManualClock clock;
    RecordingUi ui;
    MemoryMonitor monitor;
    HuvSim sim;
    SimPorts ports;
    CommPort port;
    int32_t deadline = 0;
    HuvLink link;
    SimSerialDevice* device = nullptr;
    int pollStops = 0;
};

}  // namespace

TEST(HuvFrame, EveryCommandFramesWithItsCheckByte)
{
    const FrameCase cases[] = {
        {"AP", "02 41 50 03 10"},    {"RF", "02 52 46 03 15"},    {"DC", "02 44 43 03 06"},
        {"CP", "02 43 50 03 12"},    {"FC0", "02 46 43 30 03 34"}, {"FC1", "02 46 43 31 03 35"},
        {"FC2", "02 46 43 32 03 36"}, {"FC3", "02 46 43 33 03 37"}, {"FC4", "02 46 43 34 03 30"},
        {"FC6", "02 46 43 36 03 32"}, {"FC7", "02 46 43 37 03 33"}, {"RS", "02 52 53 03 00"},
        {"CS0", "02 43 53 30 03 21"}, {"CS5", "02 43 53 35 03 24"}, {"SI", "02 53 49 03 1B"},
        {"IN0", "02 49 4E 30 03 36"}, {"IN1", "02 49 4E 31 03 37"}, {"IN2", "02 49 4E 32 03 34"},
        {"", "02 03 01"},
    };
    for (const auto& c : cases) {
        const QString cmd = QString::fromLatin1(c.command);
        EXPECT_EQ(hex(huvFrame(cmd)), QString::fromLatin1(c.bytes)) << c.command;
        EXPECT_EQ(BccHUV(cmd).unicode(), uint8_t(huvFrame(cmd).back())) << c.command;
    }
}

TEST(DispenserLine, ByteLinesBreakAfterEveryTwentyFifthByte)
{
    const QString b25 = dispenser::sdLine(QByteArray(25, '\x11'));
    EXPECT_TRUE(b25.endsWith(QStringLiteral("11 \r\n    \r\n")));
    const QString b26 = dispenser::sdLine(QByteArray(26, '\x11'));
    EXPECT_TRUE(b26.endsWith(QStringLiteral("11 \r\n    11 \r\n")));
    EXPECT_EQ(b26.count(QStringLiteral("11 ")), 26);
}

TEST(DispenserLine, ReplyLineShowsTheFirstTwoBytesItsOwnWay)
{
    EXPECT_EQ(ReplyLineHUV(QByteArray::fromHex("7F53463030303003ab")), QStringLiteral("RD: 02 53 46 30 30 30 30 03 AB "));
    EXPECT_EQ(ReplyLineHUV(QByteArray::fromHex("0205")), QStringLiteral("RD: 02 5 "));
    const QString long30 = ReplyLineHUV(QByteArray(30, '\x0A'));
    EXPECT_TRUE(long30.startsWith(QStringLiteral("RD: 02 A 0A ")));
    EXPECT_EQ(long30.indexOf(QStringLiteral("\r\n    ")), 4 + 3 + 2 + 23 * 3);
}

TEST_F(HuvLinkTest, AcknowledgedCommandAnswersEnqAndLeavesThreeLines)
{
    EXPECT_EQ(link.Host_Command_UnitHUV(QStringLiteral("AP")), QStringLiteral("OK"));
    EXPECT_EQ(monitor.text, QStringLiteral("SD: 02 41 50 03 10 \r\nRD: 06\r\nSD: 05\r\n"));
    EXPECT_EQ(hex(QByteArray(reinterpret_cast<const char*>(device->written().data()), int(device->written().size()))),
              QStringLiteral("02 41 50 03 10 05"));
    // The reply follows the ENQ and waits in the input for the caller.
    ASSERT_TRUE(port.WaitForInput(9, 1000));
    EXPECT_EQ(port.InBufferCount(), 9);
}

TEST_F(HuvLinkTest, OutcomesOnTheManualClock)
{
    struct Case {
        const char* name;
        std::optional<HuvSim::Fault> fault;
        bool monitored;
        int64_t startMs;  // ms past an even second when the exchange starts
        const char* result;
        const char* monitorText;
        int64_t minMs, maxMs;
    };
    const Case cases[] = {
        {"nak", HuvSim::Fault::Nak, true, 0, "ERROR", "SD: 02 44 43 03 06 \r\nRD: \r\n", 0, 100},
        {"silence, half rounds down", HuvSim::Fault::Silence, true, 500, "ERROR", "SD: 02 44 43 03 06 \r\n\r\n", 3500, 3500},
        {"silence, half rounds up", HuvSim::Fault::Silence, true, 1500, "ERROR", "SD: 02 44 43 03 06 \r\n\r\n", 4500, 4500},
        {"silence, past the half", HuvSim::Fault::Silence, true, 600, "ERROR", "SD: 02 44 43 03 06 \r\n\r\n", 4400, 4400},
        {"silent variant waits a second more", HuvSim::Fault::Silence, false, 600, "ERROR", "", 5400, 5400},
        {"silent variant acknowledged", std::nullopt, false, 0, "OK", "", 0, 100},
    };
    for (const auto& c : cases) {
        monitor.text.clear();
        clock.advanceTo((clock.ticks() / 2000 + 10) * 2000 + c.startMs);
        if (c.fault) sim.injectNext(*c.fault);
        const int64_t t0 = clock.ticks();
        const QString r = c.monitored ? link.Host_Command_UnitHUV(QStringLiteral("DC"))
                                      : link.Host_Command_Unit_timeHUV(QStringLiteral("DC"));
        const int64_t took = clock.ticks() - t0;
        EXPECT_EQ(r, QString::fromLatin1(c.result)) << c.name;
        EXPECT_EQ(monitor.text, QString::fromUtf8(c.monitorText)) << c.name;
        EXPECT_GE(took, c.minMs) << c.name;
        EXPECT_LE(took, c.maxMs) << c.name;
    }
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(pollStops, 0);
}

TEST_F(HuvLinkTest, WaitAcrossMidnightEndsOnTime)
{
    clock.setDateTime(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 58, 200)));
    sim.injectNext(HuvSim::Fault::Silence);
    const int64_t t0 = clock.ticks();
    EXPECT_EQ(link.Host_Command_UnitHUV(QStringLiteral("RS")), QStringLiteral("ERROR"));
    EXPECT_LE(clock.ticks() - t0, 4500);
    EXPECT_GE(clock.ticks() - t0, 3500);
}

TEST_F(HuvLinkTest, KeepRecordGrowsTheMonitor)
{
    monitor.keep = true;
    link.Host_Command_UnitHUV(QStringLiteral("RS"));
    link.Host_Command_UnitHUV(QStringLiteral("RS"));
    EXPECT_EQ(monitor.text.count(QStringLiteral("SD: 02 52 53 03 00 ")), 2);
    monitor.keep = false;
    link.Host_Command_UnitHUV(QStringLiteral("RS"));
    EXPECT_EQ(monitor.text.count(QStringLiteral("SD: 02 52 53 03 00 ")), 1);
}

TEST_F(HuvLinkTest, ClosedOrVanishedPortGivesTheBoxAndStopsThePoll)
{
    port.setPortOpen(false);
    EXPECT_EQ(link.Host_Command_UnitHUV(QStringLiteral("AP")), QStringLiteral("ERROR"));
    EXPECT_EQ(monitor.text, QStringLiteral("SD: 02 41 50 03 10 \r\n\r\n"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("请先设置串口！"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("警告！"));
    EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(pollStops, 1);

    port.setPortOpen(true);
    device->hangUp();
    EXPECT_EQ(link.Host_Command_Unit_timeHUV(QStringLiteral("AP")), QStringLiteral("ERROR"));
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(pollStops, 2);
}

TEST_F(HuvLinkTest, AckWithOtherBytesStillSucceeds)
{
    // A stale status reply sits in the input; the exchange discards it before sending.
    device->send({0x02, 0x53, 0x46});
    sim.injectNext(HuvSim::Fault::Trailing);
    EXPECT_EQ(link.Host_Command_UnitHUV(QStringLiteral("AP")), QStringLiteral("OK"));
}

TEST_F(HuvLinkTest, PersistentFaultHitsEveryFrame)
{
    sim.persistent = HuvSim::faultNamed(QStringLiteral("nak"));
    ASSERT_TRUE(sim.persistent);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(link.Host_Command_UnitHUV(QStringLiteral("AP")), QStringLiteral("ERROR"));
    sim.persistent.reset();
    EXPECT_EQ(link.Host_Command_UnitHUV(QStringLiteral("AP")), QStringLiteral("OK"));
    EXPECT_FALSE(HuvSim::faultNamed(QStringLiteral("loud")));
}
