/*
 * Offers six park positions, sends the chosen one to the reader and keeps it in ParkPosition only
 * after a 'Y', so the next opening starts from the last confirmed position.
 */
#include "reader/commands/CardPosition.h"

#include "reader/commands/CommandOutcome.h"
#include "reader/link/ReaderFrame.h"

int16_t ParkPosition = 3;
int16_t ParkChoice = 0;

namespace {

const OptionFormSpec kSpec{"CardPosition",
                           "读卡后的停卡位置设定",
                           {{"当卡读完之后停卡位置设定",
                             {"停在前端不持卡", "停在前端持卡", "射频卡操作位置", "IC卡操作位置", "停在后端持卡",
                              "停在后端不持卡"},
                             1}},
                           nullptr,
                           true};

constexpr uint8_t kParkCommand = 0x2E;
const CommandOutcome kParkPosition{2, "设置停卡位置", {{'Y', "成功"}, {'N', "失败"}}};

}  // namespace

CardPosition::CardPosition(ReaderContext& ctx, QWidget* parent) : OptionForm(kSpec, parent), ctx_(ctx)
{
    choose(ParkPosition);
}

void CardPosition::onCommand1Clicked()
{
    SendParkPosition();
    accept();
}

void CardPosition::SendParkPosition()
{
    const int chosen = chosenIn(0);
    if (chosen == 0) return;
    // Options count from 1 and the bytes from 0x30, so option 3 goes out as 0x32. Any other
    // result, -1 included, leaves ParkPosition as it was.
    if (runCommand(ctx_, ReaderFrame(kParkCommand, uint8_t(0x30 + chosen - 1)), kParkPosition) == 'Y')
        ParkPosition = ParkChoice;
}
