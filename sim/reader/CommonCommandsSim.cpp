#include "sim/reader/CommonCommandsSim.h"

#include "sim/reader/ReaderProfiles.h"

namespace {

using Command = ReaderSim::Command;

CommonCardState defaultsFor(const QByteArray& model)
{
    CommonCardState s;
    s.model = model;
    s.version = readerVersionText(QString::fromLatin1(model));
    if (model == "VEQ" || model == "MYZ") s.resetParams = "0";
    else if (model == "TOQ") s.resetParams = "012";
    else s.resetParams = "01";
    s.status = readerStatusBody(QString::fromLatin1(model));
    s.sensors = model == "TOQ" ? "00000000" : "0000";
    return s;
}

}  // namespace

void installCommonCommandsSim(ReaderSim& sim, const QString& model)
{
    sim.state<CommonCardState>() = defaultsFor(model.toLatin1());
    ReaderSim* s = &sim;

    // 0x30: reset with version upload ('0', '1', '2') and the serial number (0x3A).
    sim.on(0x30, [s](const Command& c) {
        CommonCardState& st = s->state<CommonCardState>();
        if (c.param == 0x3A) {
            if (st.serialStatus != 'Y') return ReaderSim::positive(c, uint8_t(st.serialStatus));
            std::vector<uint8_t> data{uint8_t(st.serialLength.value_or(int(st.serial.size())))};
            data.insert(data.end(), st.serial.begin(), st.serial.end());
            return ReaderSim::positive(c, 'Y', data);
        }
        if (!st.resetParams.contains(char(c.param))) return ReaderSim::negative(c, 1);
        if (c.param != '0') {  // the reset ejected the card
            st.cardType = "N0";
            if (!st.status.isEmpty()) st.status[0] = 'N';
        }
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), st.version.begin(), st.version.end());
        return body;
    });

    // 0x31: reader status (0x30), card type (0x31), sensors (0x2E).
    sim.on(0x31, [s](const Command& c) {
        CommonCardState& st = s->state<CommonCardState>();
        const QByteArray* chars = c.param == 0x30 ? &st.status : c.param == 0x31 ? &st.cardType
                                : c.param == 0x2E ? &st.sensors : nullptr;
        if (!chars) return ReaderSim::negative(c, 1);
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), chars->begin(), chars->end());
        return body;
    });

    // 0x32 0x2F: move the card to the IC position (ZAN-TOQ); the card-move family answers the
    // other targets.
    sim.on(0x32, [s](const Command& c) {
        CommonCardState& st = s->state<CommonCardState>();
        if (c.param == 0x2F && st.model == "TOQ") return ReaderSim::positive(c, uint8_t(st.icMoveStatus));
        return ReaderSim::positive(c, 'Y');
    });

    // 0x34: the reader's baud rate, '3' 9600 to '6' 57600.
    sim.on(0x34, [s](const Command& c) {
        CommonCardState& st = s->state<CommonCardState>();
        static const int speeds[] = {9600, 19200, 38400, 57600};
        if (c.param < '3' || c.param > '6') return ReaderSim::negative(c, 1);
        if (st.baudStatus == 'Y') st.baud = speeds[c.param - '3'];
        return ReaderSim::positive(c, uint8_t(st.baudStatus));
    });
}
