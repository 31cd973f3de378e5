#include "reader/contactless/MifarePage.h"

#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/link/HexKeyFilter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

uint8_t RFSectorNo = 100;
uint8_t RFBlockNo = 100;

namespace {

// Unselecting an option from code must leave its group with nothing chosen.
void unselect(QRadioButton* o)
{
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
}

const char* const kSixteenColumns = "00   01    02   03   04    05   06   07    08   09   0A  0B   0C   0D   0E  0F";
const char* const kFourColumns = "00   01    02   03";

}  // namespace

MifarePage::MifarePage(ReaderContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("MifarePage"));
    auto* grid = new QGridLayout(this);

    ICframeComm3 = named(new QGroupBox(QStringLiteral("射频卡类型"), this), QStringLiteral("ICframeComm(3)"));
    auto* types = new QVBoxLayout(ICframeComm3);
    const char* captions[] = {"S50 Card", "S70 Card", "Ultralight Card"};
    for (int i = 0; i < 3; ++i) {
        RFCARDTYPEOption[size_t(i)] = named(new QRadioButton(QLatin1String(captions[i]), ICframeComm3), indexed(QStringLiteral("RFCARDTYPEOption"), i));
        types->addWidget(RFCARDTYPEOption[size_t(i)]);
        connect(RFCARDTYPEOption[size_t(i)], &QRadioButton::clicked, this, [this, i] { SetRFCardType(int16_t(i)); });
    }
    RFCARDTYPEOption[0]->setChecked(true);
    grid->addWidget(ICframeComm3, 0, 0);

    RFcardFrame1 = named(new QGroupBox(QStringLiteral("命令"), this), QStringLiteral("RFcardFrame1"));
    auto* f = new QVBoxLayout(RFcardFrame1);
    RFPasswordListLabel = named(new QLabel(QStringLiteral("预设密码列表"), RFcardFrame1), QStringLiteral("RFPasswordListLabel"));
    RFPasswordList = named(new QComboBox(RFcardFrame1), QStringLiteral("RFPasswordList"));
    RFPasswordList->setEditable(false);
    RFPasswordList->addItems({QStringLiteral("7B3E95C1D02A"), QStringLiteral("5E8D2B7C9F14"), QStringLiteral("C6194E0A73D8")});
    RFPasswordList->setCurrentIndex(-1);  // no row chosen until the console's load
    connect(RFPasswordList, &QComboBox::activated, this, [this] { onRFPasswordListClicked(); });
    f->addWidget(RFPasswordListLabel);
    f->addWidget(RFPasswordList);
    auto* keyRow = new QHBoxLayout;
    Labelpass = named(new QLabel(QStringLiteral("扇区密码"), RFcardFrame1), QStringLiteral("Labelpass"));
    keyRow->addWidget(Labelpass);
    for (int i = 0; i < 6; ++i) {
        p[size_t(i)] = named(new QLineEdit(QStringLiteral("FF"), RFcardFrame1), QStringLiteral("p%1").arg(i + 1));
        p[size_t(i)]->setMaximumWidth(36);
        HexKeyFilter::install(p[size_t(i)]);
        keyRow->addWidget(p[size_t(i)]);
    }
    f->addLayout(keyRow);
    auto* abRow = new QHBoxLayout;
    RfKeyAB1 = named(new QRadioButton(QStringLiteral("KEY A"), RFcardFrame1), QStringLiteral("RfKeyAB1"));
    RfKeyAB2 = named(new QRadioButton(QStringLiteral("KEY B"), RFcardFrame1), QStringLiteral("RfKeyAB2"));
    RfKeyAB1->setChecked(true);
    abRow->addWidget(RfKeyAB1);
    abRow->addWidget(RfKeyAB2);
    f->addLayout(abRow);
    CmdRpassword = named(new QPushButton(QStringLiteral("校验密码"), RFcardFrame1), QStringLiteral("CmdRpassword"));
    CmdRchange = named(new QPushButton(QStringLiteral("更改密码"), RFcardFrame1), QStringLiteral("CmdRchange"));
    CmdRVelue = named(new QPushButton(QStringLiteral("值操作"), RFcardFrame1), QStringLiteral("CmdRVelue"));
    for (QPushButton* b : {CmdRpassword, CmdRchange, CmdRVelue}) f->addWidget(b);
    grid->addWidget(RFcardFrame1, 0, 1, 2, 1);

    ICframeComm2 = named(new QGroupBox(QStringLiteral("选择扇区"), this), QStringLiteral("ICframeComm(2)"));
    auto* sectors = new QGridLayout(ICframeComm2);
    for (int i = 0; i < 40; ++i) {
        Option1[size_t(i)] = named(new QRadioButton(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), ICframeComm2),
                                   indexed(QStringLiteral("Option1"), i));
        sectors->addWidget(Option1[size_t(i)], i / 8, i % 8);
    }
    grid->addWidget(ICframeComm2, 1, 0);

    ICframeComm1 = named(new QGroupBox(QStringLiteral("射频卡数据显示区"), this), QStringLiteral("ICframeComm(1)"));
    auto* data = new QGridLayout(ICframeComm1);
    for (int i = 0; i < 16; ++i) {
        lockNumberCmd[size_t(i)] = named(new QRadioButton(QStringLiteral("块 %1").arg(i), ICframeComm1), indexed(QStringLiteral("lockNumberCmd"), i));
        data->addWidget(lockNumberCmd[size_t(i)], i / 8, i % 8);
    }
    Text1_0 = named(new QLineEdit(QStringLiteral("当前扇区"), ICframeComm1), QStringLiteral("Text1(0)"));
    data->addWidget(Text1_0, 2, 0, 1, 2);
    RFCardDataLabe = named(new QLabel(QLatin1String(kSixteenColumns), ICframeComm1), QStringLiteral("RFCardDataLabe"));
    data->addWidget(RFCardDataLabe, 3, 0, 1, 16);
    auto* cells = new QHBoxLayout;
    for (int i = 0; i < 16; ++i) {
        RFTextLIST[size_t(i)] = named(new QLineEdit(ICframeComm1), indexed(QStringLiteral("RFTextLIST"), i));
        RFTextLIST[size_t(i)]->setMaximumWidth(32);
        HexKeyFilter::install(RFTextLIST[size_t(i)]);
        cells->addWidget(RFTextLIST[size_t(i)]);
    }
    data->addLayout(cells, 4, 0, 1, 16);
    grid->addWidget(ICframeComm1, 2, 0, 1, 2);
}

void MifarePage::SetRFCardType(int16_t type)
{
    for (QLineEdit* c : RFTextLIST) {
        c->clear();
        c->setVisible(false);
    }
    for (QRadioButton* b : lockNumberCmd) {
        b->setEnabled(false);
        unselect(b);
    }
    for (QRadioButton* s : Option1) {
        s->setEnabled(false);
        unselect(s);
    }
    for (QPushButton* b : {CmdRpassword, CmdRchange, CmdRVelue}) b->setEnabled(true);
    RFSectorNo = 100;
    RFBlockNo = 100;

    // Per type: cells shown, sector options and block options enabled.
    struct Shape {
        int firstCell, lastCell, sectors, blocks;
        bool ultraLight;
    };
    static const Shape shapes[] = {{0, 15, 16, 4, false}, {0, 15, 40, 16, false}, {6, 9, 16, 0, true}};
    if (type < 0 || type > 2) return;
    const Shape& s = shapes[type];
    RFCardDataLabe->setText(QLatin1String(s.ultraLight ? kFourColumns : kSixteenColumns));
    for (int i = s.firstCell; i <= s.lastCell; ++i) RFTextLIST[size_t(i)]->setVisible(true);
    for (int i = 0; i < s.sectors; ++i) Option1[size_t(i)]->setEnabled(true);
    for (int i = 0; i < s.blocks; ++i) lockNumberCmd[size_t(i)]->setEnabled(true);
    if (s.ultraLight)  // no keys or value blocks on UltraLight cards
        for (QPushButton* b : {CmdRpassword, CmdRchange, CmdRVelue}) b->setEnabled(false);
}

void MifarePage::onRFPasswordListClicked()
{
    const QString row = RFPasswordList->currentText();
    for (int i = 0; i < 6; ++i) p[size_t(i)]->setText(row.mid(i * 2, 2));
}
