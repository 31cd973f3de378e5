/*
 * Turns a CardCommand description into one exchange with the reader and at most one result box.
 * RunCardCommand has buildFrame collect the parameter bytes and any grid cells, sends the frame,
 * then reads the status letter that decides everything after it. On 'Y' a read fills the grid and
 * ICReadData, and the command's hooks run around the box. Bad input and misfitting replies throw
 * CardDataError, which the single catch turns into ShowDataError, while refusals with their own
 * text show it and return no frame.
 */
#include "reader/contact/CardEngine.h"

#include "platform/ModuleState.h"
#include "platform/Ui.h"
#include "reader/link/ReaderContext.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderFrame.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <optional>

// Blanks are not trimmed, so an empty box, " 8" or "123" throws just as a letter outside A to F
// does.
uint8_t hexTextByte(const QString& text)
{
    if (text.isEmpty() || text.size() > 2) throw CardDataError{};
    unsigned v = 0;
    for (QChar c : text) {
        const ushort u = c.unicode();
        unsigned d;
        if (u >= '0' && u <= '9') d = u - '0';
        else if (u >= 'A' && u <= 'F') d = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f') d = u - 'a' + 10;
        else throw CardDataError{};
        // For "3F" v goes from 3 to 3 * 16 + 15 = 63. Two digits reach 255 at most, so the cast
        // below loses nothing.
        v = v * 16 + d;
    }
    return uint8_t(v);
}

CardParam CardParam::fromBox(QLineEdit* b)
{
    CardParam p;
    p.kind = Kind::Box;
    p.box = b;
    return p;
}

CardParam CardParam::fixed(uint8_t v)
{
    CardParam p;
    p.kind = Kind::Fixed;
    p.value = v;
    return p;
}

CardParam CardParam::choice(QComboBox* l, std::vector<std::pair<QString, uint8_t>> rows, QString refusal)
{
    CardParam p;
    p.kind = Kind::Choice;
    p.list = l;
    p.rows = std::move(rows);
    p.refusal = std::move(refusal);
    return p;
}

CardParam CardParam::option(std::vector<std::pair<QAbstractButton*, uint8_t>> options)
{
    CardParam p;
    p.kind = Kind::Option;
    p.options = std::move(options);
    return p;
}

CardParam CardParam::from(std::function<std::vector<uint8_t>()> f)
{
    CardParam p;
    p.kind = Kind::Value;
    p.source = std::move(f);
    return p;
}

namespace {

void warn(Ui& ui, const QString& text) { ui.msgBox(text, MsgIcon::Warning, QStringLiteral("警告")); }

// The parameter's bytes, or nothing when a list text matches no row (its box already shown).
std::optional<std::vector<uint8_t>> paramBytes(Ui& ui, const CardParam& p)
{
    using Bytes = std::vector<uint8_t>;
    switch (p.kind) {
    case CardParam::Kind::Box: return Bytes{hexTextByte(p.box->text())};
    case CardParam::Kind::Fixed: return Bytes{p.value};
    case CardParam::Kind::Value: return p.source();
    case CardParam::Kind::Choice:
        // The comparison is case-sensitive and the first matching row wins. Text typed into an
        // editable list that equals no row falls through to the refusal.
        for (const auto& [text, code] : p.rows)
            if (p.list->currentText() == text) return Bytes{code};
        warn(ui, p.refusal);
        return std::nullopt;
    case CardParam::Kind::Option:
        // Each group is exclusive with one option chosen from the start, so one is checked.
        for (const auto& [button, code] : p.options)
            if (button->isChecked()) return Bytes{code};
    }
    // An option group with no button checked ends up here, and the command then stops with the
    // data error box.
    throw CardDataError{};
}

// Everything before the exchange, in the order an operator sees its refusals: the grid
// emptied for a read, the length, its limit, the cells, then the parameters in frame order.
std::optional<std::vector<uint8_t>> buildFrame(Ui& ui, ICGrid& grid, const CardCommand& c)
{
    using Grid = CardCommand::Grid;
    // This happens before any entry box is parsed, so a mistyped address still leaves the grid
    // empty although nothing was sent.
    if (c.grid == Grid::ReadInto) grid.clear();
    int n = 0;
    if (c.grid == Grid::WriteFrom) {
        // The length is hexadecimal: "80" means 128 cells and "10" means 16. A negative
        // lengthLimit switches the limit test off.
        n = hexTextByte(c.lengthBox->text());
        if (c.lengthLimit >= 0 && n > c.lengthLimit) {
            warn(ui, c.limitText);
            return std::nullopt;
        }
        if (!grid.cellsFilled(n)) {
            warn(ui, QStringLiteral("请先输入要写的数据"));
            return std::nullopt;
        }
    }
    std::vector<uint8_t> bytes;
    for (const CardParam& p : c.params) {
        const std::optional<std::vector<uint8_t>> b = paramBytes(ui, p);
        if (!b) return std::nullopt;
        bytes.insert(bytes.end(), b->begin(), b->end());
    }
    // n is still 0 for commands that do not write from the grid, so they add no cells.
    for (int i = 0; i < n; ++i) bytes.push_back(grid.cellByte(i));
    return ReaderFrame(c.cls, c.op, bytes);
}

// The result points into c.outcomes and is valid only as long as the command is. The cast keeps a
// letter above 0x7F from comparing as negative where char is signed.
const CardOutcome* outcomeFor(const CardCommand& c, int letter)
{
    for (const CardOutcome& o : c.outcomes)
        if (uint8_t(o.letter) == letter) return &o;
    return nullptr;
}

}  // namespace

void RunCardCommand(ReaderContext& ctx, ICGrid& grid, const CardCommand& c)
{
    Ui& ui = ctx.ui();
    // Tested ahead of buildFrame so that a missing port is reported before any mistake in the
    // entry boxes.
    if (c.portFirst && PortReady != kTrue) {
        ShowPortNotSet(ui);
        return;
    }
    try {
        const std::optional<std::vector<uint8_t>> frame = buildFrame(ui, grid, c);
        if (!frame) return;
        ReaderReply reply;
        // A failed exchange or an empty reply ends here without a box from this function. A read
        // has already emptied the grid by then, but ICReadData keeps its earlier bytes.
        if (ctx.exchange(*frame, reply) != kExchangeOk || reply.count == 0) return;

        const int letter = reply.status(c.statusAt);
        if (letter == 'Y' && c.grid == CardCommand::Grid::ReadInto) {
            // Assigned before the size checks, so ICReadData holds the new bytes even if the throw
            // below follows.
            ICReadData = reply.data(c.dataAt, c.fixedCount);
            const bool fits = grid.fill(ICReadData);
            // A reply too long for the grid, or shorter than the command's fixed count, is
            // not reported as a success.
            if (!fits || (c.fixedCount >= 0 && int(ICReadData.size()) < c.fixedCount)) throw CardDataError{};
        }
        // Runs before the outcome lookup, hence on 'Y' even if the command lists no box for it. A
        // CardDataError thrown here replaces the success box.
        if (letter == 'Y' && c.onSuccess) c.onSuccess(reply);
        const CardOutcome* o = outcomeFor(c, letter);
        // A letter the command does not list ends silently, and afterSuccess is skipped with it.
        if (!o) return;
        const QString text = letter == 'Y' && c.successText ? c.successText(reply) : o->text;
        ui.msgBox(text, MsgIcon::Information, o->title.isEmpty() ? c.title : o->title);
        if (letter == 'Y' && c.afterSuccess) c.afterSuccess(reply);
    } catch (const CardDataError&) {
        ShowDataError(ui);
    }
}

// The grid, parameters and port test keep their defaults, so the frame has no data bytes and the
// status is read at offset 2.
CardCommand cardResetCommand(uint8_t cls)
{
    CardCommand c;
    c.title = QStringLiteral("卡复位");
    c.cls = cls;
    c.op = 0x30;
    c.outcomes = {{'Y', QStringLiteral("复位成功")},
                  {'N', QStringLiteral("复位失败")},
                  {'E', QStringLiteral("读卡器中无卡")},
                  {'W', QStringLiteral("卡不在IC卡操作位置上")}};
    return c;
}
