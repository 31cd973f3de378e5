#pragma once
#include "sim/core/ReaderSim.h"

// What a continuous magnetic test meets on a simulated reader: a card that comes and goes on
// request (or, with a feed, a new card a few polls after the last one left), the status read
// telling where it is, and, on the ZAN-MYZ, uploads of the card's tracks.
struct MagFeedState {
    int feedAfterPolls = -1;  // polls that find no card before the next comes in (-1: on request only)
    uint8_t feedTo = 'J';     // where a fed card stops: 'J' inside, 'K' at the IC position
    int emptyPolls = 0;
    int polls = 0;            // status reads answered
};

// Counts the status reads (31 30) and feeds a card when they have found none long enough; the
// status itself, and every other 0x31 query, answers as before, from the card path.
void installMagTestSim(ReaderSim& sim);
// A card goes in and stops at place ('J', 'K'; any place on a ZAN-PUX reads as 'Y'), or is
// taken away.
void insertCard(ReaderSim& sim, uint8_t place = 'J');
void pullCard(ReaderSim& sim);

// A ZAN-MYZ that uploads: announces the card's tracks (as its track read would give them in the
// mode and tracks of the last switch) with ENQ and sends them on the host's ACK. False, and
// nothing sent, while uploading is switched off.
bool startUpload(ReaderSim& sim, SimLine& line, std::optional<ReaderSim::Fault> fault = std::nullopt);
