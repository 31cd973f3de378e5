/*
 * Simulates the chip cards behind the reader: one CPU card and a row of SAM slots, all kept in
 * CpuSamState. A command is checked for its parameter, then a scripted status may replace the
 * answer, then the chip's presence and place are tested, and only then is the chip reset or given
 * an APDU. A reset must come first, since it powers the chip and an unpowered one refuses APDUs.
 * chipRespond holds the small command set of the chips and also serves the contactless CPU cards.
 */
#include "sim/reader/CpuSamSim.h"

#include "sim/reader/ReaderProfiles.h"

#include <string>

namespace {

using Command = ReaderSim::Command;

constexpr uint8_t kCpuClass = 0x37, kSamClass = 0x3D, kSamPowerOff = 0x4A, kContactPower = 0x33;
constexpr uint8_t kCodeParameter = 1, kCodeData = 4;

// Appends the check byte that makes the XOR of everything after the first byte zero. The first
// byte, TS, is left out as ISO 7816-3 requires; for the SAM in slot 0 the result is 0x1F.
std::vector<uint8_t> withTck(std::vector<uint8_t> atr)
{
    uint8_t x = 0;
    for (size_t i = 1; i < atr.size(); ++i) x ^= atr[i];
    atr.push_back(x);
    return atr;
}

// The letter the reader answers for a chip that is to be worked on, or 0 when it can be.
uint8_t refusal(const SimChip& chip, bool atPosition)
{
    if (!chip.present) return 'E';
    if (!atPosition) return 'W';
    return 0;
}

// Returns 0 when nothing is scripted. The status is cleared as it is read, so it serves one
// command, and the CPU card, SAM and power commands share it.
uint8_t takeOverride(CpuSamState& s)
{
    const uint8_t letter = s.nextStatus.value_or(0);
    s.nextStatus.reset();
    return letter;
}

// Reply body: the head bytes, the status, then a 16-bit length and the bytes.
std::vector<uint8_t> reply(std::vector<uint8_t> head, uint8_t status, const std::vector<uint8_t>& bytes = {}, bool withBytes = false)
{
    head.push_back(status);
    // Without withBytes the reply ends at the status; with it, an empty byte list still sends the
    // length 00 00.
    if (withBytes) {
        head.push_back(uint8_t(bytes.size() >> 8));
        head.push_back(uint8_t(bytes.size() & 0xFF));
        head.insert(head.end(), bytes.begin(), bytes.end());
    }
    return head;
}

std::vector<uint8_t> resetChip(SimChip& chip, std::vector<uint8_t> head)
{
    // A mute chip gives no answer to reset and ends unpowered, even if it was running before.
    if (chip.mute) {
        chip.powered = false;
        return reply(std::move(head), 'N');
    }
    chip.powered = true;
    // The status tells the host the protocol, 'Z' for T=1 and 'Y' for T=0, and so which APDU
    // command it must use.
    return reply(std::move(head), chip.t1 ? 'Z' : 'Y', chip.atr, true);
}

// An APDU frame's data: [slot,] nH nL, then n bytes; nothing when the count does not match.
std::optional<std::vector<uint8_t>> apduOf(const std::vector<uint8_t>& data, size_t skip)
{
    // Guards the two length bytes read next. For a SAM, skip is 1 to pass over the slot: 30 00 05
    // needs 5 more bytes, 8 in all.
    if (data.size() < skip + 2) return std::nullopt;
    const size_t n = size_t(256 * data[skip] + data[skip + 1]);
    if (data.size() != skip + 2 + n) return std::nullopt;
    return std::vector<uint8_t>(data.begin() + long(skip) + 2, data.end());
}

// Parameter 0x32 is for T=1 chips and 0x31 for T=0; a mismatch answers 'N' and the APDU never
// reaches the chip.
std::vector<uint8_t> exchangeChip(SimChip& chip, uint8_t op, const std::vector<uint8_t>& apdu, std::vector<uint8_t> head)
{
    // A chip answers only after a reset, and only in the protocol it announced.
    if (!chip.powered || chip.t1 != (op == 0x32)) return reply(std::move(head), 'N');
    return reply(std::move(head), 'Y', chipRespond(chip, apdu), true);
}

std::vector<uint8_t> onCpu(CpuSamState& s, const Command& c)
{
    if (c.param != 0x30 && c.param != 0x2F && c.param != 0x31 && c.param != 0x32) return ReaderSim::negative(c, 0);
    const std::vector<uint8_t> head{c.cmd, c.param};
    // Tested after the parameter but before the data, so an unknown parameter leaves the scripted
    // status in place, while a frame with bad data uses it up.
    if (const uint8_t forced = takeOverride(s)) return reply(head, forced);
    if (const uint8_t r = refusal(s.cpu, s.cpuAtIcPosition)) return reply(head, r);
    switch (c.param) {
    case 0x30:  // cold reset, mode 0x30 EMV or 0x31 ISO 7816
        // The mode is only validated; both values lead to the same reset.
        if (c.data.size() != 1 || (c.data[0] != 0x30 && c.data[0] != 0x31)) return ReaderSim::negative(c, kCodeParameter);
        return resetChip(s.cpu, head);
    case 0x2F:  // warm reset: the card must be powered already
        if (!c.data.empty()) return ReaderSim::negative(c, kCodeParameter);
        if (!s.cpu.powered) return reply(head, 'N');
        return resetChip(s.cpu, head);
    default: {
        const auto apdu = apduOf(c.data, 0);
        if (!apdu) return ReaderSim::negative(c, kCodeData);
        return exchangeChip(s.cpu, c.param, *apdu, head);
    }
    }
}

SimChip* slotChip(CpuSamState& s, uint8_t slot)
{
    // Slots 0x30 to 0x3D map to indexes 0 to 13, so sams must hold at least 14 chips. The pointer
    // refers to the chip in the state, and changes through it last.
    return slot >= 0x30 && slot <= 0x3D ? &s.sams[size_t(slot - 0x30)] : nullptr;
}

std::vector<uint8_t> onSam(CpuSamState& s, const Command& c)
{
    if (c.data.empty()) return ReaderSim::negative(c, kCodeParameter);
    SimChip* chip = slotChip(s, c.data[0]);
    if (!chip) return ReaderSim::negative(c, kCodeParameter);
    const std::vector<uint8_t> head{c.cmd, c.param, c.data[0]};
    const bool apdu = c.param == 0x31 || c.param == 0x32;
    if (!apdu && c.param != 0x30 && c.param != 0x2F) return ReaderSim::negative(c, kCodeParameter);
    if (const uint8_t forced = takeOverride(s)) return reply(head, forced);
    // A SAM has no position to reach, so only its absence can refuse the command.
    if (const uint8_t r = refusal(*chip, true)) return reply(head, r);
    if (apdu) {
        const auto bytes = apduOf(c.data, 1);
        if (!bytes) return ReaderSim::negative(c, kCodeData);
        return exchangeChip(*chip, c.param, *bytes, head);
    }
    // Reset: parameter byte the voltage (0x30 5 V, 0x2F 3 V), then slot and mode.
    if (c.data.size() != 2 || (c.data[1] != 0x30 && c.data[1] != 0x31)) return ReaderSim::negative(c, kCodeParameter);
    // At 3 V such a chip fails and loses its power, so APDUs are refused until a reset at 5 V
    // (0x30).
    if (c.param == 0x2F && chip->needsFiveVolts) {
        chip->powered = false;
        return reply(head, 'N');
    }
    return resetChip(*chip, head);
}

std::vector<uint8_t> onSamPowerOff(CpuSamState& s, const Command& c)
{
    if (c.param != 0x31) return ReaderSim::negative(c, kCodeParameter);
    const std::vector<uint8_t> head{c.cmd, c.param};
    if (const uint8_t forced = takeOverride(s)) return reply(head, forced);
    bool any = false;
    // Runs through every slot without stopping at the first powered one, since all must be
    // switched off. The answer is 'N' only when none was powered.
    for (auto& chip : s.sams) {
        any = any || chip.powered;
        chip.powered = false;
    }
    return reply(head, any ? 'Y' : 'N');
}

}  // namespace

CpuSamState::CpuSamState()
{
    cpu.present = true;
    // T0 is 0x02: two historical bytes and no interface bytes, which means T=0 and therefore no
    // check byte.
    cpu.atr = {0x3B, 0x02, 0x14, 0x50};
    // T0 0x88: TD1 and eight historical bytes; TD1 0x80: TD2, T=0; TD2 0x01: T=1; then TCK.
    sams[0].present = true;
    sams[0].t1 = true;
    sams[0].atr = withTck({0x3B, 0x88, 0x80, 0x01, 'S', 'A', 'M', '-', 'Z', 'A', 'N', '1'});
    sams[1].present = true;
    sams[1].needsFiveVolts = true;
    sams[1].atr = {0x3B, 0x04, 'S', 'A', 'M', '2'};
}

std::vector<uint8_t> chipRespond(SimChip& chip, const std::vector<uint8_t>& apdu)
{
    auto sw = [](std::vector<uint8_t> data, uint8_t sw1, uint8_t sw2) {
        data.push_back(sw1);
        data.push_back(sw2);
        return data;
    };
    // The header CLA INS P1 P2 must be complete before it is indexed. Neither CLA nor the powered
    // flag is looked at here; callers decide whether the chip may be addressed.
    if (apdu.size() < 4) return sw({}, 0x67, 0x00);
    const uint8_t ins = apdu[1], p1 = apdu[2];
    switch (ins) {
    case 0xA4: {  // SELECT: by file identifier (P1 00) or by name (P1 04)
        // The size is tested before apdu[4] is read. Bytes beyond the name are accepted, so a
        // trailing Le does no harm: 00 A4 00 00 02 3F 00 selects the master file with or without
        // one.
        if (apdu.size() < 5 || apdu.size() < size_t(5 + apdu[4])) return sw({}, 0x67, 0x00);
        const std::vector<uint8_t> id(apdu.begin() + 5, apdu.begin() + 5 + apdu[4]);
        if (p1 == 0x00) return id == std::vector<uint8_t>{0x3F, 0x00} ? sw({}, 0x90, 0x00) : sw({}, 0x6A, 0x82);
        if (p1 != 0x04) return sw({}, 0x6A, 0x86);
        const std::string name(id.begin(), id.end());
        return name == "1PAY.SYS.DDF01" || name == "2PAY.SYS.DDF01" ? sw({}, 0x90, 0x00) : sw({}, 0x6A, 0x82);
    }
    case 0x84: {  // GET CHALLENGE of 4 or 8 bytes
        // Le counts only in a five-byte APDU; other sizes leave 0 and end in 67 00.
        const uint8_t le = apdu.size() == 5 ? apdu[4] : 0;
        if (le != 4 && le != 8) return sw({}, 0x67, 0x00);
        std::vector<uint8_t> random;
        for (int i = 0; i < le; ++i) {
            // The generator's state stays in the chip, so successive challenges continue one
            // sequence, repeatable from the same starting value.
            chip.challenge = chip.challenge * 1103515245u + 12345u;
            random.push_back(uint8_t(chip.challenge >> 16));
        }
        return sw(random, 0x90, 0x00);
    }
    default: return sw({}, 0x6D, 0x00);
    }
}

void installCpuSamSim(ReaderSim& sim)
{
    ReaderSim* r = &sim;
    // The state is looked up at each command, so changes a test makes between commands take effect
    // at once.
    sim.on(kCpuClass, [r](const Command& c) { return onCpu(r->state<CpuSamState>(), c); });
    sim.on(kSamClass, [r](const Command& c) { return onSam(r->state<CpuSamState>(), c); });
    sim.on(kSamPowerOff, [r](const Command& c) { return onSamPowerOff(r->state<CpuSamState>(), c); });
}

void installCpuCardPowerSim(ReaderSim& sim)
{
    ReaderSim* r = &sim;
    sim.on(kContactPower, [r](const Command& c) {
        CpuSamState& s = r->state<CpuSamState>();
        if (c.param != 0x30 && c.param != 0x31) return ReaderSim::negative(c, kCodeParameter);
        const std::vector<uint8_t> head{c.cmd, c.param};
        if (const uint8_t forced = takeOverride(s)) return reply(head, forced);
        if (const uint8_t refused = refusal(s.cpu, s.cpuAtIcPosition)) return reply(head, refused);
        // Only reports success: powered stays as it was, and the chip still needs a reset before
        // it takes APDUs.
        if (c.param == 0x30) return reply(head, 'Y');
        // Powering down a card that is not powered fails.
        const bool was = s.cpu.powered;
        // The old value is saved first because the answer depends on it: a second power-down in a
        // row gets 'N'.
        s.cpu.powered = false;
        return reply(head, was ? 'Y' : 'N');
    });
}
