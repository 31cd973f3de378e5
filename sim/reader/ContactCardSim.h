#pragma once
#include <array>
#include <cstdint>

// The contact card the simulated reader holds (the other memory-card families keep their
// state in MemoryCardSim.h): an SLE4442 card with its main memory, its
// protection memory (one byte per protectable byte, 00 protects), its PSC and error counter.
struct ContactCardState {
    bool present = true;
    bool atContacts = true;  // away from the IC contacts, every memory-card command answers 'W'
    std::array<uint8_t, 256> mainMemory = initialMemory();
    std::array<uint8_t, 32> protection = filled(0x01);
    std::array<uint8_t, 3> psc{0xFF, 0xFF, 0xFF};
    int attemptsLeft = 3;  // the error counter; 0 blocks the card
    bool verified = false;

    static std::array<uint8_t, 32> filled(uint8_t v)
    {
        std::array<uint8_t, 32> a{};
        a.fill(v);
        return a;
    }
    // An unwritten card: its answer-to-reset header, then erased bytes.
    static std::array<uint8_t, 256> initialMemory()
    {
        std::array<uint8_t, 256> m{};
        m.fill(0xFF);
        m[0] = 0xA2;
        m[1] = 0x13;
        m[2] = 0x10;
        m[3] = 0x91;
        return m;
    }
};
