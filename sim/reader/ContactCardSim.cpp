/*
 * Answers the contact power and SLE4442 commands from one in-memory ContactCardState. The handlers
 * check the parameter or the card's presence and place first; sle4442 then checks what the command
 * needs of frame size, PSC state and address range before it changes the card. A malformed frame
 * gets a negative reply, whereas a refusal by the card is a positive reply with a status letter.
 * The verified flag links the commands: a matching PSC sets it, and a reset, a mismatch or a
 * power-down clears it.
 */
#include "sim/reader/ContactCardSim.h"
#include "sim/reader/CpuSamSim.h"
#include "sim/reader/MemoryCardSim.h"

#include "sim/reader/ReaderProfiles.h"

#include <algorithm>

namespace {

using Command = ReaderSim::Command;
using Body = std::vector<uint8_t>;

constexpr uint8_t kPower = 0x33;
constexpr uint8_t kSle4442 = 0x38;
constexpr uint8_t kCommandDataError = 4;

Body sle4442(ContactCardState& card, const Command& c)
{
    const Body& d = c.data;
    switch (c.param) {
    case 0x30:  // reset: a new session, the PSC must be presented again
        // The error counter is left alone, so a reset does not give back spent attempts.
        card.verified = false;
        return ReaderSim::positive(c, 'Y');
    case 0x34: {  // verify PSC
        if (d.size() != 3) return ReaderSim::negative(c, kCommandDataError);
        // Tested before the comparison, so a blocked card refuses even the right PSC.
        if (card.attemptsLeft == 0) return ReaderSim::positive(c, 'F');
        if (std::equal(d.begin(), d.end(), card.psc.begin())) {
            card.attemptsLeft = 3;
            card.verified = true;
            return ReaderSim::positive(c, 'Y');
        }
        // The third mismatch in a row still answers 'N' and leaves 0; the next attempt gets 'F'.
        --card.attemptsLeft;
        card.verified = false;
        return ReaderSim::positive(c, 'N');
    }
    case 0x37:  // change PSC
        if (d.size() != 3) return ReaderSim::negative(c, kCommandDataError);
        if (!card.verified) return ReaderSim::positive(c, 'N');
        std::copy(d.begin(), d.end(), card.psc.begin());
        return ReaderSim::positive(c, 'Y');
    case 0x33: {  // read PSC: the error counter's bits, then the PSC once it has been presented
        // One bit per attempt left: 3 gives 0x07, 2 gives 0x03, 1 gives 0x01 and 0 gives 0x00.
        Body data{uint8_t((1 << card.attemptsLeft) - 1)};
        for (uint8_t b : card.psc) data.push_back(card.verified ? b : 0x00);
        return ReaderSim::positive(c, 'Y', data);
    }
    case 0x31: {  // read main memory: address and length echoed before the data
        if (d.size() != 2) return ReaderSim::negative(c, kCommandDataError);
        const size_t a = d[0], n = d[1];
        // The sum is a size_t and cannot wrap at 256: address 0xF0 with length 0x10 just fits,
        // length 0x11 is refused.
        if (a + n > card.mainMemory.size()) return ReaderSim::positive(c, 'N');
        Body data{d[0], d[1]};
        data.insert(data.end(), card.mainMemory.begin() + long(a), card.mainMemory.begin() + long(a + n));
        return ReaderSim::positive(c, 'Y', data);
    }
    case 0x35: {  // write main memory
        if (d.size() < 2 || d.size() != size_t(d[1]) + 2) return ReaderSim::negative(c, kCommandDataError);
        const size_t a = d[0], n = d[1];
        if (!card.verified || a + n > card.mainMemory.size()) return ReaderSim::positive(c, 'N');
        // The whole range is checked before the copy, so a refused write changes nothing. Only the
        // first 32 bytes have a protection byte: a write of 4 bytes at address 30 tests 30 and 31
        // alone.
        for (size_t i = a; i < a + n && i < card.protection.size(); ++i)
            if (card.protection[i] == 0x00) return ReaderSim::positive(c, 'N');
        std::copy(d.begin() + 2, d.end(), card.mainMemory.begin() + long(a));
        return ReaderSim::positive(c, 'Y');
    }
    case 0x32:  // read protection memory
        return ReaderSim::positive(c, 'Y', Body(card.protection.begin(), card.protection.end()));
    case 0x36: {  // write protection memory
        if (d.size() < 2 || d.size() != size_t(d[1]) + 2) return ReaderSim::negative(c, kCommandDataError);
        const size_t a = d[0], n = d[1];
        if (!card.verified || a + n > card.protection.size()) return ReaderSim::positive(c, 'N');
        std::copy(d.begin() + 2, d.end(), card.protection.begin() + long(a));
        return ReaderSim::positive(c, 'Y');
    }
    default: return ReaderSim::negative(c, 0);
    }
}

}  // namespace

void installContactCardSim(ReaderSim& sim)
{
    sim.on(kPower, [&sim](const Command& c) {
        auto& card = sim.state<ContactCardState>();
        if (c.param != 0x30 && c.param != 0x31) return ReaderSim::negative(c, 0);
        if (!card.present) return ReaderSim::positive(c, 'E');
        if (c.param == 0x31) {
            card.verified = false;  // a card without power forgets its PSC
            sim.state<CpuSamState>().cpu.powered = false;  // and so does the CPU card in the contacts
        }
        return ReaderSim::positive(c, 'Y');
    });
    sim.on(kSle4442, [&sim](const Command& c) {
        auto& card = sim.state<ContactCardState>();
        if (!card.present) return ReaderSim::positive(c, 'E');
        if (!card.atContacts) return ReaderSim::positive(c, 'W');
        return sle4442(card, c);
    });
    installMemoryCardSims(sim);
}
