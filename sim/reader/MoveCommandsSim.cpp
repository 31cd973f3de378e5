/*
 * Answers a simulated reader's move, entry, park and light commands from one shared CardPathSim.
 * installMoveCommandsSim resets that state for the model and registers a handler for each command
 * byte. When a command arrives, the handler fetches the state, checks the model and calls a family
 * function. Except in move, which checks its target byte first, a queued scripted status is taken
 * before the parameters are judged. The state changes only on the way to a 'Y' reply, so a refusal
 * leaves the card and the lights as they were.
 */
#include "sim/reader/MoveCommandsSim.h"

#include "sim/reader/ReaderProfiles.h"

namespace {

using Command = ReaderSim::Command;

bool has(const CardPathSim& p, std::initializer_list<const char*> models)
{
    for (const char* m : models)
        if (p.model == QLatin1String(m)) return true;
    return false;
}

// A missing byte reads as 0, so a caller may fetch it before checking the length; 0 is neither
// 0x30 nor 0x31 and fails those tests.
uint8_t dataByte(const Command& c, size_t i) { return i < c.data.size() ? c.data[i] : 0; }

// Replies whose status character stands at offset 3, after the first parameter byte.
std::vector<uint8_t> at3(const Command& c, uint8_t status) { return {c.cmd, c.param, dataByte(c, 0), status}; }

// A scripted status for this command, if one is queued.
int scripted(CardPathSim& p, uint8_t cmd)
{
    auto it = p.nextStatus.find(cmd);
    // -1 lies outside the range of a status byte, so callers can tell "nothing queued" from any
    // scripted value by testing for >= 0.
    if (it == p.nextStatus.end() || it->second.empty()) return -1;
    const uint8_t s = it->second.front();
    // Each queued status serves one command: with 'E' then 'Y' queued, the first command fails and
    // the second runs normally.
    it->second.pop_front();
    return s;
}

// Where a ZAN-TOQ move leaves the card; 0 for a byte that is no target.
uint8_t toqPlace(uint8_t target)
{
    switch (target) {
    case 0x30: return 'H';
    case 0x31: return 'I';
    case 0x2E: return 'J';
    case 0x2F: return 'K';
    case 0x32: return 'L';
    case 0x33: return 'M';
    case 0x35: return 'N';  // the abnormal card leaves at the rear
    default: return 0;
    }
}

// 0x2F, which takes a TOQ's card to 'K', gives 0 here, so move refuses it on this model.
uint8_t rijPlace(uint8_t target) { return target == 0x30 ? 'H' : target == 0x31 ? 'I' : target == 0x2E ? 'J' : 0; }

std::vector<uint8_t> move(CardPathSim& p, const Command& c)
{
    const bool eject = has(p, {"NOJ", "PUX"});
    // The ejecting models know one target, 0x30, and it ends at 'N': the card is gone and a second
    // ejection gets 'E'.
    const uint8_t place = eject ? (c.param == 0x30 ? 'N' : 0) : p.model == QLatin1String("RIJ") ? rijPlace(c.param) : toqPlace(c.param);
    // Refused before scripted() runs, so a bad target does not use up a queued status.
    if (!place) return ReaderSim::negative(c, 1);
    const int forced = scripted(p, c.cmd);
    // A scripted 'Y' only lets the command go on; the checks below can still answer 'E' or 'W'.
    if (forced >= 0 && forced != 'Y') return ReaderSim::positive(c, uint8_t(forced));
    if (p.position == 'N') return ReaderSim::positive(c, 'E');
    // A card the rollers no longer hold cannot be moved (a ZAN-RIJ can take it in again).
    const bool loose = p.position == 'H' || p.position == 'M';
    // A RIJ card at 'H' goes back to 'J' on 0x2E, but 0x30 or 0x31 gets 'E'.
    if (loose && !(p.model == QLatin1String("RIJ") && c.param == 0x2E))
        return ReaderSim::positive(c, p.model == QLatin1String("TOQ") ? 'W' : 'E');
    p.position = place;
    // Only moves that succeeded are recorded.
    p.moves.push_back(c.param);
    return ReaderSim::positive(c, 'Y');
}

std::vector<uint8_t> entry(CardPathSim& p, const Command& c)
{
    // Taken before the bytes are checked, so even a malformed entry command uses up one queued
    // status.
    const int forced = scripted(p, c.cmd);
    if (p.model == QLatin1String("TOQ")) {
        // The digit's value is the mode: 0x32 with data byte 0x31 sets frontEntry to 2 and
        // rearEntry to 2.
        const int mode = c.param - 0x30, rear = dataByte(c, 0);
        const bool ok = c.data.size() == 1 && mode >= 1 && mode <= 4 && (rear == 0x30 || rear == 0x31);
        if (forced >= 0 && forced != 'Y') return at3(c, uint8_t(forced));
        if (!ok) return at3(c, 'N');
        p.frontEntry = mode;
        p.rearEntry = rear == 0x30 ? 1 : 2;
        return at3(c, 'Y');
    }
    if (p.model == QLatin1String("RIJ")) {
        const int mode = c.param - 0x30;
        // This model takes modes 1 to 3 only, and its data byte must be 0x31.
        const bool ok = c.data.size() == 1 && c.data[0] == 0x31 && mode >= 1 && mode <= 3;
        if (forced >= 0 && forced != 'Y') return ReaderSim::positive(c, uint8_t(forced));
        if (!ok) return ReaderSim::positive(c, 'N');
        p.frontEntry = mode;
        return ReaderSim::positive(c, 'Y');
    }
    // ZAN-PUX: 0x30 allows entry, 0x31 prohibits it.
    const bool ok = c.data.empty() && (c.param == 0x30 || c.param == 0x31);
    if (forced >= 0 && forced != 'Y') return ReaderSim::positive(c, uint8_t(forced));
    if (!ok) return ReaderSim::positive(c, 'N');
    p.puxEntryAllowed = c.param == 0x30;
    return ReaderSim::positive(c, 'Y');
}

std::vector<uint8_t> park(CardPathSim& p, const Command& c)
{
    const int forced = scripted(p, c.cmd);
    if (forced >= 0 && forced != 'Y') return ReaderSim::positive(c, uint8_t(forced));
    if (c.param < 0x30 || c.param > 0x35 || !c.data.empty()) return ReaderSim::positive(c, 'N');
    // Maps 0x30..0x35 to 1..6: 0x32 gives 3, the value a fresh card path starts with.
    p.park = c.param - 0x2F;
    return ReaderSim::positive(c, 'Y');
}

std::vector<uint8_t> gateOnOff(CardPathSim& p, const Command& c)
{
    const int forced = scripted(p, c.cmd);
    if (forced >= 0 && forced != 'Y') return ReaderSim::positive(c, uint8_t(forced));
    if ((c.param != 0x30 && c.param != 0x31) || !c.data.empty()) return ReaderSim::positive(c, 'N');
    // 0x30 means on here, the reverse of boardOnOff.
    p.gateLightOn = c.param == 0x30;
    return ReaderSim::positive(c, 'Y');
}

std::vector<uint8_t> gateFlash(CardPathSim& p, const Command& c)
{
    const int forced = scripted(p, c.cmd);
    if (forced >= 0 && forced != 'Y') return at3(c, uint8_t(forced));
    if (c.data.size() != 1) return at3(c, 'N');
    // Any byte value is accepted; the -1 set at reset therefore still marks a light whose flash
    // times were not given.
    p.gateFlashOn = c.param;
    p.gateFlashOff = c.data[0];
    return at3(c, 'Y');
}

// The second board switches a light on with 0x31 and off with 0x30.
std::vector<uint8_t> boardOnOff(CardPathSim& p, const Command& c)
{
    const int forced = scripted(p, c.cmd);
    if (forced >= 0 && forced != 'Y') return ReaderSim::positive(c, uint8_t(forced));
    const int colour = c.param - 0x30, state = dataByte(c, 0);
    // The range test also guards the index into the three-element array: 0x2F gives -1 and is
    // refused.
    if (colour < 0 || colour > 2 || c.data.size() != 1 || (state != 0x30 && state != 0x31))
        return ReaderSim::positive(c, 'N');
    p.board[size_t(colour)].on = state == 0x31;
    return ReaderSim::positive(c, 'Y');
}

std::vector<uint8_t> boardFlash(CardPathSim& p, const Command& c)
{
    const int forced = scripted(p, c.cmd);
    if (forced >= 0 && forced != 'Y') return at3(c, uint8_t(forced));
    const int colour = c.param - 0x30;
    if (colour < 0 || colour > 2 || c.data.size() != 2) return at3(c, 'N');
    p.board[size_t(colour)].flashOn = c.data[0];
    p.board[size_t(colour)].flashOff = c.data[1];
    return at3(c, 'Y');
}

using Family = std::vector<uint8_t> (*)(CardPathSim&, const Command&);

// A command the model lacks is refused as undefined (error code 0).
void answer(ReaderSim& sim, uint8_t cmd, Family family, std::initializer_list<const char*> models)
{
    // The array behind an initializer_list does not outlive the call, so the handler keeps its own
    // copies of the names. It holds sim by reference and must not run after sim is gone.
    std::vector<QString> offered;
    for (const char* m : models) offered.push_back(QLatin1String(m));
    sim.on(cmd, [&sim, family, offered](const Command& c) {
        // The state is read at each command, so the same handlers follow a later resetCardPath to
        // another model.
        CardPathSim& p = cardPath(sim);
        for (const QString& m : offered)
            if (p.model == m) return family(p, c);
        return ReaderSim::negative(c, 0);
    });
}

}  // namespace

CardPathSim& cardPath(ReaderSim& sim) { return sim.state<CardPathSim>(); }

CardPathSim& resetCardPath(ReaderSim& sim, const QString& model)
{
    CardPathSim& p = cardPath(sim);
    // Also drops the recorded moves and any scripted statuses still queued.
    p = CardPathSim{};
    p.model = model;
    p.position = model == QLatin1String("TOQ") ? 'K' : 'J';
    return p;
}

void installMoveCommandsSim(ReaderSim& sim, const QString& model)
{
    // Wipes the card path, so a caller's own settings, such as the card kind, must be made after
    // this call.
    resetCardPath(sim, model);
    // VEQ stands in none of these lists and so refuses all seven commands with error code 0.
    answer(sim, 0x32, &move, {"NOJ", "PUX", "RIJ", "TOQ"});
    answer(sim, 0x2F, &entry, {"PUX", "RIJ", "TOQ"});
    answer(sim, 0x2E, &park, {"TOQ"});
    answer(sim, 0x46, &gateOnOff, {"RIJ", "TOQ"});
    answer(sim, 0x49, &gateFlash, {"RIJ", "TOQ"});
    answer(sim, 0x80, &boardOnOff, {"MYZ", "NOJ", "PUX", "RIJ", "TOQ"});
    answer(sim, 0x81, &boardFlash, {"MYZ", "NOJ", "PUX", "RIJ", "TOQ"});
}
