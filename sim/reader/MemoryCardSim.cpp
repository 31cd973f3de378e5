/*
 * Answers the commands of six memory-card families from simulated card state kept in the
 * ReaderSim. installMemoryCardSims registers one command class per family through the family
 * template, whose handler settles where the status letter goes, answers 'E' or 'W' when the card
 * is absent or off the contacts, and otherwise hands the command to the family's function. Data of
 * the wrong shape gets a negative reply, while a well-formed request that the card turns down gets
 * 'N'. Password results stay in the family's state between commands, so a protected write depends
 * on an earlier right presentation.
 */
#include "sim/reader/MemoryCardSim.h"

#include "sim/core/ReaderSim.h"
#include "sim/reader/ContactCardSim.h"

#include <algorithm>

namespace {

using Command = ReaderSim::Command;
using Body = std::vector<uint8_t>;

constexpr uint8_t kCommandDataError = 4;

// Builds a family's replies: the status letter at offset 2, or at offset 3 after the first
// parameter byte (a type, zone, mode or selector) echoed.
struct Answer {
    // Held by reference, so an Answer must not outlive the command it was built from.
    const Command& c;
    int statusAt;
    Body operator()(uint8_t status, const Body& data = {}) const
    {
        if (statusAt == 2) return ReaderSim::positive(c, status, data);
        // The family template may answer 'E' or 'W' before the data has been checked, so an empty
        // command echoes 0 instead of reading d[0]. A 24C02 type setting, 36 30 31, is answered 36
        // 30 31 'Y'.
        Body b{c.cmd, c.param, c.data.empty() ? uint8_t(0) : c.data[0], status};
        b.insert(b.end(), data.begin(), data.end());
        return b;
    }
    Body refuse() const { return ReaderSim::negative(c, kCommandDataError); }
};

// A presentation of a password: counted down when wrong, 'F' once blocked.
uint8_t tryPassword(SimPassword& p, const uint8_t* given)
{
    // The wrong try that brings the counter to 0 still answers 'N'; from the next one on the
    // answer is 'F', even for the right value. With four attempts that is the fifth presentation.
    if (p.attemptsLeft == 0) return 'F';
    // Reads as many bytes from given as the stored value has, so callers must check the data's
    // length first, and a password change must keep the length.
    if (std::equal(p.value.begin(), p.value.end(), given)) {
        p.attemptsLeft = p.attempts;
        p.verified = true;
        return 'Y';
    }
    --p.attemptsLeft;
    p.verified = false;
    return 'N';
}

// Drops only the verification; the error counter keeps its value, so a reset does not unblock a
// password.
void forget(SimPassword& p) { p.verified = false; }

// The run [a, a + n) of a memory, or false when it does not lie inside.
bool inside(const std::vector<uint8_t>& m, size_t a, size_t n) { return a + n <= m.size(); }

Body slice(const std::vector<uint8_t>& m, size_t a, size_t n)
{
    // The caller must have checked the range beforehand; a length of 0 gives an empty body.
    return Body(m.begin() + long(a), m.begin() + long(a + n));
}

// Address, length and data of a write: the data must be exactly the length long.
bool writeShape(const Body& d, size_t head, size_t lengthAt)
{
    // The first test keeps d[lengthAt] inside the data. With head 3 and the length at 2, a length
    // byte of 4 asks for exactly 7 bytes.
    return d.size() >= head && d.size() == head + d[lengthAt];
}

// ---- SLE4428 (0x39) ----
Body sle4428(Sle4428State& s, const Command& c, const Answer& answer)
{
    const Body& d = c.data;
    switch (c.param) {
    case 0x30: forget(s.psc); return answer('Y');
    case 0x33:
        if (d.size() != 2) return answer.refuse();
        return answer(tryPassword(s.psc, d.data()));
    case 0x36:  // old PSC, new PSC
        if (d.size() != 4) return answer.refuse();
        // A wrong old PSC here leaves the error counter alone; only a presentation with 0x33
        // counts down.
        if (!s.psc.verified || !std::equal(d.begin(), d.begin() + 2, s.psc.value.begin())) return answer('N');
        s.psc.value.assign(d.begin() + 2, d.end());
        return answer('Y');
    case 0x31:
    case 0x32: {
        if (d.size() != 3) return answer.refuse();
        const size_t a = size_t(d[0]) << 8 | d[1], n = d[2];
        if (!inside(s.memory, a, n)) return answer('N');
        Body data{d[0], d[1], d[2]};
        // 0x31 returns the memory bytes, 0x32 one flag per byte: 0x00 when protected, 0x01 when
        // still writable.
        for (size_t i = a; i < a + n; ++i) data.push_back(c.param == 0x31 ? s.memory[i] : s.protectedByte[i] ? 0x00 : 0x01);
        return answer('Y', data);
    }
    case 0x34:
    case 0x35: {
        if (!writeShape(d, 3, 2)) return answer.refuse();
        const size_t a = size_t(d[0]) << 8 | d[1], n = d[2];
        if (!s.psc.verified || !inside(s.memory, a, n)) return answer('N');
        // The whole range is checked before anything is copied, so one protected byte refuses the
        // write and leaves the memory unchanged.
        for (size_t i = a; i < a + n; ++i)
            if (s.protectedByte[i]) return answer('N');
        std::copy(d.begin() + 3, d.end(), s.memory.begin() + long(a));
        // 0x35 protects the bytes it has just written; no command here takes the protection off
        // again.
        if (c.param == 0x35) std::fill(s.protectedByte.begin() + long(a), s.protectedByte.begin() + long(a + n), true);
        return answer('Y');
    }
    default: return ReaderSim::negative(c, 0);
    }
}

// ---- 24Cxx (0x36) ----
Body eeprom24(Eeprom24State& s, const Command& c, const Answer& answer)
{
    const Body& d = c.data;
    if (d.empty()) return answer.refuse();
    const uint8_t type = d[0];
    // The smaller of the type named in the command and the card's own sets the limit: type 0x33
    // (1024 bytes) on a 0x31 card (256 bytes) gives 256. An unknown type gives 0. The largest, 128
    // << 6, is the 0x2000 bytes that memory holds, so a range within size is also within memory.
    const int size = std::min(Eeprom24State::sizeOf(type), Eeprom24State::sizeOf(s.cardType));
    switch (c.param) {
    case 0x30:
        if (d.size() != 1) return answer.refuse();
        if (Eeprom24State::sizeOf(type) == 0) return answer('N');
        // Only remembered: reads and writes go by the type in their own command.
        s.readerType = type;
        return answer('Y');
    case 0x31: {
        if (d.size() != 4) return answer.refuse();
        const size_t a = size_t(d[1]) << 8 | d[2], n = d[3];
        if (a + n > size_t(size)) return answer('N');
        Body data{d[1], d[2], d[3]};
        const Body bytes = slice(s.memory, a, n);
        data.insert(data.end(), bytes.begin(), bytes.end());
        return answer('Y', data);
    }
    case 0x32:
    case 0x33: {
        if (!writeShape(d, 4, 3)) return answer.refuse();
        const size_t a = size_t(d[1]) << 8 | d[2], n = d[3];
        if (a + n > size_t(size)) return answer('N');
        std::copy(d.begin() + 4, d.end(), s.memory.begin() + long(a));
        return answer('Y');
    }
    default: return ReaderSim::negative(c, 0);
    }
}

// ---- AT88SC1604 (0x3B) ----
Body atc1604(Atc1604State& s, const Command& c, const Answer& answer)
{
    const Body& d = c.data;
    // The main zone asks for the main password; zone k for its own password, and to be erased
    // for its erase password.
    auto mayWrite = [&s](uint8_t zone, bool erase) {
        if (zone == 0x34) return s.passwords[0].verified;
        // Zone 0x31 gives index 3 for its password and 4 for its erase password, which the host
        // presents as codes 0x33 and 0x34.
        return s.passwords[size_t(1 + 2 * (zone - 0x30) + (erase ? 1 : 0))].verified;
    };
    switch (c.param) {
    case 0x30:
        for (SimPassword& p : s.passwords) forget(p);
        return answer('Y');
    case 0x31:
    case 0x35: {
        if (d.size() != 3) return answer.refuse();
        if (d[0] < 0x30 || d[0] > 0x38) return answer('N');
        SimPassword& p = s.passwords[size_t(d[0] - 0x30)];
        if (c.param == 0x31) return answer(tryPassword(p, d.data() + 1));
        if (p.attemptsLeft == 0) return answer('F');
        // Either the password itself or the main one must have been verified. The new value takes
        // effect without touching the counter or the verification.
        if (!p.verified && !s.passwords[0].verified) return answer('N');
        p.value.assign(d.begin() + 1, d.end());
        return answer('Y');
    }
    case 0x36:
        if (d.size() != 1) return answer.refuse();
        if (d[0] < 0x30 || d[0] > 0x32 || !s.passwords[0].verified) return answer('N');
        s.mode = d[0];
        return answer('Y');
    case 0x32:
    case 0x33:
    case 0x34: {
        // Only the write carries data after its length byte; read and erase are exactly zone, two
        // address bytes and length.
        if (c.param == 0x34 ? !writeShape(d, 4, 3) : d.size() != 4) return answer.refuse();
        const auto zone = s.zones.find(d[0]);
        const size_t a = size_t(d[1]) << 8 | d[2], n = d[3];
        if (zone == s.zones.end() || !inside(zone->second, a, n)) return answer('N');
        std::vector<uint8_t>& m = zone->second;
        if (c.param == 0x32) {
            Body data{d[1], d[2], d[3]};
            const Body bytes = slice(m, a, n);
            data.insert(data.end(), bytes.begin(), bytes.end());
            return answer('Y', data);
        }
        // Reads have already returned above without a password; erasing and writing ask for
        // different ones, except in the main zone.
        if (!mayWrite(d[0], c.param == 0x33)) return answer('N');
        if (c.param == 0x33) std::fill(m.begin() + long(a), m.begin() + long(a + n), 0xFF);
        else std::copy(d.begin() + 4, d.end(), m.begin() + long(a));
        return answer('Y');
    }
    default: return ReaderSim::negative(c, 0);
    }
}

// ---- AT88SC1608 (0x3E) ----
Body atc1608(Atc1608State& s, const Command& c, const Answer& answer)
{
    const Body& d = c.data;
    switch (c.param) {
    case 0x30:
        for (SimPassword& p : s.passwords) forget(p);
        return answer('Y');
    case 0x31:
        if (d.size() != 4) return answer.refuse();
        if (d[0] < 0x30 || d[0] > 0x3F) return answer('N');
        return answer(tryPassword(s.passwords[size_t(d[0] - 0x30)], d.data() + 1));
    case 0x32:
    case 0x33: {
        if (c.param == 0x33 ? !writeShape(d, 3, 2) : d.size() != 3) return answer.refuse();
        const auto zone = s.zones.find(d[0]);
        const size_t a = d[1], n = d[2];
        if (zone == s.zones.end() || !inside(zone->second, a, n)) return answer('N');
        std::vector<uint8_t>& m = zone->second;
        const bool setting = d[0] == 0x38;
        // For the setting zone k is 8, and k + 8 would lie outside the sixteen passwords, so the
        // conditions below must test setting before they index.
        const size_t k = size_t(d[0] - 0x30);
        if (c.param == 0x32) {
            // Either of the zone's two passwords opens it for reading, whereas writing below takes
            // the write password alone.
            if (!setting && !s.passwords[k].verified && !s.passwords[k + 8].verified) return answer('N');
            Body data{d[1], d[2]};
            const Body bytes = slice(m, a, n);
            data.insert(data.end(), bytes.begin(), bytes.end());
            return answer('Y', data);
        }
        // The setting zone asks for no password; it stays writable until the third fuse is blown.
        if (setting ? s.fuseBlown[2] : !s.passwords[k + 8].verified) return answer('N');
        std::copy(d.begin() + 3, d.end(), m.begin() + long(a));
        return answer('Y');
    }
    case 0x34: {  // three bytes the host does not read, then one per fuse, 0x30 when blown
        if (s.shortFuseReply) return answer('Y', {0x00, 0x00});
        Body data{0x00, 0x00, 0x00};
        for (bool blown : s.fuseBlown) data.push_back(blown ? 0x30 : 0x31);
        return answer('Y', data);
    }
    case 0x35: {  // the reader blows the next fuse in order
        // The host cannot choose a fuse: the first one still intact is blown, and once all three
        // are gone the answer is 'N'.
        const auto next = std::find(s.fuseBlown.begin(), s.fuseBlown.end(), false);
        if (next == s.fuseBlown.end()) return answer('N');
        *next = true;
        return answer('Y');
    }
    case 0x36:
    case 0x37:
        if (d.size() != 8) return answer.refuse();
        if (c.param == 0x37) return answer(d == s.authentication ? 'Y' : 'N');
        s.authentication = d;
        return answer('Y');
    default: return ReaderSim::negative(c, 0);
    }
}

// ---- AT88SC102 (0x3A) ----
struct Range {
    size_t from, to;  // [from, to)
};
constexpr Range kZone1{0x16, 0x56};
constexpr Range kZone2{0x5C, 0x9C};

// Whether [a, a + n) lies in the zone the zone byte names; the main area is all outside both.
bool inZone(uint8_t zone, size_t a, size_t n)
{
    auto within = [a, n](Range r) { return a >= r.from && a + n <= r.to; };
    auto meets = [a, n](Range r) { return a < r.to && a + n > r.from; };
    switch (zone) {
    // Touching a zone's edge is allowed: from 0x10, six bytes end at 0x16 and pass, while seven
    // would reach into zone 1 and fail.
    case 0x30: return a + n <= 256 && !meets(kZone1) && !meets(kZone2);
    case 0x31: return within(kZone1);
    case 0x32: return within(kZone2);
    default: return false;
    }
}

Body atc102(Atc102State& s, const Command& c, const Answer& answer)
{
    const Body& d = c.data;
    auto erase = [&s](Range r) { std::fill(s.memory.begin() + long(r.from), s.memory.begin() + long(r.to), 0xFF); };
    switch (c.param) {
    case 0x30:
        forget(s.securityCode);
        return answer('Y');
    case 0x31:
        if (d.size() != 2) return answer.refuse();
        return answer(tryPassword(s.securityCode, d.data()));
    case 0x32: {
        if (d.size() != 3) return answer.refuse();
        if (!inZone(d[0], d[1], d[2])) return answer('N');
        Body data{d[1], d[2]};
        const Body bytes = slice(s.memory, d[1], d[2]);
        data.insert(data.end(), bytes.begin(), bytes.end());
        return answer('Y', data);
    }
    case 0x34:
        if (!writeShape(d, 3, 2)) return answer.refuse();
        if (!s.securityCode.verified || !inZone(d[0], d[1], d[2])) return answer('N');
        // inZone has already kept the end within 256 bytes, so the copy needs no further range
        // check.
        std::copy(d.begin() + 3, d.end(), s.memory.begin() + d[1]);
        return answer('Y');
    case 0x33:
        if (d.empty()) return answer.refuse();
        switch (d[0]) {
        case 0x30:
        case 0x31:
        case 0x32:
            if (d.size() != 3) return answer.refuse();
            if (!s.securityCode.verified || !inZone(d[0], d[1], d[2])) return answer('N');
            erase(Range{d[1], size_t(d[1]) + d[2]});
            return answer('Y');
        case 0x33: {
            if (d.size() != 7) return answer.refuse();
            // The six key bytes follow the selector. A right key clears the whole zone, and the
            // presentation's own status, 'F' included, is the answer.
            const uint8_t r = tryPassword(s.zone1Key, d.data() + 1);
            if (r == 'Y') erase(kZone1);
            return answer(r);
        }
        case 0x34: {
            if (d.size() != 6) return answer.refuse();
            // d[1] is a separate byte, stored in ec2 only when the key matches, so the four key
            // bytes start at d[2].
            const uint8_t r = tryPassword(s.zone2Key, d.data() + 2);
            if (r == 'Y') {
                s.ec2 = d[1];
                erase(kZone2);
            }
            return answer(r);
        }
        default: return answer('N');
        }
    case 0x35: {
        static const std::map<uint8_t, size_t> lengths{{0x30, 2}, {0x31, 6}, {0x32, 4}};
        // The count test comes before at(), which would throw for an unknown selector. The exact
        // length also keeps each value the size that tryPassword compares: selector 0x31 needs 7
        // bytes in all.
        if (d.empty() || !lengths.count(d[0]) || d.size() != 1 + lengths.at(d[0])) return answer.refuse();
        if (!s.securityCode.verified) return answer('N');
        SimPassword& p = d[0] == 0x30 ? s.securityCode : d[0] == 0x31 ? s.zone1Key : s.zone2Key;
        p.value.assign(d.begin() + 1, d.end());
        return answer('Y');
    }
    case 0x36:
        if (d.size() != 1) return answer.refuse();
        if (d[0] < 0x30 || d[0] > 0x32 || !s.securityCode.verified) return answer('N');
        s.mode = d[0];
        return answer('Y');
    case 0x37:
        s.ecInvalid = true;
        return answer('Y');
    default: return ReaderSim::negative(c, 0);
    }
}

// ---- AT45D041 (0x3C) ----
Body at45(At45State& s, const Command& c, const Answer& answer)
{
    const Body& d = c.data;
    if (c.param == 0x30) return answer('Y');
    if (c.param != 0x31 && c.param != 0x32) return ReaderSim::negative(c, 0);
    if (d.size() != (c.param == 0x31 ? 2u : 2u + At45State::kPageSize)) return answer.refuse();
    const int n = d[0] << 8 | d[1];
    // Pages run from 0 to 2047, so 07 FF is the last one accepted and 08 00 answers 'N'.
    if (n >= At45State::kPages) return answer('N');
    if (c.param == 0x32) {
        s.pages[n] = Body(d.begin() + 2, d.end());
        return answer('Y');
    }
    Body data{d[0], d[1]};
    // A copy, so cutting it for shortRead leaves the stored page whole.
    Body page = s.page(n);
    if (s.shortRead >= 0) page.resize(size_t(s.shortRead));
    data.insert(data.end(), page.begin(), page.end());
    return answer('Y', data);
}

// Registers one family: its status offset per operation, and the card's presence answered
// before the family sees the command.
template <class State>
void family(ReaderSim& sim, uint8_t cls, int (*statusAt)(uint8_t op), Body (*run)(State&, const Command&, const Answer&))
{
    sim.on(cls, [&sim, statusAt, run](const Command& c) {
        // Built before the card checks so that 'E' and 'W' also land at the offset the host
        // expects for this operation.
        const Answer answer{c, statusAt(c.param)};
        const ContactCardState& card = sim.state<ContactCardState>();
        if (!card.present) return answer('E');
        if (!card.atContacts) return answer('W');
        return run(sim.state<State>(), c, answer);
    });
}

int always2(uint8_t) { return 2; }
int always3(uint8_t) { return 3; }
int resetAt2(uint8_t op) { return op == 0x30 ? 2 : 3; }
// Presentation, zone read and zone write echo their selector and so move the status to offset 3;
// reset, fuse and authentication operations have it at 2.
int atc1608StatusAt(uint8_t op) { return op >= 0x31 && op <= 0x33 ? 3 : 2; }
int atc102StatusAt(uint8_t op) { return op == 0x30 || op == 0x37 ? 2 : 3; }

}  // namespace

Atc1604State::Atc1604State()
{
    for (uint8_t z = 0x30; z <= 0x34; ++z) zones[z] = std::vector<uint8_t>(0x800, 0xFF);
    passwords[0] = SimPassword{{0xAA, 0xAA}};
    for (size_t i = 1; i < passwords.size(); ++i) passwords[i] = SimPassword{{0xFF, 0xFF}};
}

Atc1608State::Atc1608State()
{
    for (uint8_t z = 0x30; z <= 0x37; ++z) zones[z] = std::vector<uint8_t>(256, 0xFF);
    zones[0x38] = std::vector<uint8_t>(128, 0x00);
    for (SimPassword& p : passwords) p = SimPassword{{0xFF, 0xFF, 0xFF}};
}

std::vector<uint8_t> At45State::page(int n) const
{
    const auto p = pages.find(n);
    // Only written pages are stored; others are made up here at full length, so the caller gets
    // 264 bytes either way.
    return p == pages.end() ? std::vector<uint8_t>(kPageSize, 0xFF) : p->second;
}

void installMemoryCardSims(ReaderSim& sim)
{
    // The status function must match how the host parses each operation; an offset of 3 also makes
    // Answer echo the first data byte.
    family<Sle4428State>(sim, 0x39, always2, sle4428);
    family<Eeprom24State>(sim, 0x36, always3, eeprom24);
    family<Atc1604State>(sim, 0x3B, resetAt2, atc1604);
    family<Atc1608State>(sim, 0x3E, atc1608StatusAt, atc1608);
    family<Atc102State>(sim, 0x3A, atc102StatusAt, atc102);
    family<At45State>(sim, 0x3C, always2, at45);
}
