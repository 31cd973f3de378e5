/*
 * Turns each button of a memory-card page into one stored CardCommand that RunCardCommand carries
 * out with the shared grid. The constructor creates the buttons and input boxes, lays them out and
 * calls buildCommands last, because the rows take pointers to the boxes. After that a click just
 * picks its row. Verify and change read the three code boxes, the main-memory commands and the
 * protection write use address and length, and the other two reads send no parameters.
 */
#include "reader/contact/Sle4442Page.h"

#include "platform/Widgets.h"
#include "reader/contact/ICGrid.h"
#include "reader/link/HexKeyFilter.h"
#include "reader/link/ReaderFrame.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint8_t kSle4442 = 0x38;

// Each box stands for one byte: two characters at most, with a key filter on typing. It can still
// be left empty.
QLineEdit* hexBox(QWidget* parent, const char* name, const char* text)
{
    auto* b = named(new QLineEdit(QLatin1String(text), parent), QLatin1String(name));
    b->setMaxLength(2);
    b->setFixedWidth(36);
    HexKeyFilter::install(b);
    return b;
}

// Wordings for the answers 'E' and 'W': 'E' reads the same in each row built here, while 'W' has
// two variants chosen per command.
const QString kNoCard = QStringLiteral("读卡器中无卡");
const QString kNotAtIc = QStringLiteral("卡不在IC卡操作位置上");
const QString kNotAllowed = QStringLiteral("卡不在允许操作的位置上");

}  // namespace

Sle4442Page::Sle4442Page(ReaderContext& ctx, ICGrid& grid, QWidget* parent)
    : QWidget(parent), ctx_(ctx), grid_(grid)
{
    setObjectName(QStringLiteral("Sle4442Page"));
    // b is a reference so that the member itself receives the new button. The connection captures
    // only this and h, since the parameters are gone once the helper returns.
    auto button = [this](QPushButton*& b, const char* name, const char* caption, void (Sle4442Page::*h)()) {
        b = named(new QPushButton(QString::fromUtf8(caption), this), QLatin1String(name));
        connect(b, &QPushButton::clicked, this, [this, h] { (this->*h)(); });
    };
    button(SLE4442RESET, "SLE4442RESET", "卡复位", &Sle4442Page::onSLE4442RESETClicked);
    button(SL4442Pass, "SL4442Pass", "校验密码", &Sle4442Page::onSL4442PassClicked);
    button(SL4442Change, "SL4442Change", "更改密码", &Sle4442Page::onSL4442ChangeClicked);
    button(SL4442ReadAnquan, "SL4442ReadAnquan", "读 PSC", &Sle4442Page::onSL4442ReadAnquanClicked);
    button(SL4442ReadCenChu, "SL4442ReadCenChu", "读存储区", &Sle4442Page::onSL4442ReadCenChuClicked);
    button(SL4442WriteCenChu, "SL4442WriteCenChu", "写存储区", &Sle4442Page::onSL4442WriteCenChuClicked);
    button(SL4442ReadBaoHu, "SL4442ReadBaoHu", "读保护区", &Sle4442Page::onSL4442ReadBaoHuClicked);
    button(SL4442WriteBaoHu, "SL4442WriteBaoHu", "写保护区", &Sle4442Page::onSL4442WriteBaoHuClicked);
    // The factory PSC of an SLE4442 card.
    SL4442Pass1 = hexBox(this, "SL4442Pass1", "FF");
    SL4442Pass2 = hexBox(this, "SL4442Pass2", "FF");
    SL4442Pass3 = hexBox(this, "SL4442Pass3", "FF");
    SL4442Add1 = hexBox(this, "SL4442Add1", "00");
    // 80 is 128 bytes, one full grid. With address 00 and then 80, two runs cover the whole range
    // 00 to FF.
    SL4442Long = hexBox(this, "SL4442Long", "80");
    ICLabel110_15 = named(new QLabel(QStringLiteral("密码 :"), this), QStringLiteral("ICLabel110(15)"));
    ICLabel110_3 = named(new QLabel(QStringLiteral("起始地址:"), this), QStringLiteral("ICLabel110(3)"));
    ICLabel110_4 = named(new QLabel(QStringLiteral("长度:"), this), QStringLiteral("ICLabel110(4)"));
    ICLabel110_2 = named(new QLabel(QStringLiteral("存储区地址范围 :0x00-0xFF       存储区长度范围 :0x01--0x80"), this),
                         QStringLiteral("ICLabel110(2)"));
    ICLabel110_38 = named(new QLabel(QStringLiteral("保护区地址范围 :0x00-0x1F       保护区长度范围 :0x01--0x20"), this),
                          QStringLiteral("ICLabel110(38)"));

    // Left: reset, verify with the three PSC boxes, change, read PSC. Right: the memory
    // commands with the address box and the length box below it.
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    g->addWidget(SLE4442RESET, 0, 0);
    g->addWidget(SL4442Pass, 1, 0);
    auto* psc = new QHBoxLayout;
    psc->addWidget(ICLabel110_15);
    psc->addWidget(SL4442Pass1);
    psc->addWidget(SL4442Pass2);
    psc->addWidget(SL4442Pass3);
    psc->addStretch(1);
    g->addLayout(psc, 1, 1);
    g->addWidget(SL4442Change, 2, 0);
    g->addWidget(SL4442ReadAnquan, 3, 0);
    g->setColumnMinimumWidth(2, 24);
    g->addWidget(SL4442ReadCenChu, 0, 3);
    g->addWidget(SL4442WriteCenChu, 1, 3);
    g->addWidget(SL4442ReadBaoHu, 2, 3);
    g->addWidget(SL4442WriteBaoHu, 3, 3);
    g->addWidget(ICLabel110_3, 0, 4);
    g->addWidget(SL4442Add1, 0, 5);
    g->addWidget(ICLabel110_4, 1, 4);
    g->addWidget(SL4442Long, 1, 5);
    g->setColumnStretch(6, 1);
    v->addWidget(ICLabel110_2);
    v->addWidget(ICLabel110_38);
    v->addStretch(1);

    // Must follow the creation of the boxes: fromBox and lengthBox are given the pointers as they
    // are now.
    buildCommands();
}

void Sle4442Page::buildCommands()
{
    using Grid = CardCommand::Grid;
    const auto box = &CardParam::fromBox;
    // Shared by verify_ and change_: the same boxes supply the code to check and the new code to
    // set.
    const std::vector<CardParam> psc{box(SL4442Pass1), box(SL4442Pass2), box(SL4442Pass3)};
    const std::vector<CardParam> addressLength{box(SL4442Add1), box(SL4442Long)};
    // 'Y', 'N', 'E', 'W' in the words of each command.
    auto outcomes = [](const char* yes, const char* no, const QString& w) {
        return std::vector<CardOutcome>{{'Y', QString::fromUtf8(yes)}, {'N', QString::fromUtf8(no)}, {'E', kNoCard}, {'W', w}};
    };

    reset_ = cardResetCommand(kSle4442);

    verify_.title = QStringLiteral("校验密码");
    verify_.cls = kSle4442;
    verify_.op = 0x34;
    verify_.params = psc;
    verify_.outcomes = outcomes("校验密码成功 ", "校验密码失败", kNotAtIc);
    verify_.outcomes.push_back({'F', QStringLiteral("卡巳报废")});

    // Sends only the three boxes and no old PSC, so this page has no code to remember between
    // commands.
    change_.title = QStringLiteral("更改密码");
    change_.cls = kSle4442;
    change_.op = 0x37;
    change_.params = psc;
    change_.outcomes = outcomes("更改密码成功 ", "更改密码失败", kNotAllowed);

    readPsc_.title = QStringLiteral("读PSC");
    readPsc_.cls = kSle4442;
    readPsc_.op = 0x33;
    readPsc_.outcomes = outcomes("读PSC成功", "读PSC失败", kNotAllowed);
    // Lists the reply bytes from position 3 on, two digits and a space each: 12, AB and FF give
    // "12 AB FF " on the second line.
    readPsc_.successText = [](const ReaderReply& r) {
        QString t = QStringLiteral("读PSC成功\r\n");
        for (uint8_t b : r.data(3)) t += hexByte(b) + QLatin1Char(' ');
        return t;
    };

    readMain_.title = QStringLiteral("读存储区");
    readMain_.cls = kSle4442;
    readMain_.op = 0x31;
    readMain_.params = addressLength;
    readMain_.grid = Grid::ReadInto;
    // Position 5 goes with the two parameter bytes of this command; the reads that send none take
    // their data from position 3.
    readMain_.dataAt = 5;
    readMain_.outcomes = outcomes("读数据成功", "读数据失败", kNotAllowed);

    writeMain_.title = QStringLiteral("写存储区");
    writeMain_.cls = kSle4442;
    writeMain_.op = 0x35;
    writeMain_.params = addressLength;
    writeMain_.grid = Grid::WriteFrom;
    // The same box is also the second parameter, so the length in the frame and the one used for
    // the grid have a single source.
    writeMain_.lengthBox = SL4442Long;
    writeMain_.outcomes = outcomes("写数据成功", "写数据失败", kNotAtIc);

    readProtection_.title = QStringLiteral("读保护位");
    readProtection_.cls = kSle4442;
    readProtection_.op = 0x32;
    readProtection_.grid = Grid::ReadInto;
    readProtection_.dataAt = 3;
    // This command has no parameters, so the address and length boxes play no part; 32 is the size
    // of the protected range 00 to 1F.
    readProtection_.fixedCount = 32;
    readProtection_.outcomes = outcomes("读保护位成功", "读保护位失败", kNotAtIc);

    // Copied once writeMain_ is complete, so parameters, grid direction, length box and outcomes
    // carry over.
    writeProtection_ = writeMain_;
    writeProtection_.title = QStringLiteral("写保护区");
    writeProtection_.op = 0x36;
    // 0x20 is 32 bytes, as the label on the page states. The length box starts at 80, which is
    // above this limit.
    writeProtection_.lengthLimit = 0x20;
    writeProtection_.limitText = QStringLiteral("数据长度有误");
}

void Sle4442Page::onSLE4442RESETClicked() { RunCardCommand(ctx_, grid_, reset_); }
void Sle4442Page::onSL4442PassClicked() { RunCardCommand(ctx_, grid_, verify_); }
void Sle4442Page::onSL4442ChangeClicked() { RunCardCommand(ctx_, grid_, change_); }
void Sle4442Page::onSL4442ReadAnquanClicked() { RunCardCommand(ctx_, grid_, readPsc_); }
void Sle4442Page::onSL4442ReadCenChuClicked() { RunCardCommand(ctx_, grid_, readMain_); }
void Sle4442Page::onSL4442WriteCenChuClicked() { RunCardCommand(ctx_, grid_, writeMain_); }
void Sle4442Page::onSL4442ReadBaoHuClicked() { RunCardCommand(ctx_, grid_, readProtection_); }
void Sle4442Page::onSL4442WriteBaoHuClicked() { RunCardCommand(ctx_, grid_, writeProtection_); }
