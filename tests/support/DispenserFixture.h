#pragma once
#include "dispenser/console/Fakamain.h"
#include "platform/Clock.h"
#include "platform/ModuleState.h"
#include "support/RecordingUi.h"
#include "support/SimPorts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A dispenser console on a manual clock and a recording Ui; each test attaches the simulated
// dispensers it needs to COM numbers of ports before it opens a page's port.
class DispenserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        PortReady = kFalse;
        ui.folder = folder.path();
        main = std::make_unique<Fakamain>(ui, clock, ports.factory());
        main->endProgram = [this] { ++programEnded; };
    }
    void TearDown() override
    {
        main.reset();
        PortReady = kFalse;
    }
    template <class T>
    T* find(const QString& name) const { return main->findChild<T*>(name); }

    ManualClock clock;
    RecordingUi ui;
    QTemporaryDir folder;
    SimPorts ports{clock};
    std::unique_ptr<Fakamain> main;
    int programEnded = 0;
};
