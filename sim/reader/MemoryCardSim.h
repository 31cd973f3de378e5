#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

class ReaderSim;

// A password (or code, or key) with its error counter: each wrong presentation counts down,
// and at 0 the password is blocked for good.
struct SimPassword {
    std::vector<uint8_t> value;
    int attemptsLeft = 8;
    int attempts = 8;  // what a right presentation sets the counter back to
    bool verified = false;
};

// The memory-card families the simulated reader knows besides SLE4442, each as card state.
// Whether a card is in the reader at all, and at the contacts, is ContactCardState's.

// SLE4428: 1 KiB of memory, a protection bit per byte, a two-byte PSC with eight tries.
struct Sle4428State {
    std::vector<uint8_t> memory = std::vector<uint8_t>(1024, 0xFF);
    std::vector<bool> protectedByte = std::vector<bool>(1024, false);
    SimPassword psc{{0xFF, 0xFF}};
};

// 24Cxx: a serial EEPROM of one of the seven types (0x30 24C01 to 0x36 24C64).
struct Eeprom24State {
    uint8_t cardType = 0x31;  // the card in the reader: a 24C02
    uint8_t readerType = 0;   // what the host last set (0: not set)
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x2000, 0xFF);
    static int sizeOf(uint8_t type) { return type >= 0x30 && type <= 0x36 ? 128 << (type - 0x30) : 0; }
};

// AT88SC1604: a main zone (code 0x34) and four numbered zones (0x30 to 0x33); nine passwords:
// 0x30 the main one, then per zone its password (0x31, 0x33, ...) and erase password (0x32, ...).
struct Atc1604State {
    std::map<uint8_t, std::vector<uint8_t>> zones;
    std::array<SimPassword, 9> passwords;
    uint8_t mode = 0;  // last personalisation mode
    Atc1604State();
};

// AT88SC1608: eight zones (0x30 to 0x37) of 256 bytes and the setting zone (0x38); a read and a
// write password of three bytes per zone; three fuses; an authentication zone of eight bytes.
struct Atc1608State {
    std::map<uint8_t, std::vector<uint8_t>> zones;
    std::array<SimPassword, 16> passwords;  // 0x30 + k read, 0x38 + k write password of zone k
    std::array<bool, 3> fuseBlown{};       // manufacturer, card maker, issuer
    std::vector<uint8_t> authentication = std::vector<uint8_t>(8, 0x00);
    bool shortFuseReply = false;           // answer the fuse read without its fuse bytes
    Atc1608State();
};

// AT88SC102: 256 bytes of memory with application zone 1 at 0x16-0x55 and zone 2 at 0x5C-0x9B,
// the two-byte security code, the erase keys of the zones (six and four bytes).
struct Atc102State {
    std::vector<uint8_t> memory = std::vector<uint8_t>(256, 0xFF);
    SimPassword securityCode{{0xF0, 0xF0}, 4, 4};
    SimPassword zone1Key{std::vector<uint8_t>(6, 0xFF)};
    SimPassword zone2Key{std::vector<uint8_t>(4, 0xFF)};
    uint8_t ec2 = 0x31;
    uint8_t mode = 0;
    bool ecInvalid = false;
};

// AT45D041: 2048 pages of 264 bytes; pages never written read as erased.
struct At45State {
    static constexpr int kPageSize = 264;
    static constexpr int kPages = 2048;
    std::map<int, std::vector<uint8_t>> pages;
    int shortRead = -1;  // answer a read with only this many page bytes (-1: the whole page)
    std::vector<uint8_t> page(int n) const;
};

// Registers the families' command classes on the reader.
void installMemoryCardSims(ReaderSim& sim);
