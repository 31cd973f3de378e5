#include "sim/reader/CommonCommandsSim.h"

#include "sim/reader/MoveCommandsSim.h"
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
    return s;
}

bool hasCardPath(const CardPathSim& p) { return p.model == QLatin1String("RIJ") || p.model == QLatin1String("TOQ"); }

// A reset that ejects: to the front ('1') or, on a ZAN-TOQ, to the rear ('2'), where the card
// waits unheld; a reader without a card path lets it go.
void ejectOnReset(CardPathSim& p, uint8_t param)
{
    if (p.position == 'N') return;
    p.position = !hasCardPath(p) ? 'N' : param == '2' ? 'M' : 'H';
}

// What the reader says of the card in it: the model's status characters from reply offset 2 on.
QByteArray cardStatus(const CardPathSim& p)
{
    const bool in = p.position != 'N';
    if (p.model == QLatin1String("VEQ") || p.model == QLatin1String("NOJ")) return in ? "Y" : "N";
    if (p.model == QLatin1String("MYZ")) return in ? "Y0" : "N2";
    QByteArray s;
    if (p.model == QLatin1String("PUX")) {
        s += in ? 'Y' : 'N';
        s += p.puxEntryAllowed ? 'Y' : 'N';
        return s;
    }
    static const char front[] = {'N', 'I', 'J', 'K'};
    s += char(p.position);
    s += p.frontEntry >= 1 && p.frontEntry <= 4 ? front[p.frontEntry - 1] : '0';
    s += p.rearEntry == 1 ? 'J' : 'N';
    return s;
}

// The sensors along the card path. A ZAN-TOQ reports PSS0 (at the mouth) to PSS5 (at the rear),
// the gate and the entry switch; a card covers the sensors of its place, and one in the mouth
// holds the gate open and presses the switch. The others report four sensors.
QByteArray cardSensors(const CardPathSim& p)
{
    struct Place {
        uint8_t position;
        const char* eight;
        const char* four;
    };
    static const Place places[] = {
        {'H', "10000011", "1000"}, {'I', "11000011", "1100"}, {'J', "01100000", "0110"},
        {'K', "00110000", "0011"}, {'L', "00001100", "0001"}, {'M', "00000100", "0001"},
    };
    const bool eight = p.model == QLatin1String("TOQ");
    for (const Place& place : places)
        if (place.position == p.position) return eight ? place.eight : place.four;
    return eight ? "00000000" : "0000";
}

// No card: "N0". A card the reader cannot see from where it is: "N2". A ZAN-TOQ reads a contact
// card at its IC position only and a contactless one there or at the contactless position;
// the others read a card inside.
QByteArray cardTypeOf(const CardPathSim& p)
{
    if (p.position == 'N') return "N0";
    const bool contactless = p.kind.startsWith('0');
    const bool seen = p.position == 'K' || (p.position == 'J' && (contactless || p.model != QLatin1String("TOQ")));
    return seen ? p.kind : "N2";
}

}  // namespace

void installCommonCommandsSim(ReaderSim& sim, const QString& model)
{
    sim.state<CommonCardState>() = defaultsFor(model.toLatin1());
    resetCardPath(sim, model);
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
        if (c.param != '0') ejectOnReset(cardPath(*s), c.param);
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), st.version.begin(), st.version.end());
        return body;
    });

    // 0x31: reader status (0x30), card type (0x31), sensors (0x2E).
    sim.on(0x31, [s](const Command& c) {
        const CommonCardState& st = s->state<CommonCardState>();
        const CardPathSim& card = cardPath(*s);
        QByteArray chars;
        if (c.param == 0x30) chars = st.status.value_or(cardStatus(card));
        else if (c.param == 0x31) chars = st.cardType.value_or(cardTypeOf(card));
        else if (c.param == 0x2E) chars = st.sensors.value_or(cardSensors(card));
        else return ReaderSim::negative(c, 1);
        std::vector<uint8_t> body{c.cmd, c.param};
        body.insert(body.end(), chars.begin(), chars.end());
        return body;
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
