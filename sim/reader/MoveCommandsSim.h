#pragma once
#include "sim/core/ReaderSim.h"

#include <QString>
#include <array>
#include <deque>
#include <map>
#include <vector>

// The card path of a simulated reader: where the card is, how cards may enter, where a card
// parks after reading, and the indicator lights. Kept in ReaderSim::state<CardPathSim>().
struct CardPathSim {
    QString model;  // "VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ"
    // Where the card is, as the status read reports it: 'N' no card, 'H' front not held,
    // 'I' front held, 'J' inside (the contactless position too), 'K' IC position,
    // 'L' rear held, 'M' rear not held.
    uint8_t position = 'J';
    int frontEntry = 3;           // 1 prohibited, 2 magnetic card, 3 switch, 4 magnetic signal
    int rearEntry = 1;            // 1 allowed, 2 prohibited
    bool puxEntryAllowed = true;  // ZAN-PUX: entry allowed or prohibited
    int park = 3;                 // 1 to 6

    bool gateLightOn = false;
    int gateFlashOn = -1, gateFlashOff = -1;
    struct BoardLight {
        bool on = false;
        int flashOn = -1, flashOff = -1;
    };
    std::array<BoardLight, 3> board{};  // red, blue, orange

    std::vector<uint8_t> moves;  // the target bytes of every card move, in order
    // The next replies to a command (by command byte) carry these status characters instead;
    // anything but 'Y' leaves the card path as it was (a jammed mechanism, a refused setting).
    std::map<uint8_t, std::deque<uint8_t>> nextStatus;
};

CardPathSim& cardPath(ReaderSim& sim);
// The status read's characters at reply offsets 2, 3 and 4 for this card path.
std::array<uint8_t, 3> cardPathStatus(const CardPathSim& path);
// Answers the status read (31 30) from the card path and other 0x31 queries with 'Y'.
void answerStatusFromCardPath(ReaderSim& sim);
