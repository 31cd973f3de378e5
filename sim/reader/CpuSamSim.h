#pragma once
#include "sim/core/ReaderSim.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A microprocessor chip as the reader sees it: a CPU card at the IC position or a SAM in a slot.
struct SimChip {
    bool present = false;
    bool t1 = false;             // reports T=1 on reset (status 'Z') and takes only T=1 exchanges
    std::vector<uint8_t> atr;
    bool mute = false;           // gives no answer to reset
    bool needsFiveVolts = false; // a SAM that cannot start at 3 V
    bool powered = false;        // reset since its last power down
    uint32_t challenge = 0x2468ACE1u;
};

// The CPU card and the fourteen SAM slots of the simulated reader.
struct CpuSamState {
    CpuSamState();
    SimChip cpu;                     // a T=0 card, 3B 02 14 50
    bool cpuAtIcPosition = true;
    std::array<SimChip, 14> sams;    // slot 1: a T=1 SAM, slot 2: a 5 V T=0 SAM, the rest empty
    // The reader answers this status letter once, to the next CPU or SAM command.
    std::optional<uint8_t> nextStatus;
};

// A card's answer to one command APDU: response data and SW1 SW2.
std::vector<uint8_t> chipRespond(SimChip& chip, const std::vector<uint8_t>& apdu);

// Contact power (0x33) answered for the CPU card; the contact-card family may answer it instead.
void installCpuCardPowerSim(ReaderSim& sim);
