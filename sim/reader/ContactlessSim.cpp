/*
 * Simulates the reader's contactless command, with the parameter byte choosing between a MIFARE
 * Classic card, an UltraLight card and two CPU cards. The handler first uses up a scripted status,
 * then checks that a card is in the reader, and only then passes the command to its family.
 * Classic block commands depend on an earlier key command, which leaves the opened sector in
 * authSector; APDUs depend on an earlier poll, which leaves the chip in active. Frames of the
 * wrong size get a negative reply, and refusals by a card come back as a status character after
 * the echoed address.
 */
#include "sim/reader/ContactlessSim.h"

#include "sim/reader/ReaderProfiles.h"

#include <algorithm>

namespace {

using Command = ReaderSim::Command;
using Body = std::vector<uint8_t>;

constexpr uint8_t kContactless = 0x35;
constexpr uint8_t kCodeData = 4;

// How many address bytes a reply echoes before its status letter: the sector (key commands),
// the page (UltraLight read and write) or sector and block (block and value commands).
size_t echoedBytes(uint8_t param)
{
    switch (param) {
    case 0x32: case 0x35: case 0x39: case 0x43: case 0x44: return 1;
    case 0x33: case 0x34: case 0x37: case 0x38: return 2;
    default: return 0;
    }
}

// The frame data each addressed Classic command carries; 0 for the others.
size_t dataSize(uint8_t param)
{
    switch (param) {
    case 0x32: case 0x35: case 0x39: return 7;  // sector, six key bytes
    case 0x33: return 2;                        // sector, block
    case 0x34: return 18;                       // sector, block, sixteen bytes
    case 0x37: case 0x38: return 6;             // sector, block, four value bytes
    default: return 0;
    }
}

// Reply body: command, parameter, the echoed address bytes, the status, then the data.
Body answer(const Command& c, size_t echoed, uint8_t status, const Body& data = {})
{
    Body b{c.cmd, c.param};
    // The count is capped by the data received because a scripted status and 'E' are answered
    // before the frame size is checked, so the address bytes may not be there.
    b.insert(b.end(), c.data.begin(), c.data.begin() + long(std::min(echoed, c.data.size())));
    b.push_back(status);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

int32_t valueOf(const std::array<uint8_t, 16>& b)
{
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// A block in the value layout: the value twice, its complement between, the address bytes.
bool isValueBlock(const std::array<uint8_t, 16>& b)
{
    // Bytes 0-3 must equal bytes 8-11, and bytes 4-7 must be their complement. A block of zeros
    // therefore fails, since the complement of 0x00 is 0xFF.
    for (int i = 0; i < 4; ++i)
        if (b[size_t(i)] != b[size_t(8 + i)] || uint8_t(~b[size_t(i)]) != b[size_t(4 + i)]) return false;
    return b[12] == b[14] && b[13] == b[15] && uint8_t(~b[12]) == b[13];
}

void storeValue(std::array<uint8_t, 16>& b, int32_t v)
{
    // Works on the unsigned pattern, low byte first: 100 is stored as 64 00 00 00, 9B FF FF FF, 64
    // 00 00 00. Bytes 12 to 15 are not written, so the block keeps its address bytes.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) {
        b[size_t(i)] = b[size_t(8 + i)] = uint8_t(u >> (8 * i));
        b[size_t(4 + i)] = uint8_t(~b[size_t(i)]);
    }
}

// The MIFARE Classic operations: find, serial, keys, block read and write, values.
Body classic(MifareClassicCard& card, const Command& c)
{
    const Body& d = c.data;
    if (c.param == 0x30) return answer(c, 0, card.present ? 'Y' : 'N');
    if (c.param == 0x31) return card.present ? answer(c, 0, 'Y', Body(card.serial.begin(), card.serial.end())) : answer(c, 0, 'N');

    const size_t want = dataSize(c.param);
    if (want == 0) return ReaderSim::negative(c, 1);
    // From here on the indexing and copying of d rely on this exact size.
    if (d.size() != want) return ReaderSim::negative(c, kCodeData);
    const size_t echoed = echoedBytes(c.param);
    // Among the commands that have a data size, those echoing just the sector are the key commands
    // 0x32, 0x35 and 0x39; the rest also name a block.
    const bool keyCommand = echoed == 1;
    if (!card.present) return answer(c, echoed, '0');
    const int s = d[0];
    if (s >= card.sectors()) return answer(c, echoed, '1');

    if (keyCommand) {
        std::array<uint8_t, 16>& t = card.trailer(s);
        if (c.param == 0x35) {  // new key A, once the sector's key has been verified
            if (card.authSector != s) return answer(c, echoed, '3');
            std::copy(d.begin() + 1, d.end(), t.begin());
            return answer(c, echoed, 'Y');
        }
        // Key A starts at byte 0 of the trailer and key B at byte 10, after the four access bytes.
        // A mismatch also closes a sector opened earlier, so the host must verify again before any
        // block command.
        const bool match = std::equal(d.begin() + 1, d.end(), t.begin() + (c.param == 0x32 ? 0 : 10));
        card.authSector = match ? s : -1;
        return answer(c, echoed, match ? 'Y' : '3');
    }

    const int b = d[1];
    // The limit depends on the sector: block 4 is refused in sector 31, which has 4 blocks, but
    // exists in sector 32, which has 16.
    if (b >= MifareClassicCard::blocksIn(s)) return answer(c, echoed, '4');
    if (card.authSector != s) return answer(c, echoed, '3');
    std::array<uint8_t, 16>& block = card.block(s, b);
    switch (c.param) {
    case 0x33: return answer(c, echoed, 'Y', Body(block.begin(), block.end()));
    case 0x34:
        if (s == 0 && b == 0) return answer(c, echoed, 'N');  // the maker's block
        std::copy(d.begin() + 2, d.end(), block.begin());
        return answer(c, echoed, 'Y');
    default: {  // 0x37 increment, 0x38 decrement
        if (!isValueBlock(block)) return answer(c, echoed, '4');
        const int64_t by = valueOf({d[2], d[3], d[4], d[5]});
        // Computed in 64 bits so that neither the sum nor the negated operand can overflow. The
        // operand is signed, so an increment by FF FF FF FF lowers the value by 1.
        const int64_t v = int64_t(valueOf(block)) + (c.param == 0x37 ? by : -by);
        // A result outside 32 bits is refused before the store, leaving the block as it was.
        if (v < INT32_MIN || v > INT32_MAX) return answer(c, echoed, '5');
        storeValue(block, int32_t(v));
        return answer(c, echoed, 'Y');
    }
    }
}

// The UltraLight operations: find, serial, page read and write.
Body ultraLight(UltraLightCard& card, const Command& c)
{
    const Body& d = c.data;
    if (c.param == 0x40) return answer(c, 0, card.present ? 'Y' : 'N');
    if (c.param == 0x42) return card.present ? answer(c, 0, 'Y', card.serial()) : answer(c, 0, 'N');
    if (c.param != 0x43 && c.param != 0x44) return ReaderSim::negative(c, 1);
    // One page number for a read; the page number and its four bytes for a write.
    if (d.size() != (c.param == 0x43 ? 1u : 5u)) return ReaderSim::negative(c, kCodeData);
    if (!card.present) return answer(c, 1, '0');
    const int p = d[0];
    if (p >= int(card.pages.size())) return answer(c, 1, '1');
    if (c.param == 0x43) return answer(c, 1, 'Y', Body(card.pages[size_t(p)].begin(), card.pages[size_t(p)].end()));
    if (p < 2) return answer(c, 1, 'N');  // serial pages are read-only
    std::copy(d.begin() + 1, d.end(), card.pages[size_t(p)].begin());
    return answer(c, 1, 'Y');
}

// The Type A/B CPU cards: polling activates one, the APDU goes to it, DESELECT ends it.
Body cpu(ContactlessState& st, const Command& c)
{
    switch (c.param) {
    case 0x60:
    case 0x61: {
        SimChip& chip = c.param == 0x60 ? st.typeA : st.typeB;
        if (!chip.present) return answer(c, 0, 'N');
        chip.powered = true;
        // Points into st itself, so the state must stay where it is while a card is active.
        // Polling the other type replaces the pointer, and later APDUs go to that card.
        st.active = &chip;
        return answer(c, 0, 'Y', chip.atr);
    }
    case 0x69:
        if (!st.typeA.present) return answer(c, 0, 'N');
        return answer(c, 0, 'Y', Body(st.typeASerial.begin(), st.typeASerial.end()));
    case 0x65: {
        // The first two bytes give the APDU length, high byte first: 00 05 must be followed by
        // exactly 5 bytes. A length of 00 00 passes and hands the chip an empty APDU.
        if (c.data.size() < 2 || c.data.size() != size_t(256 * c.data[0] + c.data[1]) + 2) return ReaderSim::negative(c, kCodeData);
        if (!st.active) return answer(c, 0, 'N');
        const Body response = chipRespond(*st.active, Body(c.data.begin() + 2, c.data.end()));
        Body data{uint8_t(response.size() >> 8), uint8_t(response.size() & 0xFF)};
        data.insert(data.end(), response.begin(), response.end());
        return answer(c, 0, 'Y', data);
    }
    case 0x68:
        if (!st.active) return answer(c, 0, 'N');
        // Must come before the pointer is cleared, as it is the only way here to the chip that was
        // polled. A second DESELECT finds none and answers 'N'.
        st.active->powered = false;
        st.active = nullptr;
        return answer(c, 0, 'Y');
    default: return ReaderSim::negative(c, 1);
    }
}

}  // namespace

// The S70 size is 32 * 4 + 8 * 16 = 256 blocks. The type must be set before the body runs, because
// sectors() and trailer() depend on it.
MifareClassicCard::MifareClassicCard(Type t) : type(t), blocks(size_t(t == Type::S50 ? 64 : 256))
{
    for (auto& b : blocks) b.fill(0x00);
    for (int s = 0; s < sectors(); ++s) setKeys(s, ContactlessState::kKeyA, ContactlessState::kKeyB);
    std::array<uint8_t, 16>& maker = blocks[0];
    std::copy(serial.begin(), serial.end(), maker.begin());
    // The check byte after the serial number: 9C ^ 3A ^ 51 ^ E7 = 10 for the default serial.
    maker[4] = serial[0] ^ serial[1] ^ serial[2] ^ serial[3];
}

// Fills the whole trailer, 6 + 4 + 6 = 16 bytes, so earlier access bytes are lost. authSector is
// untouched: a sector already open stays open under the new keys.
void MifareClassicCard::setKeys(int sector, const std::array<uint8_t, 6>& a, const std::array<uint8_t, 6>& b)
{
    std::array<uint8_t, 16>& t = trailer(sector);
    std::copy(a.begin(), a.end(), t.begin());
    const uint8_t access[] = {0xFF, 0x07, 0x80, 0x69};  // the transport configuration
    std::copy(std::begin(access), std::end(access), t.begin() + 6);
    std::copy(b.begin(), b.end(), t.begin() + 10);
}

UltraLightCard::UltraLightCard()
{
    // The last byte is a check byte, here 0xC2; page 2 begins with the one for page 1, 0xF3.
    pages[0] = {0x04, 0x6F, 0x21, 0x04 ^ 0x6F ^ 0x21 ^ 0x88};
    pages[1] = {0x1A, 0x3B, 0x52, 0x80};
    pages[2] = {0x1A ^ 0x3B ^ 0x52 ^ 0x80, 0x48, 0x00, 0x00};
}

std::vector<uint8_t> UltraLightCard::serial() const
{
    // Skips the fourth byte of page 0, which is a check byte and not part of the serial number.
    return {pages[0][0], pages[0][1], pages[0][2], pages[1][0], pages[1][1], pages[1][2], pages[1][3]};
}

ContactlessState::ContactlessState()
{
    typeA.present = true;
    typeA.atr = {0x05, 0x72, 0x80, 0x40, 0x02, 0x00};  // ATS: TA TB TC and historical bytes
    typeB.present = true;
    typeB.atr = {0x50, 0x3E, 0x71, 0x0C, 0x9A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x81};  // ATQB
}

void installContactlessSim(ReaderSim& sim)
{
    sim.on(kContactless, [&sim](const Command& c) {
        ContactlessState& st = sim.state<ContactlessState>();
        const size_t echoed = echoedBytes(c.param);
        // Comes before all other checks, so the scripted status is spent on the next command
        // whatever its parameter, and the cards stay unchanged.
        if (st.nextStatus) {
            const uint8_t forced = *st.nextStatus;
            st.nextStatus.reset();
            return answer(c, echoed, forced);
        }
        if (!st.cardInReader) return answer(c, echoed, 'E');
        // The tests run from the highest range down: 0x60 and above go to the CPU cards, 0x40 to
        // 0x5F to the UltraLight, the rest to the Classic card.
        if (c.param >= 0x60) return cpu(st, c);
        if (c.param >= 0x40) return ultraLight(st.ultraLight, c);
        return classic(st.classic, c);
    });
}
