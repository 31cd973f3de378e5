#pragma once
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "reader/console/ReaderMain.h"
#include "sim/core/ReaderSim.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A reader console on a manual clock, a recording Ui and a simulated reader on COM1.
class ReaderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens COM1 at 9600 as the port dialog would, sets PortReady and the model caption.
    void connect(const QString& model = QStringLiteral("ZAN-TOQ"));
    // The frames the reader received since the last clear, as whole frames.
    std::vector<std::vector<uint8_t>> framesSent() const;
    std::vector<uint8_t> lastFrame() const;
    template <class T>
    T* find(const QString& name) const { return main->findChild<T*>(name); }

    ManualClock clock;
    RecordingUi ui;
    QTemporaryDir folder;
    std::unique_ptr<ReaderSim> sim;
    std::unique_ptr<SimPorts> ports;
    std::unique_ptr<ReaderMain> main;
};
