#pragma once
#include <cstdint>

// Shared module flag of both consoles (0 false, -1 true): a serial port has been set up and
// the device answered. False when the program starts.
extern int16_t PortReady;

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
