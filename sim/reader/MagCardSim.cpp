#include "sim/reader/MagCardSim.h"
#include "sim/reader/ReaderProfiles.h"

// The magnetic commands of the reader: the track read (45 30 mode tracks) and the clear of the
// buffered card data (47 30 on a ZAN-MYZ, 45 39 on the others).

MagCardState::MagCardState()
{
    swipe("B6222021234567890^ZHANG/SAN^2512101", "6222021234567890=2512101",
          "996222021234567890=1561560000000000000003000000");
}

void MagCardState::swipe(const QByteArray& t1, const QByteArray& t2, const QByteArray& t3)
{
    const QByteArray data[3] = {t1, t2, t3};
    for (size_t t = 0; t < 3; ++t) tracks[t] = MagTrack{'Y', 0, data[t], data[t].toHex().toUpper()};
    buffered = true;
}

namespace {

// Status and data of every track after the common part of the reply, 0x1F between tracks.
// A track not asked for reports 'O'; with nothing buffered every track reports 0x00.
std::vector<uint8_t> trackFields(const MagCardState& st, uint8_t mode, uint8_t select)
{
    static const char* const asked[8] = {"", "1", "2", "3", "12", "23", "13", "123"};
    const QByteArray wanted = asked[select - '0'];
    std::vector<uint8_t> out;
    for (int t = 0; t < 3; ++t) {
        if (t > 0) out.push_back(0x1F);
        const MagTrack& tr = st.tracks[size_t(t)];
        if (!wanted.contains(char('1' + t))) {
            out.push_back('O');
        } else if (!st.buffered) {
            out.push_back(0x00);
        } else {
            out.push_back(tr.status);
            if (tr.status == 'N') out.push_back(tr.code);
            if (tr.status == 'Y') {
                const QByteArray& d = mode == '1' ? tr.bits : tr.ascii;
                out.insert(out.end(), d.begin(), d.end());
            }
        }
    }
    return out;
}

}  // namespace

void installMagCardSim(ReaderSim& sim, const QString& model)
{
    const bool magnetic = model == QLatin1String("MYZ") || model == QLatin1String("PUX") ||
                          model == QLatin1String("RIJ") || model == QLatin1String("TOQ");
    if (!magnetic) return;
    const bool myz = model == QLatin1String("MYZ");
    ReaderSim* s = &sim;
    auto clear = [s](const ReaderSim::Command& c) {
        auto& st = s->state<MagCardState>();
        if (st.clearFails) return ReaderSim::positive(c, 'N');
        st.buffered = false;
        ++st.clears;
        return ReaderSim::positive(c, 'Y');
    };
    sim.on(0x45, [s, myz, clear](const ReaderSim::Command& c) {
        if (c.param == 0x39 && !myz && c.data.empty()) return clear(c);
        if (c.param != 0x30 || c.data.size() != 2) return ReaderSim::negative(c, 1);
        const uint8_t mode = c.data[0], select = c.data[1];
        if ((mode != '0' && mode != '1') || select < '0' || select > '7') return ReaderSim::negative(c, 1);
        // cmd param 'Y' mode tracks, then the three track fields.
        std::vector<uint8_t> body = ReaderSim::positive(c, 'Y', {mode, select});
        const std::vector<uint8_t> fields = trackFields(s->state<MagCardState>(), mode, select);
        body.insert(body.end(), fields.begin(), fields.end());
        return body;
    });
    if (myz)
        sim.on(0x47, [clear](const ReaderSim::Command& c) {
            return c.param == 0x30 && c.data.empty() ? clear(c) : ReaderSim::negative(c, 1);
        });
}
