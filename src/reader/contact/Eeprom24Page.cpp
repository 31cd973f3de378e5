/*
 * Drives the 24Cxx EEPROM page, which sets the card type, reads into the shared grid and writes
 * from it with or without parity. One table links each type name to its code and address range,
 * and feeds the list, the frames and the range caption. The constructor turns the entry boxes into
 * four stored commands, and the click handlers only pass these to RunCardCommand. Boxes and list
 * are read at the click, so the stored commands never need rebuilding.
 */
#include "reader/contact/Eeprom24Page.h"

#include "reader/contact/CardPageParts.h"
#include "reader/contact/ICGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr uint8_t k24Cxx = 0x36;

// One row per card type; name is both the list text and the lookup key, so changing it changes
// what the operator must type.
struct Eeprom24Type {
    const char* name;
    uint8_t code;
    const char* range;
};
// Each range ends at the card's size in bytes minus one: a 24C04 holds 512 bytes, hence 0x01FF.
// The first row is the type shown when the page opens.
const Eeprom24Type kTypes[] = {
    {"24C01", 0x30, "起始地址范围:0x0000-0x007F"}, {"24C02", 0x31, "起始地址范围:0x0000-0x00FF"},
    {"24C04", 0x32, "起始地址范围:0x0000-0x01FF"}, {"24C08", 0x33, "起始地址范围:0x0000-0x03FF"},
    {"24C16", 0x34, "起始地址范围:0x0000-0x07FF"}, {"24C32", 0x35, "起始地址范围:0x0000-0x0FFF"},
    {"24C64", 0x36, "起始地址范围:0x0000-0x1FFF"},
};

// The result points into the static table and stays valid; it is null for text that names no type.
const Eeprom24Type* typeOf(const QString& text)
{
    for (const Eeprom24Type& t : kTypes)
        if (text == QLatin1String(t.name)) return &t;
    return nullptr;
}

}  // namespace

uint8_t IC24TypeCode(const QString& text)
{
    const Eeprom24Type* t = typeOf(text);
    return t ? t->code : 0x00;
}

Eeprom24Page::Eeprom24Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent)
    : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("Eeprom24Page"));
    QStringList names;
    for (const Eeprom24Type& t : kTypes) names << QLatin1String(t.name);
    IC24XXCOMB = cardList(this, QStringLiteral("IC24XXCOMB"), names);
    // Typing in the list updates the caption at once through this signal.
    connect(IC24XXCOMB->lineEdit(), &QLineEdit::textEdited, this, [this] { onIC24XXCOMBChange(); });
    IC24XXADD1 = cardHexBox(this, QStringLiteral("IC24XXADD1"), QStringLiteral("00"));
    IC24XXADD2 = cardHexBox(this, QStringLiteral("IC24XXADD2"), QStringLiteral("00"));
    IC24XXLONG = cardHexBox(this, QStringLiteral("IC24XXLONG"), QStringLiteral("80"));
    IC24TYPE = cardButton(this, this, "IC24TYPE", "卡类型", &Eeprom24Page::onIC24TYPEClicked);
    IC24XXREAD = cardButton(this, this, "IC24XXREAD", "读数据", &Eeprom24Page::onIC24XXREADClicked);
    IC24XXWRITE = cardButton(this, this, "IC24XXWRITE", "不带校验写数据", &Eeprom24Page::onIC24XXWRITEClicked);
    IC24XXWRITEParity = cardButton(this, this, "IC24XXWRITEParity", "带校验写数据", &Eeprom24Page::onIC24XXWRITEParityClicked);
    IC24XXADDVAID = cardLabel(this, QStringLiteral("IC24XXADDVAID"), QStringLiteral("起始地址范围"));

    auto* g = new QGridLayout(this);
    g->addWidget(IC24XXCOMB, 0, 0);
    g->addWidget(IC24TYPE, 0, 1);
    g->addWidget(IC24XXADDVAID, 1, 0);
    g->addWidget(IC24XXADD1, 1, 1);
    g->addWidget(IC24XXADD2, 1, 2);
    g->addWidget(cardLabel(this, QStringLiteral("ICLabel110(37)"), QStringLiteral("长度范围： 0x01--0x80")), 2, 0);
    g->addWidget(IC24XXLONG, 2, 1);
    g->addWidget(IC24XXREAD, 0, 4);
    g->addWidget(IC24XXWRITE, 1, 4);
    g->addWidget(IC24XXWRITEParity, 2, 4);
    g->setColumnMinimumWidth(3, 24);
    g->setColumnStretch(5, 1);
    g->setRowStretch(3, 1);

    const auto box = &CardParam::fromBox;
    // The lambda looks at the list each time a frame is built, so the type byte follows the
    // current text. It captures this, which holds because the commands are members of the page.
    const CardParam type = CardParam::from([this] { return std::vector<uint8_t>{IC24TypeCode(IC24XXCOMB->currentText())}; });
    // The order here is the order in the frame: type, the two address bytes, then the length.
    const std::vector<CardParam> range{type, box(IC24XXADD1), box(IC24XXADD2), box(IC24XXLONG)};
    type_ = cardCommand(k24Cxx, 0x30, "卡类型", {type}, cardOutcomes("设置成功", "设置失败 "), 3);
    // Choosing a row does not emit textEdited, so after such a choice the caption catches up here,
    // once the reader has accepted the type and its box is closed.
    type_.afterSuccess = [this](const ReaderReply&) { refreshRange(); };
    // The status is read at offset 3 and the data starts at offset 7. fixedCount stays -1, so no
    // exact number of bytes is demanded.
    read_ = readingGrid(cardCommand(k24Cxx, 0x31, "读数据", range, cardOutcomes("读数据成功", "读数据失败"), 3), 7);
    // IC24XXLONG serves twice: as the last parameter and as the number of cells. With "80" the
    // frame carries the byte 0x80 followed by 128 cell bytes.
    write_ = writingGrid(cardCommand(k24Cxx, 0x32, "不带校验写数据", range, cardOutcomes("写数据成功", "写数据失败"), 3), IC24XXLONG);
    // Copied only once write_ is complete, so both writes share parameters, outcomes and length
    // box. A later change to write_ would not reach this copy.
    writeParity_ = write_;
    writeParity_.op = 0x33;
    writeParity_.title = QStringLiteral("带校验写数据");
}

void Eeprom24Page::refreshRange()
{
    if (const Eeprom24Type* t = typeOf(IC24XXCOMB->currentText())) IC24XXADDVAID->setText(QString::fromUtf8(t->range));
}

void Eeprom24Page::onIC24XXCOMBChange() { refreshRange(); }
void Eeprom24Page::onIC24TYPEClicked() { RunCardCommand(ctx_, grid_, type_); }
void Eeprom24Page::onIC24XXREADClicked() { RunCardCommand(ctx_, grid_, read_); }
void Eeprom24Page::onIC24XXWRITEClicked() { RunCardCommand(ctx_, grid_, write_); }
void Eeprom24Page::onIC24XXWRITEParityClicked() { RunCardCommand(ctx_, grid_, writeParity_); }
