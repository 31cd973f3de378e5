/*
 * Wraps the reader's 0x31 handler so that status polls also drive a card feed, and lets a test
 * move the card or start an upload. The handler found at install time still gives the replies, so
 * installMagTestSim has to run after that one is registered.
 */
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

void installMagTestSim(ReaderSim& sim)
{
    ReaderSim::Handler others = sim.handler(0x31);
    sim.on(0x31, [&sim, others](const ReaderSim::Command& c) {
        if (c.param == 0x30) {
            MagFeedState& feed = sim.state<MagFeedState>();
            ++feed.polls;
            // With feedAfterPolls at 2, the third empty poll brings the card in, and that same
            // poll already reports it because others(c) runs afterwards.
            if (!cardInside(cardPath(sim).position) && feed.feedAfterPolls >= 0 && ++feed.emptyPolls > feed.feedAfterPolls)
                insertCard(sim, feed.feedTo);
        }
        return others ? others(c) : ReaderSim::negative(c, 0);
    });
}

bool startUpload(ReaderSim& sim, SimLine& line, std::optional<ReaderSim::Fault> fault)
{
    const MagUploadState& st = sim.state<MagUploadState>();
    // The upload's body comes from the track read's own handler, so both have the same format.
    const ReaderSim::Handler read = sim.handler(0x45);
    if (!st.uploadAllowed || !read) return false;
    ReaderSim::Command c;
    c.cmd = 0x45;
    c.param = 0x30;
    c.data = {st.mode, st.tracks};
    sim.announce(line, read(c), fault);
    return true;
}
