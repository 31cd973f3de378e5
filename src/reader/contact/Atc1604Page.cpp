/*
 * Builds a page of three frames, for passwords, data and personalisation, and ties its buttons to
 * card commands. The constructor creates the widgets, then describes the commands in terms of
 * them; the click handlers pass the stored command to RunCardCommand with the shared context and
 * grid. The two tables of names and codes serve twice: they fill the lists and they translate the
 * chosen text into the code for the command. Choosing a password type also presets the two
 * password boxes, which verification and change share.
 */
#include "reader/contact/Atc1604Page.h"

#include "platform/Widgets.h"
#include "reader/contact/CardPageParts.h"
#include "reader/contact/ICGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Goes into the reset and into each command built at the end of the constructor.
constexpr uint8_t kAtc1604 = 0x3B;

// The presets of the password boxes: the main password's, and the one all other types share.
const QString kMainPreset = QStringLiteral("AA");
const QString kOtherPreset = QStringLiteral("FF");

// The names are keys as well as captions: onATC1604PassModel1Change compares the list's text with
// them. After the main password the codes alternate between a zone's password and its erase
// password, so zone 3 has 0x35 and 0x36.
const CodeRows kPasswordTypes{
    {QStringLiteral("主密码"), 0x30},       {QStringLiteral("一区密码"), 0x31}, {QStringLiteral("一区擦除密码"), 0x32},
    {QStringLiteral("二区密码"), 0x33},     {QStringLiteral("二区擦除密码"), 0x34}, {QStringLiteral("三区密码"), 0x35},
    {QStringLiteral("三区擦除密码"), 0x36}, {QStringLiteral("四区密码"), 0x37}, {QStringLiteral("四区擦除密码"), 0x38},
};
// The main zone comes after the four numbered zones in code, first in the list.
const CodeRows kZones{
    {QStringLiteral("主区"), 0x34}, {QStringLiteral("一区"), 0x30}, {QStringLiteral("二区"), 0x31},
    {QStringLiteral("三区"), 0x32}, {QStringLiteral("四区"), 0x33},
};

}  // namespace

// Widgets first, commands last, because the commands are built from pointers to the lists and
// boxes.
Atc1604Page::Atc1604Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent)
    : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("Atc1604Page"));
    const char* frameCaptions[] = {"密码操作", "读写操作", "个人化"};
    // Here the array index and the index in the object name agree, both running from 0 to 2.
    for (int i = 0; i < 3; ++i)
        ICframe[size_t(i)] = named(new QGroupBox(QString::fromUtf8(frameCaptions[i]), this), indexed(QStringLiteral("ICframe"), i));
    QGroupBox* pass = ICframe[0];
    QGroupBox* data = ICframe[1];
    QGroupBox* personal = ICframe[2];

    ATC1604RESET = cardButton(this, this, "ATC1604RESET", "卡复位", &Atc1604Page::onATC1604RESETClicked);
    ATC1604PassModel1 = cardList(pass, QStringLiteral("ATC1604PassModel1"), rowTexts(kPasswordTypes));
    // Connected after the list has been filled, so its first texts do not reach the handler. The
    // handler writes to the two password boxes, which are created just below.
    connect(ATC1604PassModel1, &QComboBox::editTextChanged, this, &Atc1604Page::onATC1604PassModel1Change);
    // Starts with the main password's preset, in line with the first row of kPasswordTypes.
    ATC1604pass1 = cardHexBox(pass, QStringLiteral("ATC1604pass1"), kMainPreset);
    ATC1604pass2 = cardHexBox(pass, QStringLiteral("ATC1604pass2"), kMainPreset);
    ATC1604PASS = cardButton(this, pass, "ATC1604PASS", "校验密码", &Atc1604Page::onATC1604PASSClicked);
    ATC1604CHANGE = cardButton(this, pass, "ATC1604CHANGE", "更改密码", &Atc1604Page::onATC1604CHANGEClicked);
    auto* pg = new QGridLayout(pass);
    pg->addWidget(cardLabel(pass, QStringLiteral("ICLabel110(17)"), QStringLiteral("密码类型")), 0, 0);
    pg->addWidget(ATC1604PassModel1, 0, 1, 1, 2);
    pg->addWidget(cardLabel(pass, QStringLiteral("ICLabel110(18)"), QStringLiteral("密码 ")), 1, 0);
    pg->addWidget(ATC1604pass1, 1, 1);
    pg->addWidget(ATC1604pass2, 1, 2);
    pg->addWidget(ATC1604PASS, 0, 3);
    pg->addWidget(ATC1604CHANGE, 1, 3);

    ATC1604AreaModel1 = cardList(data, QStringLiteral("ATC1604AreaModel1"), rowTexts(kZones));
    // The start address may run to 0x07FF, more than two hex digits can hold, so it is split over
    // two boxes that are sent in the order add1, add2.
    ATC1604add1 = cardHexBox(data, QStringLiteral("ATC1604add1"), QStringLiteral("00"));
    ATC1604add2 = cardHexBox(data, QStringLiteral("ATC1604add2"), QStringLiteral("00"));
    // Preset to the upper end of the range that the length label gives.
    ATC1604Long = cardHexBox(data, QStringLiteral("ATC1604Long"), QStringLiteral("80"));
    ATC1604READ = cardButton(this, data, "ATC1604READ", "读数据", &Atc1604Page::onATC1604READClicked);
    ATC1604EARSEData = cardButton(this, data, "ATC1604EARSEData", "擦除数据", &Atc1604Page::onATC1604EARSEDataClicked);
    ATC1604Write = cardButton(this, data, "ATC1604Write", "写数据", &Atc1604Page::onATC1604WriteClicked);
    auto* dg = new QGridLayout(data);
    dg->addWidget(cardLabel(data, QStringLiteral("ICLabel110(20)"), QStringLiteral("区号")), 0, 0);
    dg->addWidget(ATC1604AreaModel1, 0, 1, 1, 2);
    dg->addWidget(cardLabel(data, QStringLiteral("ICLabel110(7)"), QStringLiteral("起始地址(0x0000-0x07FF)")), 1, 0);
    dg->addWidget(ATC1604add1, 1, 1);
    dg->addWidget(ATC1604add2, 1, 2);
    dg->addWidget(cardLabel(data, QStringLiteral("ICLabel110(6)"), QStringLiteral("长度(0x01--0x80)")), 2, 0);
    dg->addWidget(ATC1604Long, 2, 1);
    dg->addWidget(ATC1604READ, 0, 3);
    dg->addWidget(ATC1604EARSEData, 1, 3);
    dg->addWidget(ATC1604Write, 2, 3);

    ATC1604A6format = cardHexBox(personal, QStringLiteral("ATC1604A6format"), QStringLiteral("30"));
    ATC1604Format = cardButton(this, personal, "ATC1604Format", "个人化", &Atc1604Page::onATC1604FormatClicked);
    auto* fg = new QGridLayout(personal);
    fg->addWidget(cardLabel(personal, QStringLiteral("ATC1604A6formatLabel"), QStringLiteral("个人化模式 ")), 0, 0);
    fg->addWidget(ATC1604A6format, 0, 1);
    fg->addWidget(ATC1604Format, 0, 2);
    fg->addWidget(cardLabel(personal, QStringLiteral("ICLabel110(19)"),
                            QStringLiteral("0x30    伪用户模式        0x31    退出伪用户模式    0x32    用户模式")),
                  1, 0, 1, 4);
    // The spare width goes to column 3, which holds nothing but the end of the mode label, so the
    // box and button stay on the left.
    fg->setColumnStretch(3, 1);

    auto* v = new QVBoxLayout(this);
    // The stretch keeps the reset button at its own width instead of letting it fill the row.
    auto* top = new QHBoxLayout;
    top->addWidget(ATC1604RESET);
    top->addStretch(1);
    v->addLayout(top);
    auto* frames = new QHBoxLayout;
    frames->addWidget(pass);
    frames->addWidget(data);
    v->addLayout(frames);
    v->addWidget(personal);
    v->addStretch(1);

    const auto box = &CardParam::fromBox;
    // Uses the same rows that filled the list, so a new password type needs a change in
    // kPasswordTypes alone. The last argument is the message about a wrong type.
    const CardParam type = CardParam::choice(ATC1604PassModel1, kPasswordTypes, QStringLiteral("错误的密码类型数据"));
    const CardParam zone = CardParam::choice(ATC1604AreaModel1, kZones, QStringLiteral("错误的区号数据"));
    // Read, erase and write take the same four parameters in the same order: zone, the two address
    // boxes, length.
    const std::vector<CardParam> range{zone, box(ATC1604add1), box(ATC1604add2), box(ATC1604Long)};
    // Kept once because both password commands, verify_ and change_, report it.
    const CardOutcome blocked{'F', QStringLiteral("卡已报废或应用块报废")};

    reset_ = cardResetCommand(kAtc1604);
    // The verification's boxes are titled "验证密码", but for 'W', which keeps its button's name.
    verify_ = cardCommand(kAtc1604, 0x31, "验证密码", {type, box(ATC1604pass1), box(ATC1604pass2)},
                          {{'Y', QStringLiteral("验证密码成功")},
                           {'N', QStringLiteral("验证密码失败")},
                           {'E', kNoCard},
                           blocked,
                           {'W', kNotAtIc, QStringLiteral("校验密码")}},
                          3);
    // There are no separate boxes for a new password: the change is built from the same type and
    // the same two boxes as the verification, under 0x35 instead of 0x31.
    change_ = cardCommand(kAtc1604, 0x35, "更改密码", {type, box(ATC1604pass1), box(ATC1604pass2)},
                          cardOutcomes("更改密码成功", "更改密码失败", kNotAllowed), 3);
    // verify_ lists this outcome in place; here it is added to those from cardOutcomes.
    change_.outcomes.push_back(blocked);
    format_ = cardCommand(kAtc1604, 0x36, "个人化", {box(ATC1604A6format)}, cardOutcomes("个人化成功", "个人化失败"), 3);
    // Wrapped by readingGrid, as the write below is by writingGrid. The erase between them stays a
    // plain command, as it needs the zone, address and length but no data.
    read_ = readingGrid(cardCommand(kAtc1604, 0x32, "读数据", range, cardOutcomes("读数据成功", "读数据失败"), 3), 7);
    erase_ = cardCommand(kAtc1604, 0x33, "擦除数据", range, cardOutcomes("擦除数据成功", "擦除数据失败"), 3);
    // The length box is given to writingGrid itself, besides being the last parameter of range.
    write_ = writingGrid(cardCommand(kAtc1604, 0x34, "写数据", range, cardOutcomes("写数据成功", "写数据失败"), 3), ATC1604Long);
}

// Replaces whatever the two boxes hold when the text equals a name in the table. The text for 0x31
// sets both boxes to FF, the one for 0x30 sets both to AA. A half-typed or unknown name matches no
// row and leaves the boxes alone.
void Atc1604Page::onATC1604PassModel1Change(const QString& text)
{
    for (const auto& [name, code] : kPasswordTypes) {
        // The whole name has to match; a prefix is not enough.
        if (text != name) continue;
        // 0x30 is the main password, the one type with a preset of its own.
        const QString& preset = code == 0x30 ? kMainPreset : kOtherPreset;
        ATC1604pass1->setText(preset);
        ATC1604pass2->setText(preset);
        return;
    }
}

// These handlers hold no logic: what a button sends and how replies are worded is decided where
// its command is built.
void Atc1604Page::onATC1604RESETClicked() { RunCardCommand(ctx_, grid_, reset_); }
void Atc1604Page::onATC1604PASSClicked() { RunCardCommand(ctx_, grid_, verify_); }
void Atc1604Page::onATC1604CHANGEClicked() { RunCardCommand(ctx_, grid_, change_); }
void Atc1604Page::onATC1604FormatClicked() { RunCardCommand(ctx_, grid_, format_); }
void Atc1604Page::onATC1604READClicked() { RunCardCommand(ctx_, grid_, read_); }
void Atc1604Page::onATC1604EARSEDataClicked() { RunCardCommand(ctx_, grid_, erase_); }
void Atc1604Page::onATC1604WriteClicked() { RunCardCommand(ctx_, grid_, write_); }
