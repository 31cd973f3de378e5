#pragma once
#include <QByteArray>
#include <optional>

// What the common commands report; a test sets it through sim.state<CommonCardState>().
// installCommonCommandsSim fills it with the model's defaults. The reader status, the sensors
// and the card type come from the card in the reader (CardPathSim) unless a test scripts
// their characters here.
struct CommonCardState {
    QByteArray model;                      // "TOQ", "RIJ", ...
    QByteArray resetParams;                // reset parameters the model accepts
    QByteArray version;                    // reset reply text after cmd and param
    std::optional<QByteArray> cardType;    // the two characters of the card-type reply
    char baudStatus = 'Y';                 // answer to a baud change
    int baud = 9600;                       // the reader's own speed after the last change
    std::optional<QByteArray> status;      // reader status characters from offset 2 on
    std::optional<QByteArray> sensors;     // sensor bytes from offset 2 on
    char serialStatus = 'Y';
    QByteArray serial = "ZAN2024000123";
    std::optional<int> serialLength;       // length byte sent in place of the true one
};
