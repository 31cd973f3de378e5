#pragma once
#include "sim/reader/CpuSamSim.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A MIFARE Classic card: S50 (16 sectors of 4 blocks) or S70 (32 of 4, then 8 of 16). The last
// block of each sector is its trailer: key A, four access bytes, key B.
struct MifareClassicCard {
    enum class Type { S50, S70 };
    explicit MifareClassicCard(Type type = Type::S70);

    Type type;
    bool present = true;                     // in the reader's field
    std::array<uint8_t, 4> serial{0x9C, 0x3A, 0x51, 0xE7};
    std::vector<std::array<uint8_t, 16>> blocks;
    int authSector = -1;                     // the sector whose key was last verified

    int sectors() const { return type == Type::S50 ? 16 : 40; }
    static int blocksIn(int sector) { return sector < 32 ? 4 : 16; }
    static int firstBlock(int sector) { return sector < 32 ? 4 * sector : 128 + 16 * (sector - 32); }
    std::array<uint8_t, 16>& block(int sector, int b) { return blocks[size_t(firstBlock(sector) + b)]; }
    std::array<uint8_t, 16>& trailer(int sector) { return block(sector, blocksIn(sector) - 1); }
    void setKeys(int sector, const std::array<uint8_t, 6>& a, const std::array<uint8_t, 6>& b);
};

// A MIFARE UltraLight card: sixteen four-byte pages, the serial number in pages 0 and 1.
struct UltraLightCard {
    UltraLightCard();
    bool present = true;
    std::array<std::array<uint8_t, 4>, 16> pages{};
    std::vector<uint8_t> serial() const;  // the seven serial bytes
};

// The contactless side of the simulated reader. Each command family finds its own card in
// the field: the MIFARE Classic card, the UltraLight card, and a Type A and a Type B CPU card.
struct ContactlessState {
    ContactlessState();
    bool cardInReader = true;                // false: every contactless command answers 'E'
    MifareClassicCard classic;
    UltraLightCard ultraLight;
    SimChip typeA, typeB;                    // `atr` holds the answer to polling
    std::array<uint8_t, 4> typeASerial{0x5D, 0x18, 0xA2, 0x0B};
    SimChip* active = nullptr;               // the CPU card polled last, until DESELECT
    // The reader answers this status letter once, to the next contactless command.
    std::optional<uint8_t> nextStatus;

    // The keys every sector of a new Classic card opens with (the console's first two presets).
    static constexpr std::array<uint8_t, 6> kKeyA{0x7B, 0x3E, 0x95, 0xC1, 0xD0, 0x2A};
    static constexpr std::array<uint8_t, 6> kKeyB{0x5E, 0x8D, 0x2B, 0x7C, 0x9F, 0x14};
};
