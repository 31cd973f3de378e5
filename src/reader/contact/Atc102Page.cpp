/*
 * Builds the page for one card type and turns its buttons into card commands. The constructor
 * first creates the options, buttons and boxes, then lays them out, and last assembles the
 * CardCommand members from pointers to those widgets, so a command can be built only after its
 * boxes exist. A click handler passes one of these stored commands, with the shared context and
 * grid, to RunCardCommand. Two handlers first look at the radio buttons to pick between several
 * prepared commands. The zone options also write back into the page, setting a range label and a
 * start address.
 */
#include "reader/contact/Atc102Page.h"

#include "platform/ClickBehaviour.h"
#include "platform/Widgets.h"
#include "reader/contact/CardPageParts.h"
#include "reader/contact/ICGrid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Passed as the first argument to the reset and to each command built at the end of the
// constructor.
constexpr uint8_t kAtc102 = 0x3A;

// The zones an option names, with the range shown and the start address it sets.
struct Zone {
    // Value that zoneOf pairs with the option in the commands.
    uint8_t code;
    // Chinese text in UTF-8, so it has to go through QString::fromUtf8.
    const char* range;
    // Hex digits without a 0x prefix, in the form the address boxes are preset with.
    const char* start;
};
// The order is fixed by the radio buttons: row k belongs to the k-th option of a zone group (main
// zone, zone 1, zone 2). zoneOf and onATC102A4areaClick both index by that position, so a row
// moved here needs its caption moved as well.
const Zone kZones[] = {
    {0x30, "地址范围:一二区以外", "00"},
    {0x31, "地址范围:0x16-0x55", "16"},
    {0x32, "地址范围:0x5C-0x9B", "5C"},
};

// Boxes base + suffix for the suffixes given, each preset with text.
std::vector<QLineEdit*> keyBoxes(QWidget* parent, const char* base, const QStringList& suffixes, const char* text)
{
    // The order of the suffixes becomes the order of the vector, and through fromBoxes also the
    // order of the key parameters in a command.
    std::vector<QLineEdit*> boxes;
    for (const QString& s : suffixes) boxes.push_back(cardHexBox(parent, QLatin1String(base) + s, QLatin1String(text)));
    return boxes;
}

// Suffixes counted from 1: numbered(2, true) gives 01 and 02, numbered(2, false) gives 1 and 2.
// The zero is put in front of any number, so 10 would become 010; the callers here ask for 6 at
// most.
QStringList numbered(int n, bool leadingZero)
{
    QStringList s;
    for (int i = 1; i <= n; ++i) s << (leadingZero ? QStringLiteral("0%1") : QStringLiteral("%1")).arg(i);
    return s;
}

// One parameter per box, in box order.
std::vector<CardParam> fromBoxes(const std::vector<QLineEdit*>& boxes)
{
    std::vector<CardParam> p;
    for (QLineEdit* b : boxes) p.push_back(CardParam::fromBox(b));
    return p;
}

// Takes the first list by value and appends to that copy, so the parameters that lead, such as a
// fixed selector, stay in front of the key.
std::vector<CardParam> joined(std::vector<CardParam> a, const std::vector<CardParam>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The layout is created without a parent; the caller has to hand it to addLayout, which takes
// ownership. The stretch at the end keeps the widgets together on the left.
QHBoxLayout* row(const std::vector<QWidget*>& widgets)
{
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch(1);
    return h;
}

}  // namespace

// The steps depend on each other: the frames are parents of options, buttons and boxes, the
// layouts place finished widgets, and the commands at the end take pointers to the boxes and
// options.
Atc102Page::Atc102Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent)
    : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("Atc102Page"));
    const char* frameCaptions[] = {"更改密码", "安全模式1下擦除数据", "安全模式2下擦除应用区", "个人化"};
    // The array counts from 0 while the object names count from 3: ICframe[0] is named with index
    // 3, ICframe[3] with index 6.
    for (int i = 0; i < 4; ++i)
        ICframe[size_t(i)] = named(new QGroupBox(QString::fromUtf8(frameCaptions[i]), this), indexed(QStringLiteral("ICframe"), 3 + i));
    QGroupBox* change = ICframe[0];
    QGroupBox* eraseRange = ICframe[1];
    QGroupBox* eraseZone = ICframe[2];
    QGroupBox* personal = ICframe[3];

    // The options, by group: container, indices and captions; the first of each is chosen.
    struct Group {
        QWidget* container;
        // Index in ATC102A4area of the group's first option.
        int first;
        std::vector<const char*> captions;
    };
    // The groups fill the eleven slots without a gap: 0-2, 3-4, 5-7 and 8-10. The layouts, the
    // handlers and zoneOf use these numbers directly, so a caption added or removed shifts all of
    // them.
    const Group groups[] = {
        {change, 0, {"主密码", "一区擦除密码", "二区擦除密码"}},
        {eraseZone, 3, {"一区擦除密码", "二区擦除密码"}},
        {this, 5, {"主区", "一区", "二区"}},
        {eraseRange, 8, {"主区", "一区", "二区"}},
    };
    for (const Group& g : groups) {
        // A QButtonGroup is exclusive by default: checking an option clears the others of its own
        // group and leaves the other three groups alone.
        auto* group = new QButtonGroup(this);
        for (size_t k = 0; k < g.captions.size(); ++k) {
            // For the third group, first is 5, so its second caption (k = 1) becomes option 6,
            // zone 1 of the read and write.
            const int i = g.first + int(k);
            auto* o = named(new QRadioButton(QString::fromUtf8(g.captions[k]), g.container), indexed(QStringLiteral("ATC102A4area"), i));
            group->addButton(o);
            ATC102A4area[size_t(i)] = o;
            // The index is captured by value because i ends with this pass of the loop, while the
            // handler is called much later.
            onClickBehaviour(o, this, [this, i] { onATC102A4areaClick(i); });
        }
    }
    // Chosen before the labels exist: the design texts already match these options.
    for (int i : {0, 3, 5, 8}) {
        // Silences this one button until the end of the pass. A click handler reached from here
        // would write through label and address pointers that are set further down.
        const QSignalBlocker quiet(ATC102A4area[size_t(i)]);
        ATC102A4area[size_t(i)]->setChecked(true);
    }

    ATC102RESET = cardButton(this, this, "ATC102RESET", "卡复位", &Atc102Page::onATC102RESETClicked);
    ATC102PASS = cardButton(this, this, "ATC102PASS", "校验密码", &Atc102Page::onATC102PASSClicked);
    ATC102READ = cardButton(this, this, "ATC102READ", "读存储区", &Atc102Page::onATC102READClicked);
    ATC102Write = cardButton(this, this, "ATC102Write", "写存储区", &Atc102Page::onATC102WriteClicked);
    ATC102ECINVALID = cardButton(this, this, "ATC102ECINVALID", "EC 无效", &Atc102Page::onATC102ECINVALIDClicked);
    ATC102CHANGE = cardButton(this, change, "ATC102CHANGE", "更改密码", &Atc102Page::onATC102CHANGEClicked);
    ATC102EARSEData = cardButton(this, eraseRange, "ATC102EARSEData", "擦除数据", &Atc102Page::onATC102EARSEDataClicked);
    ATC102EARSEZone = cardButton(this, eraseZone, "ATC102EARSEZone", "擦除应用区", &Atc102Page::onATC102EARSEZoneClicked);
    ATC102Format = cardButton(this, personal, "ATC102Format", "个人化", &Atc102Page::onATC102FormatClicked);

    // The security code of a card as delivered, and erased keys.
    ATC102A1pass0 = keyBoxes(this, "ATC102A1pass", numbered(2, true), "F0");
    // Without the zero the names differ from the set above: ATC102A1pass1 is half of the new code,
    // ATC102A1pass01 half of the code to verify.
    ATC102A1pass = keyBoxes(change, "ATC102A1pass", numbered(2, false), "F0");
    ATC102A2pass = keyBoxes(change, "ATC102A2pass", numbered(6, false), "FF");
    ATC102A3pass = keyBoxes(change, "ATC102A3pass", numbered(4, false), "FF");
    ATC102A2pass0 = keyBoxes(eraseZone, "ATC102A2pass", numbered(6, true), "FF");
    ATC102A3pass0 = keyBoxes(eraseZone, "ATC102A3pass", numbered(4, true), "FF");
    ATC102A7EC = cardHexBox(eraseZone, QStringLiteral("ATC102A7EC"), QStringLiteral("31"));
    ATC102A5add = cardHexBox(this, QStringLiteral("ATC102A5add"), QStringLiteral("00"));
    ATC102A6long = cardHexBox(this, QStringLiteral("ATC102A6long"), QStringLiteral("10"));
    ATC102A5add01 = cardHexBox(eraseRange, QStringLiteral("ATC102A5add01"), QStringLiteral("00"));
    ATC102A6long01 = cardHexBox(eraseRange, QStringLiteral("ATC102A6long01"), QStringLiteral("01"));
    ATC102A6Anquan = cardHexBox(personal, QStringLiteral("ATC102A6Anquan"), QStringLiteral("30"));
    // Row 0 matches option 5, checked above, and the 00 preset of ATC102A5add. The next label does
    // the same for option 8 and ATC102A5add01.
    ICLabel110_13 = cardLabel(this, QStringLiteral("ICLabel110(13)"), QString::fromUtf8(kZones[0].range));
    ICLabel110_12 = cardLabel(eraseRange, QStringLiteral("ICLabel110(12)"), QString::fromUtf8(kZones[0].range));

    // A vector of QLineEdit pointers does not convert to a vector of QWidget pointers, so the
    // boxes are copied over one by one, behind any widgets given first.
    auto widgets = [](std::vector<QWidget*> w, const std::vector<QLineEdit*>& boxes) {
        w.insert(w.end(), boxes.begin(), boxes.end());
        return w;
    };
    // Option i and the key boxes it stands for share row i, the same pairing that change_ is built
    // with.
    auto* cg = new QGridLayout(change);
    for (int i = 0; i < 3; ++i) cg->addWidget(ATC102A4area[size_t(i)], i, 0);
    cg->addLayout(row(widgets({}, ATC102A1pass)), 0, 1);
    cg->addLayout(row(widgets({}, ATC102A2pass)), 1, 1);
    cg->addLayout(row(widgets({}, ATC102A3pass)), 2, 1);
    cg->addWidget(ATC102CHANGE, 3, 0);
    auto* rg = new QGridLayout(eraseRange);
    for (int i = 0; i < 3; ++i) rg->addWidget(ATC102A4area[size_t(8 + i)], 0, i);
    rg->addWidget(ICLabel110_12, 1, 0, 1, 3);
    rg->addLayout(row({ATC102A5add01, cardLabel(eraseRange, QStringLiteral("ICLabel110(11)"), QStringLiteral("长度")), ATC102A6long01,
                       ATC102EARSEData}),
                  2, 0, 1, 3);
    auto* zg = new QGridLayout(eraseZone);
    zg->addWidget(ATC102A4area[3], 0, 0);
    zg->addLayout(row(widgets({}, ATC102A2pass0)), 0, 1);
    zg->addWidget(ATC102A4area[4], 1, 0);
    // The EC2 box stands in the zone 2 row because eraseZone2_ alone sends it.
    zg->addLayout(row(widgets({cardLabel(eraseZone, QStringLiteral("ATC102A7ECLabel"), QStringLiteral("EC2")), ATC102A7EC}, ATC102A3pass0)),
                  1, 1);
    zg->addWidget(cardLabel(eraseZone, QStringLiteral("ICLabel110(8)"), QStringLiteral("0x30   开启EC2功能  0x31   关闭EC2功能")), 2, 0, 1, 2);
    zg->addWidget(ATC102EARSEZone, 3, 0);
    auto* fg = new QGridLayout(personal);
    fg->addLayout(row({cardLabel(personal, QStringLiteral("ICLabel110(10)"), QStringLiteral("个人化模式 ")), ATC102A6Anquan, ATC102Format}), 0, 0);
    QLabel* modes = cardLabel(personal, QStringLiteral("ICLabel110(9)"),
                              QStringLiteral("0x30  伪用户模式       0x31  退出伪用户模式   0x32  用户模式"));
    modes->setWordWrap(true);  // the page stays narrow enough for a laptop screen
    fg->addWidget(modes, 1, 0);

    auto* v = new QVBoxLayout(this);
    v->addLayout(row(widgets({ATC102RESET, ATC102PASS, cardLabel(this, QStringLiteral("ICLabel110(5)"), QStringLiteral("主密码"))},
                             ATC102A1pass0)));
    v->addLayout(row({cardLabel(this, QStringLiteral("ICLabel110(35)"), QStringLiteral("分区")), ATC102A4area[5], ATC102A4area[6],
                      ATC102A4area[7], ICLabel110_13}));
    v->addLayout(row({ATC102A5add, cardLabel(this, QStringLiteral("ICLabel110(14)"), QStringLiteral("长度")), ATC102A6long, ATC102READ,
                      ATC102Write, ATC102ECINVALID}));
    auto* frames = new QGridLayout;
    frames->addWidget(change, 0, 0);
    frames->addWidget(eraseRange, 0, 1);
    frames->addWidget(eraseZone, 1, 0);
    frames->addWidget(personal, 1, 1);
    v->addLayout(frames);
    v->addStretch(1);

    const auto box = &CardParam::fromBox;
    // Makes one parameter out of a zone group, pairing its three options with the codes of kZones.
    // With first = 5, option 6 stands for 0x31.
    auto zoneOf = [this](int first) {
        std::vector<std::pair<QAbstractButton*, uint8_t>> options;
        for (int k = 0; k < 3; ++k) options.push_back({ATC102A4area[size_t(first + k)], kZones[k].code});
        return CardParam::option(options);
    };
    // Shared by read and write: zone, start address, length, in this order.
    const std::vector<CardParam> range{zoneOf(5), box(ATC102A5add), box(ATC102A6long)};
    const auto fixed = &CardParam::fixed;

    reset_ = cardResetCommand(kAtc102);
    verify_ = cardCommand(kAtc102, 0x31, "校验密码", fromBoxes(ATC102A1pass0), cardOutcomes("校验密码成功", "校验密码失败"), 3);
    // Adds a reply letter for this command on top of the outcomes that cardOutcomes supplies.
    verify_.outcomes.push_back({'F', QStringLiteral("卡巳报废")});
    read_ = readingGrid(cardCommand(kAtc102, 0x32, "读存储区", range, cardOutcomes("读数据成功", "读数据失败"), 3), 6);
    // The length box goes in twice: as the last parameter of range and as an argument of its own
    // for writingGrid.
    write_ = writingGrid(cardCommand(kAtc102, 0x34, "写数据到存储区", range, cardOutcomes("写数据成功", "写数据失败"), 3), ATC102A6long);
    // This erase and both zone erases use command 0x33 and differ in their first parameter: 0x30
    // to 0x32 here, from the option, then 0x33 for zone 1 and 0x34 for zone 2.
    eraseRange_ = cardCommand(kAtc102, 0x33, "擦除存储区数据", {zoneOf(8), box(ATC102A5add01), box(ATC102A6long01)},
                              cardOutcomes("擦除数据成功", "擦除数据失败"), 3);
    // Seven parameters: the selector 0x33 and the six key boxes of zone 1.
    eraseZone1_ = cardCommand(kAtc102, 0x33, "擦除存储区", joined({fixed(0x33)}, fromBoxes(ATC102A2pass0)), cardOutcomes("擦除成功", "擦除失败"), 3);
    eraseZone1_.outcomes.push_back({'F', QStringLiteral("应用2区巳报废，只读不能写")});
    // Copied after the 'F' outcome was added, so the zone 2 erase reports it too. Only the
    // parameters are replaced afterwards.
    eraseZone2_ = eraseZone1_;
    // Six parameters: the selector 0x34, the EC2 box and four key boxes. The EC2 value has to
    // stand before the key.
    eraseZone2_.params = joined({fixed(0x34), box(ATC102A7EC)}, fromBoxes(ATC102A3pass0));
    // Same order as options 0 to 2, since onATC102CHANGEClicked uses the option's index to pick
    // from change_.
    const std::vector<QLineEdit*>* newKeys[] = {&ATC102A1pass, &ATC102A2pass, &ATC102A3pass};
    // The selector follows the index: i = 1 gives 0x31 and the six zone 1 boxes, seven parameters
    // in all; i = 0 gives three and i = 2 gives five.
    for (size_t i = 0; i < 3; ++i)
        change_[i] = cardCommand(kAtc102, 0x35, "更改密码", joined({fixed(uint8_t(0x30 + i))}, fromBoxes(*newKeys[i])),
                                 cardOutcomes("更改密码成功", "更改密码失败", kNotAllowed), 3);
    format_ = cardCommand(kAtc102, 0x36, "个人化", {box(ATC102A6Anquan)}, cardOutcomes("个人化成功", "个人化失败"), 3);
    ecInvalid_ = cardCommand(kAtc102, 0x37, "EC 无效", {}, cardOutcomes("操作成功", "操作失败"));
}

// Options 5-7 act on the read and write row, 8-10 on the erase frame. Index 9 gives k = 1: the
// label of that frame shows 0x16-0x55 and its address becomes 16. An address typed before is
// overwritten; the length stays as it is.
void Atc102Page::onATC102A4areaClick(int index)
{
    // Options 0 to 4 are looked at when their button is clicked, in onATC102CHANGEClicked and
    // onATC102EARSEZoneClicked.
    if (index < 5) return;  // what to change and which zone to erase set nothing
    QLabel* label = index >= 8 ? ICLabel110_12 : ICLabel110_13;
    QLineEdit* address = index >= 8 ? ATC102A5add01 : ATC102A5add;
    // Turns the option index into a row of kZones, 0 to 2 for either group.
    const int k = index >= 8 ? index - 8 : index - 5;
    label->setText(QString::fromUtf8(kZones[k].range));
    address->setText(QLatin1String(kZones[k].start));
}

void Atc102Page::onATC102RESETClicked() { RunCardCommand(ctx_, grid_, reset_); }
void Atc102Page::onATC102PASSClicked() { RunCardCommand(ctx_, grid_, verify_); }
void Atc102Page::onATC102READClicked() { RunCardCommand(ctx_, grid_, read_); }
void Atc102Page::onATC102WriteClicked() { RunCardCommand(ctx_, grid_, write_); }
void Atc102Page::onATC102EARSEDataClicked() { RunCardCommand(ctx_, grid_, eraseRange_); }
void Atc102Page::onATC102FormatClicked() { RunCardCommand(ctx_, grid_, format_); }
void Atc102Page::onATC102ECINVALIDClicked() { RunCardCommand(ctx_, grid_, ecInvalid_); }

// Both commands are ready made; the checked option decides which one runs. Option 3 starts checked
// and the group is exclusive, so one of the two branches applies.
void Atc102Page::onATC102EARSEZoneClicked()
{
    if (ATC102A4area[3]->isChecked()) RunCardCommand(ctx_, grid_, eraseZone1_);
    else if (ATC102A4area[4]->isChecked()) RunCardCommand(ctx_, grid_, eraseZone2_);
}

void Atc102Page::onATC102CHANGEClicked()
{
    // Leaves at the first checked option, so one click runs at most one change command.
    for (size_t i = 0; i < 3; ++i)
        if (ATC102A4area[i]->isChecked()) return RunCardCommand(ctx_, grid_, change_[i]);
}
