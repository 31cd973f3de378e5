#pragma once
#include <cstdint>

// What the simulated ZAN-MYZ remembers of its active-upload switch (ReaderSim::state<>).
struct MagUploadState {
    bool uploadAllowed = true;  // a reader fresh from power-up uploads until told otherwise
    int switches = 0;           // switch commands accepted
    uint8_t mode = '0';         // read mode and track character of the last switch
    uint8_t tracks = '7';
};
