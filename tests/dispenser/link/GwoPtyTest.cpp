// The ZAN-GWO/LYF link through the real termios path: a pseudo-terminal served by the simulator.
#include "dispenser/link/GwoLink.h"
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/PosixSerialDevice.h"
#include "sim/dispenser/GwoSim.h"
#include "support/MemoryMonitor.h"
#include "support/PtyServer.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>


TEST(GwoPty, CommandsAndStatusOverATerminal)
{
    GwoSim sim("07");  // touched by the server thread only while it runs
    auto server = std::make_unique<PtyServer>(sim);
    const QString path = server->path();
    Clock& clock = SystemClock::instance();
    CommPort port(clock, [path](int) { return std::make_unique<PosixSerialDevice>(path); });
    RecordingUi ui;
    MemoryMonitor monitor;
    monitor.keep = true;
    int32_t deadline = 0;
    GwoLink link(port, clock, ui, monitor, deadline, nullptr);
    port.setSettings("9600n81");
    port.setPortOpen(true);

    EXPECT_EQ(link.Host_Command_UnitGWO("07", "IP"), GwoResult::Ok);
    char state = 0;
    EXPECT_EQ(link.statusExchange("07", true, [&](char s, char) { state = s; }).result, GwoStatusReply::Ok);
    EXPECT_EQ(state, '0');
    // The answer to the status reply is the host's last write: the simulator may not have read it yet.
    EXPECT_TRUE(server->serveUntil([&] { return sim.statusAnswers() == 1; }));
    port.setPortOpen(false);
    server->stop();
    EXPECT_TRUE(sim.preIssue());
    EXPECT_EQ(sim.statusAnswers(), 1);
    EXPECT_TRUE(ui.boxes.empty());
}
