#pragma once
#include "reader/commands/CommandOutcome.h"

#include <cstdint>

// Choices of the entry-control dialogs (0 = cancelled): the front mode (1 to 3 for ZAN-RIJ,
// 1 to 4 for ZAN-TOQ, 1 prohibit / 2 allow for ZAN-PUX) and the rear entry (1 allow, 2 prohibit).
extern int16_t EntryChoice;
extern int16_t RearEntryChoice;
// The entry modes last reported by the status read: front 1 to 4, rear 1 allowed, 2 prohibited.
extern int16_t FrontEntryState;
extern int16_t RearEntryState;

constexpr uint8_t kEntryCommand = 0x2F;

// Front mode of a status character at reply offset 3 ('N' 1, 'I' 2, 'J' 3, 'K' 4), 0 otherwise.
int frontEntryOfStatus(int status);
// Rear entry of a status character at reply offset 4 ('J' 1, 'N' 2), 0 otherwise.
int rearEntryOfStatus(int status);
// The byte sent for a front mode (0x30 + mode) and for a rear choice (0x30 allow, 0x31 prohibit).
inline uint8_t frontEntryByte(int mode) { return uint8_t(0x30 + mode); }
inline uint8_t rearEntryByte(int choice) { return choice == 1 ? 0x30 : 0x31; }

// The entry-control boxes, with the status character at offset 2 (ZAN-RIJ, ZAN-PUX) or 3 (ZAN-TOQ).
extern const CommandOutcome kEntryControlAt2;
extern const CommandOutcome kEntryControlAt3;
