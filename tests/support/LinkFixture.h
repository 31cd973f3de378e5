/*
 * Sets up a ReaderLink over a simulated port with no console window around it.
 */
#pragma once
#include "platform/Clock.h"
#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "reader/link/ReaderLink.h"
#include "support/MemorySink.h"
#include "sim/core/ReaderSim.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <gtest/gtest.h>

// The exchange on its own: a simulated reader on COM1 at 9600, PortReady set.
class LinkFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, not in the order written here, so clock, ui, sink
    // and ports must stay declared above the port and link that use them.
    LinkFixture() : ports(clock), port(clock, ports.factory()), link(port, clock, ui, sink) {}
    void SetUp() override
    {
        device = &ports.attach(1, sim);
        port.setCommPort(1);
        port.setSettings(QStringLiteral("9600n81"));
        port.setPortOpen(true);
        PortReady = kTrue;
    }
    // PortReady outlives the fixture, so it is cleared for the next test.
    void TearDown() override { PortReady = kFalse; }

    ManualClock clock;
    RecordingUi ui;
    MemorySink sink;
    ReaderSim sim;
    SimPorts ports;
    CommPort port;
    ReaderLink link;
    SimSerialDevice* device = nullptr;
};
