/*
 * Offers reset, PSC check and change, and memory and protection-bit access for one card type. The
 * constructor builds the boxes first and then one CardCommand per button; a click only passes that
 * row, the context and the shared grid to RunCardCommand. The state kept between clicks is the
 * last PSC the card accepted: a verify or change refreshes it through its afterSuccess hook, and
 * the next change sends it as the old code.
 */
#include "reader/contact/Sle4428Page.h"

#include "reader/contact/CardPageParts.h"
#include "reader/contact/ICGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr uint8_t kSle4428 = 0x39;
}

Sle4428Page::Sle4428Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent)
    : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("Sle4428Page"));
    // Two boxes, because addresses up to 0x03FF need two bytes. The length starts at 80, which is
    // 128 bytes and fills the grid exactly; eight such runs cover the 1 KiB.
    SL4428Add1 = cardHexBox(this, QStringLiteral("SL4428Add1"), QStringLiteral("00"));
    SL4428Add2 = cardHexBox(this, QStringLiteral("SL4428Add2"), QStringLiteral("00"));
    SL4428Long = cardHexBox(this, QStringLiteral("SL4428Long"), QStringLiteral("80"));
    // The factory PSC of an SLE4428 card.
    SL4428Pass1 = cardHexBox(this, QStringLiteral("SL4428Pass1"), QStringLiteral("FF"));
    SL4428Pass2 = cardHexBox(this, QStringLiteral("SL4428Pass2"), QStringLiteral("FF"));
    SL4428RESET = cardButton(this, this, "SL4428RESET", "卡复位", &Sle4428Page::onSL4428RESETClicked);
    SL4428PASS = cardButton(this, this, "SL4428PASS", "校验密码", &Sle4428Page::onSL4428PASSClicked);
    SL4428CHANGE = cardButton(this, this, "SL4428CHANGE", "更改密码", &Sle4428Page::onSL4428CHANGEClicked);
    SL4428READAREA = cardButton(this, this, "SL4428READAREA", "读存储区", &Sle4428Page::onSL4428READAREAClicked);
    SL4428READBIT = cardButton(this, this, "SL4428READBIT", "读保护位", &Sle4428Page::onSL4428READBITClicked);
    SL4428WRITENO = cardButton(this, this, "SL4428WRITENO", "不带保护位写数据", &Sle4428Page::onSL4428WRITENOClicked);
    SL4428WRITEYES = cardButton(this, this, "SL4428WRITEYES", "带保护位写数据", &Sle4428Page::onSL4428WRITEYESClicked);

    auto* g = new QGridLayout(this);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(0)"), QStringLiteral("起始地址(0x0000-0x03FF)")), 0, 0);
    g->addWidget(SL4428Add1, 0, 1);
    g->addWidget(SL4428Add2, 0, 2);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(1)"), QStringLiteral("长度(0x01--0x80)")), 1, 0);
    g->addWidget(SL4428Long, 1, 1);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(16)"), QStringLiteral("密码")), 2, 0);
    g->addWidget(SL4428Pass1, 2, 1);
    g->addWidget(SL4428Pass2, 2, 2);
    g->addWidget(SL4428RESET, 0, 4);
    g->addWidget(SL4428PASS, 1, 4);
    g->addWidget(SL4428CHANGE, 2, 4);
    g->addWidget(SL4428READAREA, 0, 5);
    g->addWidget(SL4428READBIT, 1, 5);
    g->addWidget(SL4428WRITENO, 2, 5);
    g->addWidget(SL4428WRITEYES, 3, 5);
    g->setColumnMinimumWidth(3, 24);
    g->setColumnStretch(6, 1);
    g->setRowStretch(4, 1);

    const auto box = &CardParam::fromBox;
    // The reads and writes share these three parameters. The box pointers are taken here, so the
    // boxes must already exist.
    const std::vector<CardParam> range{box(SL4428Add1), box(SL4428Add2), box(SL4428Long)};
    reset_ = cardResetCommand(kSle4428);
    verify_ = cardCommand(kSle4428, 0x33, "校验密码", {box(SL4428Pass1), box(SL4428Pass2)},
                          cardOutcomes("校验密码成功", "校验密码失败"));
    // Only the verify row gets an answer 'F' here; its text tells the operator that the card is
    // scrapped.
    verify_.outcomes.push_back({'F', QStringLiteral("卡巳报废")});
    verify_.afterSuccess = [this](const ReaderReply&) { rememberPsc(); };
    // The lambda reads SL4428PassOld when called, not now. After FF FF is verified, typing 12 34
    // and changing sends FF FF 12 34; once that succeeds, the next change starts with 12 34.
    const CardParam old = CardParam::from([this] { return std::vector<uint8_t>(SL4428PassOld.begin(), SL4428PassOld.end()); });
    change_ = cardCommand(kSle4428, 0x36, "更改密码", {old, box(SL4428Pass1), box(SL4428Pass2)},
                          cardOutcomes("更改密码成功", "更改密码失败", kNotAllowed));
    // The card now holds the new PSC: a later change must present that one.
    change_.afterSuccess = [this](const ReaderReply&) { rememberPsc(); };
    readArea_ = readingGrid(cardCommand(kSle4428, 0x31, "读存储区", range, cardOutcomes("读数据成功", "读数据失败", kNotAllowed)), 6);
    readBits_ = readingGrid(cardCommand(kSle4428, 0x32, "读保护位", range, cardOutcomes("读保护位成功", "读保护位失败", kNotAllowed)), 6);
    writeNo_ = writingGrid(cardCommand(kSle4428, 0x34, "不带保护位写数据", range, cardOutcomes("写数据成功", "写数据失败", kNotAllowed)),
                           SL4428Long);
    // Copied once writeNo_ is complete, so range, outcomes and grid handling are the same and just
    // operation and title differ. A setting meant for both writes must be made above this line.
    writeYes_ = writeNo_;
    writeYes_.op = 0x35;
    writeYes_.title = QStringLiteral("带保护位写数据");
}

void Sle4428Page::rememberPsc()
{
    // Both boxes are parsed before the assignment, so if either parse throws, the old pair stays
    // whole. The bytes come from the boxes as they stand now, not from the frame that was sent.
    SL4428PassOld = {hexTextByte(SL4428Pass1->text()), hexTextByte(SL4428Pass2->text())};
}

void Sle4428Page::onSL4428RESETClicked() { RunCardCommand(ctx_, grid_, reset_); }
void Sle4428Page::onSL4428PASSClicked() { RunCardCommand(ctx_, grid_, verify_); }
void Sle4428Page::onSL4428CHANGEClicked() { RunCardCommand(ctx_, grid_, change_); }
void Sle4428Page::onSL4428READAREAClicked() { RunCardCommand(ctx_, grid_, readArea_); }
void Sle4428Page::onSL4428READBITClicked() { RunCardCommand(ctx_, grid_, readBits_); }
void Sle4428Page::onSL4428WRITENOClicked() { RunCardCommand(ctx_, grid_, writeNo_); }
void Sle4428Page::onSL4428WRITEYESClicked() { RunCardCommand(ctx_, grid_, writeYes_); }
