#include "reader/commands/CardMove.h"

#include "reader/link/ReaderFrame.h"

int16_t MoveTarget = 0;

std::vector<uint8_t> moveFrame(uint8_t target) { return ReaderFrame(kMoveCommand, target); }

// 0x2E re-enters the card on a ZAN-RIJ and is the contactless position on a ZAN-TOQ.
uint8_t targetByteRIJ(int moveTarget)
{
    static const uint8_t bytes[] = {0x30, 0x31, 0x2E};
    return moveTarget >= 1 && moveTarget <= 3 ? bytes[moveTarget - 1] : 0;
}

uint8_t targetByteTOQ(int moveTarget)
{
    static const uint8_t bytes[] = {0x30, 0x31, 0x2E, 0x2F, 0x32, 0x33, 0x35};
    return moveTarget >= 1 && moveTarget <= 7 ? bytes[moveTarget - 1] : 0;
}

const CommandOutcome kEjectNOJ{2, "弹卡", {{'Y', "弹卡成功"}, {'N', "弹卡失败"}, {'E', "读卡器中无卡或卡没有插到位"}}};
const CommandOutcome kEjectPUX{2, "弹卡", {{'Y', "弹卡成功"}, {'N', "弹卡失败"}, {'E', "读卡器中无卡"}}};
const CommandOutcome kMoveCardRIJ{
    2, "卡走位", {{'Y', "卡走位成功"}, {'N', "弹卡失败"}, {'E', "读卡器中无卡或卡不在允许操作的位置上"}}};
const CommandOutcome kSendCardMove{
    2, "卡走位", {{'Y', "卡走位成功"}, {'N', "卡走位失败"}, {'E', "读卡器中无卡"}, {'W', "卡不在允许操作的位置上"}}};
// A step of the continuous test shows nothing for 'Y': the test goes on.
const CommandOutcome kCardMoveTestStep{
    2, "卡走位", {{'N', "卡走位失败"}, {'E', "读卡器中无卡"}, {'W', "卡不在允许操作的位置上"}}};
