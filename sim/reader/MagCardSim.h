#pragma once
#include <QByteArray>
#include <array>
#include <cstdint>

// One track of the simulated magnetic card, as the reader reports it after a swipe.
struct MagTrack {
    uint8_t status = 'Y';  // 'Y' read, 'N' read error (with code), anything else sent as is
    uint8_t code = 0;      // the error code after 'N' (0xE1 to 0xE5 are the reader's own)
    QByteArray ascii;      // the track's characters, sent in ASCII mode
    QByteArray bits;       // the track's bits as hexadecimal characters, sent in binary mode
};

// What the simulated reader holds of the card last swiped (ReaderSim::state<>).
struct MagCardState {
    MagCardState();
    // A fresh swipe of a card with these three tracks (bits as the hexadecimal text of ascii).
    void swipe(const QByteArray& t1, const QByteArray& t2, const QByteArray& t3);

    std::array<MagTrack, 3> tracks;
    bool buffered = true;     // a swipe's data waits in the reader; the buffer clear drops it
    bool clearFails = false;  // the buffer clear answers 'N'
    int clears = 0;           // buffer clears accepted
};
