/*
 * Maps reader status characters to entry modes and holds the values the entry dialogs share.
 */
#include "reader/commands/EntryControl.h"

int16_t EntryChoice = 0;
int16_t RearEntryChoice = 0;
int16_t FrontEntryState = 0;
int16_t RearEntryState = 0;

int frontEntryOfStatus(int status)
{
    switch (status) {
    case 'N': return 1;
    case 'I': return 2;
    case 'J': return 3;
    case 'K': return 4;
    default: return 0;
    }
}

// The letters mean something else than at the front: 'N' is 1 there but 2 here.
int rearEntryOfStatus(int status) { return status == 'J' ? 1 : status == 'N' ? 2 : 0; }

const CommandOutcome kEntryControlAt2{2, "设置进卡方式", {{'Y', "设置进卡方式成功"}, {'N', "设置进卡方式失败"}}};
const CommandOutcome kEntryControlAt3{3, "设置进卡方式", {{'Y', "设置进卡方式成功"}, {'N', "设置进卡方式失败"}}};
