/*
 * Builds the page for a card with eight zones, a setting zone, fuses and an authentication zone,
 * and links its buttons to card commands. The constructor creates the widgets and then the
 * CardCommand members that refer to them; the handlers just run the stored command. Two parameter
 * lists are shared: zone, address and length by read and write, and the eight key boxes by the two
 * authentication commands. Reading the fuses differs from the rest, as its success text is worked
 * out from the reply by Atc1608FuseReport.
 */
#include "reader/contact/Atc1608Page.h"

#include "reader/contact/CardPageParts.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// First argument of the reset and of each command on this page.
constexpr uint8_t kAtc1608 = 0x3E;

// Read passwords of zones 1 to 8 are 0x30 to 0x37, their write passwords 0x38 to 0x3F.
CodeRows passwordTypes()
{
    // Filled kind by kind, so the eight read passwords precede the eight write passwords and the
    // codes rise without a gap. For kind = 1 and z = 2 the row is zone 3's write password with
    // 0x30 + 8 + 2 = 0x3A.
    CodeRows rows;
    const char* zones[] = {"一", "二", "三", "四", "五", "六", "七", "八"};
    for (int kind = 0; kind < 2; ++kind)
        for (int z = 0; z < 8; ++z)
            rows.push_back({QString::fromUtf8(zones[z]) + (kind == 0 ? QStringLiteral("区读密码") : QStringLiteral("区写密码")),
                            uint8_t(0x30 + kind * 8 + z)});
    return rows;
}

// The setting zone's 0x38 is also the code of zone 1's write password. The two do not clash: zone
// codes go into read and write, password codes into the verification.
const CodeRows kZones{
    {QStringLiteral("一区"), 0x30}, {QStringLiteral("二区"), 0x31}, {QStringLiteral("三区"), 0x32},
    {QStringLiteral("四区"), 0x33}, {QStringLiteral("五区"), 0x34}, {QStringLiteral("六区"), 0x35},
    {QStringLiteral("七区"), 0x36}, {QStringLiteral("八区"), 0x37}, {QStringLiteral("设置区"), 0x38},
};

}  // namespace

// Set as the successText of readFuses_. Status bytes 0x30, 0x31, 0x30 give blown, not blown,
// blown, in the order of the names in fuses. The text is returned only when all three bytes are
// there.
QString Atc1608FuseReport(const ReaderReply& reply)
{
    const char* fuses[] = {"厂商熔丝", "卡商熔丝", "发行商熔丝"};
    QString text = QStringLiteral("读熔丝成功");
    for (int i = 0; i < 3; ++i) {
        // Kept as an int so that a negative result, the sign of a missing byte, stays apart from
        // the byte values 0 to 255.
        const int b = reply.status(6 + i);
        // Throwing drops the lines gathered so far, so no report with one or two fuses gets out.
        if (b < 0) throw CardDataError{};
        // Any value but 0x30 is reported as not blown.
        text += QStringLiteral("\r\n") + QString::fromUtf8(fuses[i]) + (b == 0x30 ? QStringLiteral("已熔断") : QStringLiteral("未熔断"));
    }
    return text;
}

// The parameters at the end are built from the lists and boxes, so these have to be created first.
Atc1608Page::Atc1608Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent)
    : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("Atc1608Page"));
    // Built once and used for both the list and the type parameter, which keeps captions and codes
    // in step.
    const CodeRows types = passwordTypes();
    ATC1608RESET = cardButton(this, this, "ATC1608RESET", "卡复位", &Atc1608Page::onATC1608RESETClicked);
    ATC1608PassModel1 = cardList(this, QStringLiteral("ATC1608PassModel1"), rowTexts(types));
    // The passwords an unpersonalised card answers to.
    ATC1608pass1 = cardHexBox(this, QStringLiteral("ATC1608pass1"), QStringLiteral("FF"));
    ATC1608pass2 = cardHexBox(this, QStringLiteral("ATC1608pass2"), QStringLiteral("FF"));
    ATC1608pass3 = cardHexBox(this, QStringLiteral("ATC1608pass3"), QStringLiteral("FF"));
    ATC1608PASS = cardButton(this, this, "ATC1608PASS", "验证密码", &Atc1608Page::onATC1608PASSClicked);
    ATC1608AreaModel1 = cardList(this, QStringLiteral("ATC1608AreaModel1"), rowTexts(kZones));
    ATC1608Add = cardHexBox(this, QStringLiteral("ATC1608Add"), QStringLiteral("00"));
    ATC1608Long = cardHexBox(this, QStringLiteral("ATC1608Long"), QStringLiteral("80"));
    ATC1608READ = cardButton(this, this, "ATC1608READ", "读数据", &Atc1608Page::onATC1608READClicked);
    ATC1608Write = cardButton(this, this, "ATC1608Write", "写数据", &Atc1608Page::onATC1608WriteClicked);
    ATC1608READRongsi = cardButton(this, this, "ATC1608READRongsi", "读熔丝", &Atc1608Page::onATC1608READRongsiClicked);
    ATC1608WriteRongsi = cardButton(this, this, "ATC1608WriteRongsi", "写熔丝", &Atc1608Page::onATC1608WriteRongsiClicked);
    // Both the name and the preset come from i + 1: the first box is ATC1608Vri01 with 01, the
    // last ATC1608Vri08 with 08. The name's fixed zero suits numbers of one digit.
    for (int i = 0; i < 8; ++i)
        ATC1608Vri[size_t(i)] = cardHexBox(this, QStringLiteral("ATC1608Vri0%1").arg(i + 1), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    ATC1608Format = cardButton(this, this, "ATC1608Format", "初始化认证区", &Atc1608Page::onATC1608FormatClicked);
    ATC1608verify = cardButton(this, this, "ATC1608verify", "校验认证区", &Atc1608Page::onATC1608verifyClicked);

    // Columns 0 to 4 hold the password part, 5 to 7 the zone part and 8 the data and fuse buttons.
    // The empty column 9 and row 6 take the spare room.
    auto* g = new QGridLayout(this);
    g->addWidget(ATC1608RESET, 0, 0);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(31)"), QStringLiteral("密码类型")), 1, 0);
    g->addWidget(ATC1608PassModel1, 1, 1, 1, 3);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(30)"), QStringLiteral("密码 ")), 2, 0);
    g->addWidget(ATC1608pass1, 2, 1);
    g->addWidget(ATC1608pass2, 2, 2);
    g->addWidget(ATC1608pass3, 2, 3);
    g->addWidget(ATC1608PASS, 2, 4);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(32)"), QStringLiteral("区号")), 1, 5);
    g->addWidget(ATC1608AreaModel1, 1, 6, 1, 2);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(33)"), QStringLiteral("起始地址")), 2, 5);
    g->addWidget(ATC1608Add, 2, 6);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(34)"), QStringLiteral("长度")), 3, 5);
    g->addWidget(ATC1608Long, 3, 6);
    g->addWidget(ATC1608READ, 1, 8);
    g->addWidget(ATC1608Write, 2, 8);
    g->addWidget(ATC1608READRongsi, 3, 8);
    g->addWidget(ATC1608WriteRongsi, 4, 8);
    // The key boxes share a line with the two buttons that send them, spanning the nine columns in
    // use.
    auto* keys = new QHBoxLayout;
    for (QLineEdit* k : ATC1608Vri) keys->addWidget(k);
    keys->addWidget(ATC1608Format);
    keys->addWidget(ATC1608verify);
    keys->addStretch(1);
    g->addLayout(keys, 5, 0, 1, 9);
    g->setColumnStretch(9, 1);
    g->setRowStretch(6, 1);

    const auto box = &CardParam::fromBox;
    const CardParam type = CardParam::choice(ATC1608PassModel1, types, QStringLiteral("错误的密码类型数据"));
    const CardParam zone = CardParam::choice(ATC1608AreaModel1, kZones, QStringLiteral("错误的区号数据"));
    // Three parameters: here the start address is a single box.
    const std::vector<CardParam> range{zone, box(ATC1608Add), box(ATC1608Long)};
    std::vector<CardParam> key;
    // Keeps the order Vri01 to Vri08. Initialising and checking must send the key in the same
    // order, which the shared list ensures.
    for (QLineEdit* k : ATC1608Vri) key.push_back(box(k));

    reset_ = cardResetCommand(kAtc1608);
    // The outcomes are written out because 'W' carries a title of its own, while the other four go
    // without one.
    verify_ = cardCommand(kAtc1608, 0x31, "验证密码", {type, box(ATC1608pass1), box(ATC1608pass2), box(ATC1608pass3)},
                          {{'Y', QStringLiteral("验证密码成功")},
                           {'N', QStringLiteral("验证密码失败")},
                           {'E', kNoCard},
                           {'F', QStringLiteral("卡已报废或应用块报废")},
                           {'W', kNotAtIc, QStringLiteral("校验密码")}},
                          3);
    read_ = readingGrid(cardCommand(kAtc1608, 0x32, "读数据", range, cardOutcomes("读数据成功", "读数据失败"), 3), 6);
    // ATC1608Long is the last parameter of range and also goes to writingGrid directly.
    write_ = writingGrid(cardCommand(kAtc1608, 0x33, "写数据", range, cardOutcomes("写数据成功", "写数据失败"), 3), ATC1608Long);
    // Has no parameters: one command asks for all three fuses. The success text given here gives
    // way to the report set in the next line.
    readFuses_ = cardCommand(kAtc1608, 0x34, "读熔丝", {}, cardOutcomes("读熔丝成功", "读熔丝失败"));
    readFuses_.successText = &Atc1608FuseReport;  // a short reply ends in ShowDataError, not in a report
    // Also sent without parameters, so nothing on the page selects a particular fuse.
    writeFuse_ = cardCommand(kAtc1608, 0x35, "写熔丝", {}, cardOutcomes("写熔丝成功", "写熔丝失败"));
    format_ = cardCommand(kAtc1608, 0x36, "初始化认证区", key, cardOutcomes("初始化认证区成功", "初始化认证区失败"));
    // Sends the same eight key boxes as format_; the command code alone, 0x37 instead of 0x36,
    // makes it a check rather than an initialisation.
    verifyAuth_ = cardCommand(kAtc1608, 0x37, "校验认证区", key, cardOutcomes("校验认证区成功", "校验认证区失败"));
}

// Each handler runs one fixed command; the choices in the two lists come in through its
// parameters, so no branching is needed here.
void Atc1608Page::onATC1608RESETClicked() { RunCardCommand(ctx_, grid_, reset_); }
void Atc1608Page::onATC1608PASSClicked() { RunCardCommand(ctx_, grid_, verify_); }
void Atc1608Page::onATC1608READClicked() { RunCardCommand(ctx_, grid_, read_); }
void Atc1608Page::onATC1608WriteClicked() { RunCardCommand(ctx_, grid_, write_); }
void Atc1608Page::onATC1608READRongsiClicked() { RunCardCommand(ctx_, grid_, readFuses_); }
void Atc1608Page::onATC1608WriteRongsiClicked() { RunCardCommand(ctx_, grid_, writeFuse_); }
void Atc1608Page::onATC1608FormatClicked() { RunCardCommand(ctx_, grid_, format_); }
void Atc1608Page::onATC1608verifyClicked() { RunCardCommand(ctx_, grid_, verifyAuth_); }
