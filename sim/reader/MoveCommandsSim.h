#pragma once
#include "sim/core/ReaderSim.h"

#include <QString>
#include <array>
#include <deque>
#include <map>
#include <vector>

// The card path of a simulated reader: the one card in it and where it is, how cards may
// enter, where a card parks after reading, and the indicator lights. Kept in
// ReaderSim::state<CardPathSim>(). The reader status, the sensors, the card-type query, the
// moves and the ejections all answer from this one card.
struct CardPathSim {
    QString model;  // "VEQ", "MYZ", "NOJ", "PUX", "RIJ", "TOQ"
    // Where the card is, as the status read reports it: 'N' no card, 'H' front not held,
    // 'I' front held, 'J' inside (the contactless position too), 'K' IC position,
    // 'L' rear held, 'M' rear not held. Readers without a card path know only 'J' and 'N'.
    uint8_t position = 'J';
    // What the card-type query names the card once the reader can see it: "30" SLE4442,
    // "00" MIFARE S50, "10" CPU card (T=0), ... as the reader's card-type table goes.
    QByteArray kind = "30";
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
// The card path as a reader of this model starts: an SLE4442 card where the contact pages can
// use it at once (the IC position of a ZAN-TOQ, inside the others), entry by switch, rear entry
// allowed, parking at the contactless position, every light off.
CardPathSim& resetCardPath(ReaderSim& sim, const QString& model);
