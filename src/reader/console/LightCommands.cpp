#include "reader/console/ReaderMain.h"

#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/commands/CommandOutcome.h"
#include "reader/commands/LEDCMD1FORM.h"
#include "reader/commands/LEDCMD2FORM.h"
#include "reader/commands/LEDCMD3FORM.h"
#include "reader/commands/LEDCMD4FORM.h"
#include "reader/link/ReaderBoxes.h"

#include <optional>

namespace {

using Frame = std::optional<std::vector<uint8_t>>;

// One light command: its dialog, the frame its choice variable gives (none for a reset value or
// one outside the table) and how the reply is judged.
struct LightCommand {
    void (*runDialog)(ReaderMain&);
    Frame (*frame)();
    const CommandOutcome& outcome;
};

template <class Dialog>
void runDialog(ReaderMain& main)
{
    Dialog dialog(main.ui(), &main);
    main.ui().runModal(dialog);
}

bool isTime(int16_t t) { return t >= 0 && t <= 255; }

Frame gateOnOff()
{
    if (GateLedChoice != 1 && GateLedChoice != 2) return std::nullopt;
    return ReaderFrame(0x46, GateLedChoice == 1 ? 0x30 : 0x31);
}

Frame gateFlash()
{
    if (!isTime(LedFlashTimes[0]) || !isTime(LedFlashTimes[1])) return std::nullopt;
    return ReaderFrame(0x49, uint8_t(LedFlashTimes[0]), {uint8_t(LedFlashTimes[1])});
}

// On the second board 0x30 switches the light off, the opposite of the gate light.
Frame boardOnOff()
{
    const int colour = BoardLedChoice[0], state = BoardLedChoice[1];
    if (colour < 1 || colour > 3 || state < 1 || state > 2) return std::nullopt;
    return ReaderFrame(0x80, uint8_t(0x2F + colour), {uint8_t(state == 1 ? 0x30 : 0x31)});
}

// The dialog hands the colour back as its byte, 0x30 to 0x32.
Frame boardFlash()
{
    const int colour = BoardLedFlash[0];
    if (colour < 0x30 || colour > 0x32 || !isTime(BoardLedFlash[1]) || !isTime(BoardLedFlash[2])) return std::nullopt;
    return ReaderFrame(0x81, uint8_t(colour), {uint8_t(BoardLedFlash[1]), uint8_t(BoardLedFlash[2])});
}

const CommandOutcome kOnOff{
    2, "闸门指示灯控制操作", {{'Y', "闸门指示灯控制操作成功"}, {'N', "闸门指示灯控制操作失败"}}};
const CommandOutcome kFlash{3, "闪烁指示灯操作", {{'Y', "闪烁指示灯操作成功"}, {'N', "闪烁指示灯操作失败"}}};

void runLightCommand(ReaderMain& main, const LightCommand& command)
{
    if (PortReady != kTrue) {
        ShowPortNotSet(main.ui());
        return;
    }
    command.runDialog(main);
    if (const Frame frame = command.frame()) runCommand(main, *frame, command.outcome);
}

}  // namespace

void ReaderMain::onIRLEDCMD1Clicked() { runLightCommand(*this, {&runDialog<LEDCMD1FORM>, &gateOnOff, kOnOff}); }
void ReaderMain::onIRLEDCMD2Clicked() { runLightCommand(*this, {&runDialog<LEDCMD2FORM>, &gateFlash, kFlash}); }
void ReaderMain::onIRLEDCMD3Clicked() { runLightCommand(*this, {&runDialog<LEDCMD3FORM>, &boardOnOff, kOnOff}); }
void ReaderMain::onIRLEDCMD4Clicked() { runLightCommand(*this, {&runDialog<LEDCMD4FORM>, &boardFlash, kFlash}); }
