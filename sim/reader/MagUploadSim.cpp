#include "sim/reader/MagUploadSim.h"
#include "sim/reader/ReaderProfiles.h"

// The ZAN-MYZ switch for active upload of magnetic data (46 30 m s t v). The reader echoes the
// four choices and confirms with 'Y'.

void installMagUploadSim(ReaderSim& sim, const QString& model)
{
    if (model != QLatin1String("MYZ")) return;
    ReaderSim* s = &sim;
    sim.on(0x46, [s](const ReaderSim::Command& c) {
        if (c.param != 0x30 || c.data.size() != 4) return ReaderSim::negative(c, 1);
        const uint8_t mode = c.data[0], sw = c.data[1], tracks = c.data[2], valid = c.data[3];
        const bool ok = (mode == '0' || mode == '1') && (sw == '0' || sw == '1') && tracks >= '0' && tracks <= '7' &&
                        (valid == '0' || valid == '1');
        if (!ok) return ReaderSim::negative(c, 1);
        auto& st = s->state<MagUploadState>();
        st.uploadAllowed = sw == '0';
        st.mode = mode;
        st.tracks = tracks;
        ++st.switches;
        return std::vector<uint8_t>{c.cmd, c.param, mode, sw, tracks, valid, 'Y'};
    });
}
