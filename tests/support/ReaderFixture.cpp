/*
 * Builds a full reader console on a simulated port and takes it down again. SetUp leaves the port
 * closed, so a test that needs an exchange calls connect first.
 */
#include "support/ReaderFixture.h"

#include "reader/console/ReaderMain.h"
#include "sim/reader/ReaderProfiles.h"

#include <QLabel>
#include <QSettings>

void ReaderFixture::SetUp()
{
    PortReady = kFalse;
    ui.folder = folder.path();
    // Settings the console reads at start come from the test's own folder, never the user's.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    sim = makeReaderSim(QStringLiteral("TOQ"));
    ports = std::make_unique<SimPorts>(clock);
    ports->attach(1, *sim);
    // Comes last because the console reads its settings and takes the port factory at
    // construction.
    main = std::make_unique<ReaderMain>(ui, clock, ports->factory());
}

void ReaderFixture::TearDown()
{
    // The console goes first, while the ports, simulator and clock it was given still exist.
    main.reset();
    PortReady = kFalse;
}

void ReaderFixture::connect(const QString& model)
{
    main->MSComm1.setCommPort(1);
    main->MSComm1.setSettings(QStringLiteral("9600n81"));
    main->MSComm1.setPortOpen(true);
    PortReady = kTrue;
    main->TypeLabel->setText(model);
}

std::vector<std::vector<uint8_t>> ReaderFixture::framesSent() const
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& c : sim->received()) out.push_back(c.frame);
    return out;
}

std::vector<uint8_t> ReaderFixture::lastFrame() const
{
    // Empty when nothing was received, since back() needs an element.
    return sim->received().empty() ? std::vector<uint8_t>{} : sim->received().back().frame;
}
