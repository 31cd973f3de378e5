// The command buttons of the MIFARE page: each command is a row of data run by one routine.
#include "reader/contactless/MifarePage.h"

#include "platform/CommPort.h"
#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/contact/ApduCore.h"
#include "reader/contact/CardEngine.h"
#include "reader/contactless/RFVELUEOP.h"
#include "reader/contactless/ValueBlock.h"
#include "reader/link/HexByteCell.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr uint8_t kContactless = 0x35;

// The status boxes of each kind of command; the title is the command's.
StatusBoxes boxes(const char* title, std::vector<StatusBoxes::Row> rows) { return StatusBoxes{title, std::move(rows)}; }

// Each table is a function-local static, so it exists before the command constants below take its
// address, and that address stays valid for the whole run.
const StatusBoxes& findBoxes()
{
    static const StatusBoxes b = boxes("寻射频卡", {{'Y', "寻射频卡成功"}, {'N', "寻射频卡失败"}, {'E', "读卡器中无卡"}, {'W', "卡不在允许操作的位置上"}});
    return b;
}
const StatusBoxes& serialBoxes()
{
    static const StatusBoxes b = boxes("读卡系列号", {{'Y', "读卡系列号成功"}, {'N', "读卡系列号失败"}, {'E', "读卡器中无卡"}, {'W', "卡不在允许操作的位置上"}});
    return b;
}
const StatusBoxes& verifyBoxes()
{
    static const StatusBoxes b = boxes("校验密码", {{'Y', "校验密码成功"}, {'0', "读卡器中无射频卡"}, {'3', "密码错误"},
                                                   {'E', "读卡器中无卡"}, {'W', "卡不在允许操作的位置上"}});
    return b;
}
const StatusBoxes& readBoxes()
{
    static const StatusBoxes b = boxes("读射频卡", {{'Y', "读数据成功"}, {'0', "读卡器中无射频卡"}, {'1', "扇区错误"}, {'2', "系列号错误"},
                                                   {'3', "密码错误"}, {'4', "块数据校验错误"}, {'N', "读数据失败"}, {'E', "读卡器中无卡"},
                                                   {'W', "卡不在允许操作的位置上"}});
    return b;
}
const StatusBoxes& writeBoxes()
{
    static const StatusBoxes b = boxes("写块数据", {{'Y', "写块数据成功"}, {'0', "读卡器中无射频卡"}, {'1', "扇区错误"}, {'2', "系列号错误"},
                                                   {'3', "密码错误"}, {'4', "块数据校验错误"}, {'N', "写块数据失败"}, {'E', "读卡器中无卡"},
                                                   {'W', "卡不在IC卡操作位置上"}});
    return b;
}
const StatusBoxes& changeBoxes()
{
    static const StatusBoxes b = boxes("更改扇区密码", {{'Y', "更改密码成功"}, {'0', "读卡器中无射频卡"}, {'1', "扇区错误"}, {'2', "系列号错误"},
                                                       {'3', "密码错误"}, {'E', "读卡器中无卡"}, {'W', "卡不在允许操作的位置上"}});
    return b;
}

void warn(Ui& ui, const char* text) { ui.msgBox(QString::fromUtf8(text), MsgIcon::Warning, QStringLiteral("警告")); }

}  // namespace

// One MIFARE command as data: its frame, its checks in the order they run, how the reply is
// read and what it fills.
struct MifareCommand {
    uint8_t param;
    const StatusBoxes* boxes;
    // Position of the status letter in the reply: 2, plus one each for a sector and a block sent.
    // That makes 2 for find, 3 for a key command and 4 for a block read.
    int statusAt;
    bool discard = false;   // drops the port's pending input before the checks
    bool sector = false;    // sends RFSectorNo (UltraLight: the page)
    bool block = false;     // sends RFBlockNo
    bool guarded = false;   // a write: the maker's block refused, the trailer asked about
    bool key = false;       // sends p1 to p6
    bool write = false;     // sends the cells firstCell..firstCell+cells-1
    bool read = false;      // fills those cells from the byte after the status
    bool serial = false;    // shows the bytes after the status in RFmessage
    // Range of RFTextLIST that read and write use: cells 0 to 15 for a block, 6 to 9 for an
    // UltraLight page.
    int firstCell = 0, cells = 16;
    const char* cellRefusal = "请先输入要写的数据";
};

namespace {

const MifareCommand kFindS7050{0x30, &findBoxes(), 2};
const MifareCommand kFindUL{0x40, &findBoxes(), 2};
MifareCommand serialCommand(uint8_t param)
{
    MifareCommand c{param, &serialBoxes(), 2};
    c.serial = true;
    return c;
}
MifareCommand keyCommand(uint8_t param, const StatusBoxes& b)
{
    MifareCommand c{param, &b, 3};
    c.discard = c.sector = c.key = true;
    return c;
}
// UltraLight sends no block number, so the status moves from position 4 to 3, and four cells are
// filled in place of sixteen.
MifareCommand readCommand(bool ul)
{
    MifareCommand c{uint8_t(ul ? 0x43 : 0x33), &readBoxes(), ul ? 3 : 4};
    c.sector = c.read = true;
    c.block = !ul;
    if (ul) c.firstCell = 6, c.cells = 4;
    return c;
}
// guarded goes with block: both of its checks need a block number, which UltraLight does not send.
MifareCommand writeCommand(bool ul)
{
    MifareCommand c{uint8_t(ul ? 0x44 : 0x34), &writeBoxes(), ul ? 3 : 4};
    c.discard = c.sector = c.write = true;
    c.block = c.guarded = !ul;
    if (ul) c.firstCell = 6, c.cells = 4, c.cellRefusal = "请先输入要写的块数据";
    return c;
}

}  // namespace

// The flags of the row drive each stage in turn: checks, frame, exchange, display. A failed check
// returns before the display is cleared or a frame is sent, so a new check belongs above the
// clearing step.
void MifarePage::run(const MifareCommand& c)
{
    Ui& ui = ctx_.ui();
    if (PortReady != kTrue) {
        ShowPortNotSet(ui);
        return;
    }
    try {
        // A refused command has dropped the pending input as well.
        if (c.discard) ctx_.port().setInBufferCount(0);
        // 100 marks that nothing has been chosen yet; it lies beyond the last sector, 39.
        if (c.sector && RFSectorNo == 100) return warn(ui, "请先选择扇区");
        if (c.block && RFBlockNo == 100) return warn(ui, "请先选择块");
        // Refused outright, while the trailer below can still be written after a confirmation:
        // block 3 asks in sector 5, block 15 in sector 35.
        if (c.guarded && RFSectorNo == 0 && RFBlockNo == 0) return warn(ui, "该块不可写");
        // The trailer holds the sector's keys and access bits: block 3, or 15 in sectors 32 to 39.
        if (c.guarded && RFBlockNo == trailerBlock(RFSectorNo)
            && ui.msgBox(QStringLiteral("该块是当前扇区密码和控制字存储区域，真要修改吗?"), MsgIcon::Question, QStringLiteral("警告"),
                         MsgButtons::OkCancel) != MsgResult::Ok)
            return;
        if (c.key)
            for (HexByteCell* box : p)
                if (box->text().isEmpty()) return warn(ui, "请先输入密码");
        if (c.write)
            for (int i = c.firstCell; i < c.firstCell + c.cells; ++i)
                if (RFTextLIST[size_t(i)]->text().size() != 2) return warn(ui, c.cellRefusal);
        // Cleared after the checks and before the exchange, so a refusal keeps the old contents
        // while a failed read cannot pass them off as new.
        if (c.read) RFTextClear();
        if (c.serial) RFmessage->clear();

        // The order is fixed: sector, block, key, cells. Writing block 2 of sector 1 sends 01 02
        // and sixteen cell bytes, eighteen in all; a key command sends seven.
        std::vector<uint8_t> data;
        if (c.sector) data.push_back(RFSectorNo);
        if (c.block) data.push_back(RFBlockNo);
        if (c.key)
            for (HexByteCell* box : p) data.push_back(hexTextByte(box->text()));
        if (c.write)
            for (int i = c.firstCell; i < c.firstCell + c.cells; ++i) data.push_back(hexTextByte(RFTextLIST[size_t(i)]->text()));
        // Only verify pairs a key with 0x32, so the radio button can turn just that command into
        // 0x39; a key change stays 0x35.
        const uint8_t param = c.key && c.param == 0x32 && !RfKeyAB1->isChecked() ? 0x39 : c.param;

        ReaderReply reply;
        if (ctx_.exchange(ReaderFrame(kContactless, param, data), reply) != kExchangeOk || reply.count == 0) return;
        const int letter = reply.status(c.statusAt);
        if (letter == 'Y' && c.read) {
            // Data starts right after the status, at position 5 for a block read. The length is
            // tested before a cell is written, so a short reply leaves no half-filled block.
            const std::vector<uint8_t> bytes = reply.data(c.statusAt + 1, c.cells);
            if (int(bytes.size()) != c.cells) throw CardDataError{};  // a short reply is no block
            for (int i = 0; i < c.cells; ++i) RFTextLIST[size_t(c.firstCell + i)]->setText(hexByte(bytes[size_t(i)]));
        }
        if (letter == 'Y' && c.serial) RFmessage->setText(hexText(reply.data(c.statusAt + 1)));
        showStatusBox(ui, *c.boxes, letter);
        if (letter == 'Y' && c.read) RFTextLIST[size_t(c.firstCell)]->setFocus(Qt::OtherFocusReason);
    } catch (const CardDataError&) {
        // Reached from unreadable key or cell text, in which case nothing was sent, as well as
        // from a short reply.
        ShowDataError(ui);
    }
}

// The card kind is asked at each click, so a changed choice takes effect with the next command.
void MifarePage::onCmdRfindClicked() { run(ultraLight() ? kFindUL : kFindS7050); }
void MifarePage::onCmdRsnClicked() { run(serialCommand(ultraLight() ? 0x42 : 0x31)); }
void MifarePage::onCmdRpasswordClicked() { run(keyCommand(0x32, verifyBoxes())); }
void MifarePage::onCmdRchangeClicked() { run(keyCommand(0x35, changeBoxes())); }
void MifarePage::onCmdRreadClicked() { ultraLight() ? CmdRreadUL() : CmdRreadS7050(); }
void MifarePage::onCmdRwriteClicked() { ultraLight() ? CmdRwriteUL() : CmdRwriteS7050(); }
void MifarePage::CmdRreadS7050() { run(readCommand(false)); }
void MifarePage::CmdRreadUL() { run(readCommand(true)); }
void MifarePage::CmdRwriteS7050() { run(writeCommand(false)); }
void MifarePage::CmdRwriteUL() { run(writeCommand(true)); }
// Does not go through run, so the port and selection checks above are not made here.
void MifarePage::onCmdRVelueClicked() { openValueDialog(ctx_, this); }
