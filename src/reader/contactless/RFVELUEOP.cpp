/*
 * Runs the value-block dialog, in which each of four tabs sends one command for a block of the
 * chosen sector. openValueDialog lets it open only once a sector and a block are chosen. Reading
 * goes through read() and the other three commands through runValue(). Both have blockByte() check
 * the block first, then send a frame and turn the status letter of the reply into a message box.
 * Unusable text raises ValueDataError, which both methods catch and show as a data error. The
 * sector is taken from RFSectorNo at each command, the block from Combo2.
 */
#include "reader/contactless/RFVELUEOP.h"

#include "platform/ScreenCentre.h"
#include "platform/Text.h"
#include "platform/TypedList.h"
#include "platform/Ui.h"
#include "platform/Widgets.h"
#include "reader/contact/ApduCore.h"
#include "reader/contactless/MifarePage.h"
#include "reader/contactless/ValueBlock.h"
#include "reader/link/ReaderBoxes.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr uint8_t kContactless = 0x35;
constexpr uint8_t kReadBlock = 0x33, kWriteBlock = 0x34, kIncrement = 0x37, kDecrement = 0x38;
// Positions in the reply: the value bytes start right behind the status letter.
constexpr int kStatusAt = 4, kValueAt = 5;

// The rows every value command shares; each command adds its own.
StatusBoxes boxesWith(const char* title, std::vector<StatusBoxes::Row> own)
{
    // The letters 'Y', '4' and 'N' are not shared because their wording depends on the command:
    // '4' is a block error for most of them but a data format error for the decrement.
    std::vector<StatusBoxes::Row> rows{{'0', "读卡器中无射频卡"}, {'1', "扇区错误"}, {'2', "系列号错误"}, {'3', "密码错误"},
                                       {'E', "读卡器中无卡"}, {'W', "卡不在IC卡操作位置上"}};
    rows.insert(rows.end(), own.begin(), own.end());
    return StatusBoxes{title, rows};
}

const StatusBoxes& readBoxes()
{
    // There is no 'Y' row here, since read() handles success itself and has to check the value
    // bytes before it reports anything. The table is built at the first call and reused after
    // that.
    static const StatusBoxes b = boxesWith("读值", {{'4', "块错误"}, {'N', "读数据失败"}});
    return b;
}
const StatusBoxes& initBoxes()
{
    static const StatusBoxes b = boxesWith("初始化块数据", {{'Y', "初始化块数据成功"}, {'4', "块错误"}, {'N', "初始化块数据失败"}});
    return b;
}
const StatusBoxes& incrementBoxes()
{
    static const StatusBoxes b = boxesWith("充值", {{'Y', "充值成功"}, {'4', "块错误"}, {'5', "增值溢出"}, {'N', "充值失败"}});
    return b;
}
const StatusBoxes& decrementBoxes()
{
    static const StatusBoxes b = boxesWith("减值", {{'Y', "减值成功"}, {'4', "块数据格式错误"}, {'5', "减值溢出"}, {'N', "减值错误"}});
    return b;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // Push buttons in a QDialog are auto-default, so without this the Enter key in a value box
    // could press one of them and send a command.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// Takes the sector and block as they stand at opening. Label13 merely displays the sector, while
// Combo2 starts at the chosen block and may be changed before each command.
RFVELUEOP::RFVELUEOP(ReaderContext& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx)
{
    setObjectName(QStringLiteral("RFVELUEOP"));
    setWindowTitle(QStringLiteral(" 值操作"));
    centreOnScreenWhenShown(*this);

    Label1 = named(new QLabel(QStringLiteral("扇区号(16进制)"), this), QStringLiteral("Label1"));
    Label13 = named(new QLabel(::DoubleType(QString::number(RFSectorNo, 16).toUpper()), this), QStringLiteral("Label13"));
    Label2 = named(new QLabel(QStringLiteral("块号(16进制)"), this), QStringLiteral("Label2"));
    QStringList blocks;
    // The list ends at 0E, because 0F is the trailer in a sector of sixteen blocks.
    for (int i = 0; i < 15; ++i) blocks << hexByte(uint8_t(i));
    Combo2 = typedList(this, QStringLiteral("Combo2"), blocks, ::DoubleType(QString::number(RFBlockNo, 16).toUpper()));

    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    struct PageSpec {
        const char* caption;
        const char* label;
        QLineEdit** box;
        const char* boxName;
        const char* text;
        QPushButton** run;
        QPushButton** close;
        int number;  // the execute button's; the close button has the next
    };
    // Each row holds the addresses of the members to fill, so one loop builds all four pages. The
    // number 3, for example, names the buttons Command3 and Command4.
    const PageSpec pages[] = {{"读值", "值十进制", &Text1, "Text1", "", &Command1, &Command2, 1},
                              {"初始化", "初始化值(十进制)", &Text2, "Text2", "0", &Command3, &Command4, 3},
                              {"增值", "增值(十进制)", &Text3, "Text3", "1", &Command5, &Command6, 5},
                              {"减值", "减值(十进制)", &Text4, "Text4", "1", &Command7, &Command8, 7}};
    for (const PageSpec& p : pages) {
        auto* page = new QWidget(SSTab1);
        auto* v = new QVBoxLayout(page);
        auto* boxes = new QHBoxLayout;
        *p.box = named(new QLineEdit(QString::fromUtf8(p.text), page), QLatin1String(p.boxName));
        boxes->addWidget(new QLabel(QString::fromUtf8(p.label), page));
        boxes->addWidget(*p.box);
        // The page for reading has a second box, which shows the same value in hexadecimal.
        if (p.box == &Text1) {
            Text5 = named(new QLineEdit(page), QStringLiteral("Text5"));
            boxes->addWidget(new QLabel(QStringLiteral("十六进制"), page));
            boxes->addWidget(Text5);
        }
        v->addLayout(boxes);
        v->addStretch(1);
        auto* buttons = new QHBoxLayout;
        *p.run = button(QStringLiteral("执行"), QStringLiteral("Command%1").arg(p.number), page);
        *p.close = button(QStringLiteral("关闭"), QStringLiteral("Command%1").arg(p.number + 1), page);
        buttons->addWidget(*p.run);
        buttons->addWidget(*p.close);
        v->addLayout(buttons);
        connect(*p.close, &QPushButton::clicked, this, &QDialog::reject);
        SSTab1->addTab(page, QString::fromUtf8(p.caption));
    }
    // Tabs count from 0, so the dialog opens on the initialise page and not on the read page.
    SSTab1->setCurrentIndex(1);
    connect(Command1, &QPushButton::clicked, this, &RFVELUEOP::onCommand1Clicked);
    connect(Command3, &QPushButton::clicked, this, &RFVELUEOP::onCommand3Clicked);
    connect(Command5, &QPushButton::clicked, this, &RFVELUEOP::onCommand5Clicked);
    connect(Command7, &QPushButton::clicked, this, &RFVELUEOP::onCommand7Clicked);

    auto* v = new QVBoxLayout(this);
    // Ties the dialog to the size its contents ask for, so the user cannot resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label13, Label2, Combo2}) top->addWidget(w);
    v->addLayout(top);
    v->addWidget(SSTab1);
}

// The leading :: is essential in these six methods. Without it each would find its own member name
// first and call itself without end.
QString RFVELUEOP::DoubleType(const QString& text) const { return ::DoubleType(text); }
QString RFVELUEOP::Double8Type(const QString& text) const { return ::Double8Type(text); }
QString RFVELUEOP::ASCII_to_bin(const QString& text) const { return ::ASCII_to_bin(text); }
QString RFVELUEOP::Bin_to_Not(const QString& text) const { return ::Bin_to_Not(text); }
QString RFVELUEOP::Bin_to_hex(const QString& text) const { return ::Bin_to_hex(text); }
double RFVELUEOP::HEXtoDEC(const QString& text) const { return ::HEXtoDEC(text); }

// Has three outcomes: a byte, an empty optional after a warning box has been shown, or
// ValueDataError. A caller must stay silent on the empty optional, or the user would see two boxes
// for one refusal.
std::optional<uint8_t> RFVELUEOP::blockByte()
{
    const QString text = Combo2->currentText();
    if (text.isEmpty()) throw ValueDataError{};
    unsigned v = 0;
    for (QChar c : text) {
        const int d = hexDigitValue(c);
        if (d < 0) throw ValueDataError{};
        // Capping at 0x100 also keeps long input from overflowing. "1FF" goes 1, 31, then 31 * 16
        // + 15 = 511, which is cut to 256, and further digits leave it at 256.
        v = std::min(v * 16 + unsigned(d), 0x100u);  // anything above FF is refused alike
    }
    // Block 0 of sector 0 is the maker's; the trailer of every sector holds its keys.
    if ((v == 0 && RFSectorNo == 0) || int(v) == trailerBlock(RFSectorNo)) {
        ctx_.ui().msgBox(QStringLiteral("该块不可写"), MsgIcon::Warning, QStringLiteral("警告"));
        return std::nullopt;
    }
    // A capped value ends up here and is reported like any other text that is no block number.
    if (v > 0xFF) throw ValueDataError{};
    return uint8_t(v);
}

// Serves the initialise, increment and decrement commands, which differ in op, in the value box
// and in the table of messages. The block is checked before the value is parsed, so a refused
// block is reported even if the value is wrong too.
void RFVELUEOP::runValue(uint8_t op, QLineEdit* box, const StatusBoxes& boxes)
{
    try {
        const std::optional<uint8_t> block = blockByte();
        if (!block) return;
        const std::optional<int32_t> value = parseValueText(box->text());
        if (!value) throw ValueDataError{};
        std::vector<uint8_t> data{RFSectorNo, *block};
        // Initialising writes a complete 16-byte value block, so 18 data bytes travel with sector
        // and block. The block also carries its own address, which is why valueBlock needs more
        // than the value. Increment and decrement send the 4-byte amount alone, 6 data bytes in
        // all.
        if (op == kWriteBlock) {
            const std::array<uint8_t, 16> b = valueBlock(*value, blockAddress(RFSectorNo, Combo2->currentText()));
            data.insert(data.end(), b.begin(), b.end());
        } else {
            const std::array<uint8_t, 4> v = valueBytes(*value);
            data.insert(data.end(), v.begin(), v.end());
        }
        ReaderReply reply;
        // A failed exchange or an empty reply ends the command here without a box, as there is no
        // status letter to look up.
        if (ctx_.exchange(ReaderFrame(kContactless, op, data), reply) != kExchangeOk || reply.count == 0) return;
        showStatusBox(ctx_.ui(), boxes, reply.status(kStatusAt));
    } catch (const ValueDataError&) {
        ShowDataError(ctx_.ui());
    }
}

void RFVELUEOP::read()
{
    try {
        const std::optional<uint8_t> block = blockByte();
        if (!block) return;
        ReaderReply reply;
        if (ctx_.exchange(ReaderFrame(kContactless, kReadBlock, {RFSectorNo, *block}), reply) != kExchangeOk || reply.count == 0)
            return;
        const int letter = reply.status(kStatusAt);
        if (letter != 'Y') {
            showStatusBox(ctx_.ui(), readBoxes(), letter);
            return;
        }
        // A reply too short to hold both copies is no value either.
        const std::vector<uint8_t> bytes = reply.data(kValueAt, 8);
        // readValue gets a bare pointer without a length, so the size must be tested first. The 8
        // bytes are two copies of the 4-byte value.
        const std::optional<uint32_t> value = bytes.size() == 8 ? readValue(bytes.data()) : std::nullopt;
        if (!value) {
            ctx_.ui().msgBox(QStringLiteral("读数据失败"), MsgIcon::Information, QStringLiteral("读值"));
            return;
        }
        Text1->setText(QString::number(*value));
        // Padded to eight digits: a value of 100 shows as 100 in Text1 and as 00000064 here.
        Text5->setText(QStringLiteral("%1").arg(*value, 8, 16, QLatin1Char('0')).toUpper());
        ctx_.ui().msgBox(QStringLiteral("读数据成功"), MsgIcon::Information, QStringLiteral("读值"));
    } catch (const ValueDataError&) {
        ShowDataError(ctx_.ui());
    }
}

void RFVELUEOP::onCommand1Clicked() { read(); }
void RFVELUEOP::onCommand3Clicked() { runValue(kWriteBlock, Text2, initBoxes()); }
void RFVELUEOP::onCommand5Clicked() { runValue(kIncrement, Text3, incrementBoxes()); }
void RFVELUEOP::onCommand7Clicked() { runValue(kDecrement, Text4, decrementBoxes()); }

void openValueDialog(ReaderContext& ctx, QWidget* parent)
{
    // The sector is asked for first, since choosing one clears the block choice again.
    if (RFSectorNo == 100) {
        ctx.ui().msgBox(QStringLiteral("请先选择扇区"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    // Catches the value 100 for "nothing chosen" together with any number beyond the largest
    // sector's last block.
    if (RFBlockNo > 15) {
        ctx.ui().msgBox(QStringLiteral("请先选择块"), MsgIcon::Warning, QStringLiteral("警告"));
        return;
    }
    RFVELUEOP dialog(ctx, parent);
    ctx.ui().runModal(dialog);
}
