#pragma once
#include "reader/console/StatusSimFixture.h"

#include "dispenser/console/Fakamain.h"
#include "sim/dispenser/GwoSim.h"
#include "sim/dispenser/HuvSim.h"
#include "support/DispenserFixture.h"

#include <QComboBox>
#include <memory>

// Both consoles, each on its simulated devices: the reader on COM1, the ZAN-HUV/JEX dispenser
// on COM2 and the ZAN-GWO/LYF one on COM3.
class BothConsolesFixture : public CommonCommandsFixture {
protected:
    void SetUp() override
    {
        CommonCommandsFixture::SetUp();
        ports->attach(2, huv);
        ports->attach(3, gwo);
        dispensers = std::make_unique<Fakamain>(ui, clock, ports->factory());
        dispensers->endProgram = [] {};
    }
    // Both consoles built afresh, as the program builds them, under the style that stands now.
    void buildBothConsoles()
    {
        main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
        dispensers = std::make_unique<Fakamain>(ui, clock, ports->factory());
        dispensers->endProgram = [] {};
    }
    void TearDown() override
    {
        dispensers.reset();
        CommonCommandsFixture::TearDown();
    }

    // The reader console with a connected reader of this model.
    void readerOf(const char* model)
    {
        if (main->MSComm1.PortOpen()) main->MSComm1.setPortOpen(false);
        useModel(QLatin1String(model));
        card().serialStatus = 'Y';
    }

    void dispenserPortSet(QPushButton* button, const QString& port) { ::dispenserPortSet(ui, button, port); }

    HuvSim huv;
    GwoSim gwo;
    std::unique_ptr<Fakamain> dispensers;
};
