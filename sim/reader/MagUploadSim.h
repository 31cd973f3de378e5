#pragma once

// What the simulated ZAN-MYZ remembers of its active-upload switch (ReaderSim::state<>).
struct MagUploadState {
    bool uploadAllowed = true;  // a reader fresh from power-up uploads until told otherwise
    int switches = 0;           // switch commands accepted
};
