#include "sim/reader/ReaderProfiles.h"

#include <QByteArray>

std::unique_ptr<ReaderSim> makeReaderSim(const QString& model)
{
    auto sim = std::make_unique<ReaderSim>();
    installReaderBasics(*sim, model);
    // Each command family answers from its own file and keeps its own state.
    installCommonCommandsSim(*sim, model);
    installMoveCommandsSim(*sim, model);
    installContactCardSim(*sim);
    installCpuSamSim(*sim);
    return sim;
}

void installReaderBasics(ReaderSim& sim, const QString& model)
{
    const QByteArray version = "ZAN-" + model.toLatin1() + " Ver 1.00";
    sim.on(0x30, [version](const ReaderSim::Command& c) {
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), version.begin(), version.end());
        return body;
    });
    sim.on(0x31, [](const ReaderSim::Command& c) { return ReaderSim::positive(c, 'Y'); });
}
