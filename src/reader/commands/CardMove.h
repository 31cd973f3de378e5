#pragma once
#include "reader/commands/CommandOutcome.h"

#include <cstdint>
#include <vector>

// The target chosen in a card-move dialog (1 to 3 for ZAN-RIJ, 1 to 7 for ZAN-TOQ); 0 nothing.
extern int16_t MoveTarget;

constexpr uint8_t kMoveCommand = 0x32;
constexpr uint8_t kEjectTarget = 0x30;

// 02 00 02 32 target 03 BCC.
std::vector<uint8_t> moveFrame(uint8_t target);
// The target byte of MoveTarget in each dialog; 0 when nothing was chosen.
uint8_t targetByteRIJ(int moveTarget);
uint8_t targetByteTOQ(int moveTarget);

extern const CommandOutcome kEjectNOJ;
extern const CommandOutcome kEjectPUX;
extern const CommandOutcome kMoveCardRIJ;
extern const CommandOutcome kSendCardMove;
extern const CommandOutcome kCardMoveTestStep;
