#include "sim/reader/MagTestSim.h"

#include "sim/reader/MagUploadSim.h"
#include "sim/reader/MoveCommandsSim.h"

namespace {

bool cardInside(uint8_t place) { return place != 'N' && place != 'H' && place != 'M'; }

}  // namespace

void insertCard(ReaderSim& sim, uint8_t place)
{
    cardPath(sim).position = place;
    sim.state<MagFeedState>().emptyPolls = 0;
}

void pullCard(ReaderSim& sim) { cardPath(sim).position = 'N'; }

void installMagTestSim(ReaderSim& sim, const QString& model)
{
    const bool pux = model == QLatin1String("PUX");
    ReaderSim::Handler others = sim.handler(0x31);
    sim.on(0x31, [&sim, pux, others](const ReaderSim::Command& c) {
        if (c.param != 0x30) return others ? others(c) : ReaderSim::negative(c, 0);
        MagFeedState& feed = sim.state<MagFeedState>();
        CardPathSim& path = cardPath(sim);
        ++feed.polls;
        if (!cardInside(path.position) && feed.feedAfterPolls >= 0 && ++feed.emptyPolls > feed.feedAfterPolls)
            insertCard(sim, feed.feedTo);
        const auto s = cardPathStatus(path);
        // The ZAN-PUX reports presence and entry only.
        std::vector<uint8_t> body{c.cmd, c.param, s[0], s[1]};
        if (!pux) body.push_back(s[2]);
        return body;
    });
}

bool startUpload(ReaderSim& sim, SimLine& line, std::optional<ReaderSim::Fault> fault)
{
    const MagUploadState& st = sim.state<MagUploadState>();
    const ReaderSim::Handler read = sim.handler(0x45);
    if (!st.uploadAllowed || !read) return false;
    ReaderSim::Command c;
    c.cmd = 0x45;
    c.param = 0x30;
    c.data = {st.mode, st.tracks};
    sim.announce(line, read(c), fault);
    return true;
}
