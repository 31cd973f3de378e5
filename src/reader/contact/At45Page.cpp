/*
 * Reads, browses and writes one flash page that does not fit the grid at once. A read fills both
 * page buffers and draws the first part; a screen change takes the grid's edits into the buffers
 * and draws another part; a write merges the current screen and sends the whole write buffer. The
 * grid is shared with other card families, so the draw count saved by draw tells whether its
 * content still belongs to this page. A write is refused until a whole page has been read and
 * while the grid is not this page's.
 */
#include "reader/contact/At45Page.h"

#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/contact/CardPageParts.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/HexByteCell.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {

constexpr uint8_t kAt45 = 0x3C;
constexpr int kPageDataAt = 5;  // reply offset of the first page byte
// Page bytes each screen shows from its base on; screen 0 (right after a read) is screen 1.
constexpr std::array<int, 4> kScreenBase{0, 0, 128, 256};

// Screens 0 to 2 fill the grid; on screen 3 only 264 - 256 = 8 bytes are left, so the page size
// sets the limit.
int screenLength(int screen) { return std::min(kGridCells, kAt45PageSize - kScreenBase[size_t(screen)]); }

}  // namespace

At45Page::At45Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent) : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("At45Page"));
    AT45D041add1 = cardHexBox(this, QStringLiteral("AT45D041add1"), QStringLiteral("00"));
    AT45D041add2 = cardHexBox(this, QStringLiteral("AT45D041add2"), QStringLiteral("00"));
    AT45D041Reset = cardButton(this, this, "AT45D041Reset", "卡复位", &At45Page::onAT45D041ResetClicked);
    AT45D041Read = cardButton(this, this, "AT45D041Read", "读数据", &At45Page::onAT45D041ReadClicked);
    AT45D041Write = cardButton(this, this, "AT45D041Write", "写数据", &At45Page::onAT45D041WriteClicked);
    AT45D041Frame = named(new QGroupBox(QStringLiteral("数据翻屏"), this), QStringLiteral("AT45D041Frame"));
    AT45D041Sub1 = cardButton(this, AT45D041Frame, "AT45D041Sub1", "第一屏", &At45Page::onAT45D041Sub1Clicked);
    AT45D041Sub2 = cardButton(this, AT45D041Frame, "AT45D041Sub2", "第二屏", &At45Page::onAT45D041Sub2Clicked);
    AT45D041Sub3 = cardButton(this, AT45D041Frame, "AT45D041Sub3", "第三屏", &At45Page::onAT45D041Sub3Clicked);
    auto* screens = new QHBoxLayout(AT45D041Frame);
    screens->addWidget(AT45D041Sub1);
    screens->addWidget(AT45D041Sub2);
    screens->addWidget(AT45D041Sub3);

    auto* g = new QGridLayout(this);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(21)"), QStringLiteral("页地址(0x0000-0x07FF)")), 0, 0);
    g->addWidget(AT45D041add1, 0, 1);
    g->addWidget(AT45D041add2, 0, 2);
    g->addWidget(AT45D041Reset, 0, 4);
    g->addWidget(AT45D041Read, 1, 4);
    g->addWidget(AT45D041Write, 2, 4);
    g->addWidget(AT45D041Frame, 1, 0, 2, 3);
    g->setColumnMinimumWidth(3, 24);
    g->setColumnStretch(5, 1);
    g->setRowStretch(3, 1);

    const auto box = &CardParam::fromBox;
    reset_ = cardResetCommand(kAt45);
    read_ = cardCommand(kAt45, 0x31, "读数据", {box(AT45D041add1), box(AT45D041add2)}, cardOutcomes("读数据成功", "读数据失败"));
    // Only a whole page counts as read: a short page would leave bytes of another page in the
    // buffer the write sends.
    read_.onSuccess = [this](const ReaderReply& reply) {
        const std::vector<uint8_t> page = reply.data(kPageDataAt);
        // Tested before a buffer is touched. On the throw AT45D041PageRead keeps the false set by
        // the read click, so browsing and writing stay blocked.
        if (page.size() != size_t(kAt45PageSize)) throw CardDataError{};
        ICReadData = page;
        std::copy(page.begin(), page.end(), AT45D041PageShow.begin());
        std::copy(page.begin(), page.end(), AT45D041PageWrite.begin());
        // draw takes its bytes from AT45D041PageShow, so the copies above have to come first.
        draw(0);
        AT45D041Screen = 0;
        AT45D041PageRead = true;
        AT45D041Frame->setEnabled(true);
    };
    // A function instead of a finished vector: the write has to send the buffer with the edits
    // merged by then, while a vector made here would hold 264 zeros.
    const CardParam page = CardParam::from([this] { return std::vector<uint8_t>(AT45D041PageWrite.begin(), AT45D041PageWrite.end()); });
    write_ = cardCommand(kAt45, 0x32, "写数据", {box(AT45D041add1), box(AT45D041add2), page}, cardOutcomes("写数据成功", "写数据失败"));
}

int At45Page::base() const { return kScreenBase[size_t(AT45D041Screen)]; }

// Typing in a cell does not change the draw count, so the operator's edits still count as this
// page's.
bool At45Page::gridIsOurs() const { return grid_.drawCount() == drawn_; }

std::optional<std::vector<uint8_t>> At45Page::takeInGrid(bool forWrite) const
{
    // Cells from n on lie past the page: on screen 3 these are the cells from 8 up.
    const int n = screenLength(AT45D041Screen);
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kGridCells; ++i) {
        const QString text = grid_.ICText[size_t(i)]->text();
        if (i >= n) {
            // Past the page's end: a screen change ignores what was typed there, a write refuses it.
            if (forWrite && !text.isEmpty()) return std::nullopt;
            continue;
        }
        // A single digit or an empty cell is refused, not padded, so the result holds either one
        // byte for each cell of the screen or nothing at all.
        if (text.size() != 2) return std::nullopt;
        try {
            bytes.push_back(hexTextByte(text));
        } catch (const CardDataError&) {
            // Turns the exception into the same empty result as a wrong length, so callers need
            // one test; they merge only after it, and a bad cell leaves both buffers unchanged.
            return std::nullopt;
        }
    }
    return bytes;
}

void At45Page::draw(int screen)
{
    const int b = kScreenBase[size_t(screen)];
    grid_.clear();
    // For screen 3 this takes bytes 256 to 263 and leaves the other cells cleared.
    grid_.fill(std::vector<uint8_t>(AT45D041PageShow.begin() + b, AT45D041PageShow.begin() + b + screenLength(screen)));
    // Saved last, so that the count includes the drawing done just above; saved earlier,
    // gridIsOurs could take this page's own drawing for another's.
    drawn_ = grid_.drawCount();
}

void At45Page::onAT45D041ResetClicked() { RunCardCommand(ctx_, grid_, reset_); }

void At45Page::onAT45D041ReadClicked()
{
    grid_.clear();
    AT45D041Frame->setEnabled(false);
    AT45D041Screen = 0;
    // Withdrawn before the command runs, so a failed read leaves the page unread; only the success
    // handler of read_ sets it again.
    AT45D041PageRead = false;
    RunCardCommand(ctx_, grid_, read_);
}

void At45Page::showScreen(int k)
{
    // The constructor leaves the screen buttons enabled, so this test is what stops a click before
    // the first read.
    if (!AT45D041PageRead) return;
    // A grid another family has filled since is not this page's: it is drawn anew instead.
    if (gridIsOurs()) {
        const std::optional<std::vector<uint8_t>> bytes = takeInGrid(false);
        if (!bytes) {
            ShowDataError(ctx_.ui());
            return;
        }
        // base() still refers to the screen being left, since AT45D041Screen changes only at the
        // end. Going from screen 2 to 3, the cells go to bytes 128 to 255 before 256 to 263 are
        // drawn.
        std::copy(bytes->begin(), bytes->end(), AT45D041PageShow.begin() + base());
        std::copy(bytes->begin(), bytes->end(), AT45D041PageWrite.begin() + base());
    }
    draw(k);
    AT45D041Screen = k;
}

void At45Page::onAT45D041WriteClicked()
{
    // The whole page is sent, not just the visible bytes, so without a read the unseen part would
    // overwrite the card with other content.
    if (!AT45D041PageRead || !gridIsOurs()) {
        ctx_.ui().msgBox(QStringLiteral("为防止写错数据请先读卡数据"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    const std::optional<std::vector<uint8_t>> bytes = takeInGrid(true);
    if (!bytes) {
        ShowDataError(ctx_.ui());
        return;
    }
    // Edits on other screens were merged when those screens were left; only the one on view is
    // still missing from the write buffer.
    std::copy(bytes->begin(), bytes->end(), AT45D041PageWrite.begin() + base());
    RunCardCommand(ctx_, grid_, write_);
}
