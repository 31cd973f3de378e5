/*
 * Builds the MIFARE card page and keeps its controls in step with the chosen card type, sector and
 * block. Choosing a type runs SetRFCardType, which empties the page and then shows and enables
 * what that type uses. Choosing a sector runs onOption1Clicked, which resets the block choice,
 * data cells and key boxes before it stores the new sector. The choices land in the globals
 * RFSectorNo and RFBlockNo, which the value dialog reads as well. The constructor must have
 * finished before SetRFCardType runs, because that method touches controls created late in it.
 */
#include "reader/contactless/MifarePage.h"

#include "platform/BoxColours.h"
#include "platform/ClickBehaviour.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/contactless/PresetKeys.h"
#include "reader/link/HexByteCell.h"
#include "reader/link/ReaderFrame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The start value 100 lies outside both ranges, sectors 0 to 39 and blocks 0 to 15, so it cannot
// be mistaken for a choice. SetRFCardType puts both back to it.
uint8_t RFSectorNo = 100;
uint8_t RFBlockNo = 100;

namespace {

// Unselecting an option from code must leave its group with nothing chosen.
void unselect(QRadioButton* o)
{
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
    // exclusiveness is lifted for the one call. It must come back afterwards, or the button would
    // stay checked beside a later choice.
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
}

void keepRoomWhenHidden(QWidget* w)
{
    // sizePolicy() returns a copy, so the changed policy has to be set on the widget again to take
    // effect.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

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
    }
    // Chosen as the window is created, before the page's other controls exist; the console's
    // load sets the page up for it.
    RFCARDTYPEOption[0]->setChecked(true);
    // SetRFCardType walks the command buttons, sector and block options and data cells, none of
    // which exist yet at this point. It must not be called from here, only from a click or a load
    // after construction.
    for (int i = 0; i < 3; ++i) onClickBehaviour(RFCARDTYPEOption[size_t(i)], this, [this, i] { SetRFCardType(int16_t(i)); });
    grid->addWidget(ICframeComm3, 0, 0);

    RFcardFrame1 = named(new QGroupBox(QStringLiteral("命令"), this), QStringLiteral("RFcardFrame1"));
    auto* f = new QGridLayout(RFcardFrame1);
    struct ButtonSpec {
        // Address of the member that receives the new button, so that one loop can create, name,
        // connect and lay out the whole column.
        QPushButton** button;
        const char* caption;
        const char* name;
        void (MifarePage::*handler)();
    };
    const ButtonSpec buttons[] = {{&CmdRfind, "寻射频卡", "CmdRfind", &MifarePage::onCmdRfindClicked},
                                  {&CmdRsn, "获得序列号", "CmdRsn", &MifarePage::onCmdRsnClicked},
                                  {&CmdRpassword, "校验密码", "CmdRpassword", &MifarePage::onCmdRpasswordClicked},
                                  {&CmdRread, "读块数据", "CmdRread", &MifarePage::onCmdRreadClicked},
                                  {&CmdRwrite, "写块数据", "CmdRwrite", &MifarePage::onCmdRwriteClicked},
                                  {&CmdRVelue, "值操作", "CmdRVelue", &MifarePage::onCmdRVelueClicked},
                                  {&CmdRchange, "更改密码", "CmdRchange", &MifarePage::onCmdRchangeClicked}};
    auto* buttonColumn = new QVBoxLayout;
    for (const ButtonSpec& b : buttons) {
        *b.button = named(new QPushButton(QString::fromUtf8(b.caption), RFcardFrame1), QLatin1String(b.name));
        connect(*b.button, &QPushButton::clicked, this, b.handler);
        buttonColumn->addWidget(*b.button);
    }
    f->addLayout(buttonColumn, 0, 0);
    // Each caption stands over its field, which keeps the frame narrow enough for a laptop screen.
    auto* fields = new QVBoxLayout;
    f->addLayout(fields, 0, 1);

    RFPasswordListLabel = named(new QLabel(QStringLiteral("预设密码列表"), RFcardFrame1), QStringLiteral("RFPasswordListLabel"));
    RFPasswordList = named(new QComboBox(RFcardFrame1), QStringLiteral("RFPasswordList"));
    RFPasswordList->setEditable(false);
    RFPasswordList->addItems(presetKeys());
    // Adding items to an empty combo box makes Qt select the first row, so the choice has to be
    // taken back after addItems.
    RFPasswordList->setCurrentIndex(-1);  // no row chosen until the console's load
    // Every pick fills the boxes, the row already shown included; the console chooses its row
    // with chooseRow.
    connect(RFPasswordList, &QComboBox::activated, this, [this] { onRFPasswordListClicked(); });
    fields->addWidget(RFPasswordListLabel);
    fields->addWidget(RFPasswordList);
    auto* abRow = new QHBoxLayout;
    // Both key options have RFcardFrame1 as parent, which makes them one auto-exclusive pair. The
    // card type, sector and block options sit in group boxes of their own and so do not disturb
    // this choice.
    RfKeyAB1 = named(new QRadioButton(QStringLiteral("KEY A"), RFcardFrame1), QStringLiteral("RfKeyAB1"));
    RfKeyAB2 = named(new QRadioButton(QStringLiteral("KEY B"), RFcardFrame1), QStringLiteral("RfKeyAB2"));
    RfKeyAB1->setChecked(true);
    abRow->addWidget(RfKeyAB1);
    abRow->addWidget(RfKeyAB2);
    fields->addLayout(abRow);
    Labelpass = named(new QLabel(QStringLiteral("扇区密码"), RFcardFrame1), QStringLiteral("Labelpass"));
    fields->addWidget(Labelpass);
    auto* keyRow = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        p[size_t(i)] = named(new HexByteCell(RFcardFrame1), QStringLiteral("p%1").arg(i + 1));
        p[size_t(i)]->setText(QStringLiteral("FF"));
        p[size_t(i)]->fitWidth(36, TextFit::AtMost);
        keyRow->addWidget(p[size_t(i)]);
    }
    for (int i = 0; i < 6; ++i) {  // a ring: p6 is followed by p1
        // Adding 5 instead of subtracting 1 keeps the index from going negative: for i = 0 the
        // next box is 1 and the previous one is (0 + 5) % 6 = 5.
        p[size_t(i)]->setNeighbours(p[size_t((i + 1) % 6)], p[size_t((i + 5) % 6)]);
        if (i > 0) setTabOrder(p[size_t(i - 1)], p[size_t(i)]);
    }
    fields->addLayout(keyRow);
    ICLabel110_50 = named(new QLabel(QStringLiteral("卡系列号"), RFcardFrame1), QStringLiteral("ICLabel110(50)"));
    RFmessage = named(new QLabel(RFcardFrame1), QStringLiteral("RFmessage"));
    RFmessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addWidget(ICLabel110_50);
    fields->addWidget(RFmessage);
    fields->addStretch(1);
    grid->addWidget(RFcardFrame1, 0, 1, 2, 1);

    ICframeComm2 = named(new QGroupBox(QStringLiteral("选择扇区"), this), QStringLiteral("ICframeComm(2)"));
    auto* sectors = new QGridLayout(ICframeComm2);
    for (int i = 0; i < 40; ++i) {
        // The caption is padded to two decimal digits, so sector 7 reads "07". Eight options go in
        // a row, which puts sector 39 at row 4, column 7.
        Option1[size_t(i)] = named(new QRadioButton(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), ICframeComm2),
                                   indexed(QStringLiteral("Option1"), i));
        sectors->addWidget(Option1[size_t(i)], i / 8, i % 8);
        onClickBehaviour(Option1[size_t(i)], this, [this, i] { onOption1Clicked(i); });
    }
    grid->addWidget(ICframeComm2, 1, 0);

    ICframeComm1 = named(new QGroupBox(QStringLiteral("射频卡数据显示区"), this), QStringLiteral("ICframeComm(1)"));
    auto* data = new QGridLayout(ICframeComm1);
    for (int i = 0; i < 16; ++i) {
        lockNumberCmd[size_t(i)] = named(new QRadioButton(QStringLiteral("块 %1").arg(i), ICframeComm1), indexed(QStringLiteral("lockNumberCmd"), i));
        data->addWidget(lockNumberCmd[size_t(i)], i / 8, i % 8);
        onClickBehaviour(lockNumberCmd[size_t(i)], this, [this, i] { onlockNumberCmdClicked(i); });
    }
    Text1_0 = named(new QLineEdit(QStringLiteral("当前扇区"), ICframeComm1), QStringLiteral("Text1(0)"));
    data->addWidget(Text1_0, 2, 0, 1, 2);
    // Column headers and cells share one grid, so each header stays over its own cell; hidden
    // cells keep their room, so the UltraLight cells 6 to 9 stay where they are.
    auto* cells = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        RFCardDataLabe[size_t(i)] = named(new QLabel(ICframeComm1), indexed(QStringLiteral("RFCardDataLabe"), i));
        cells->addWidget(RFCardDataLabe[size_t(i)], 0, i, Qt::AlignHCenter | Qt::AlignBottom);
        RFTextLIST[size_t(i)] = named(new HexByteCell(ICframeComm1), indexed(QStringLiteral("RFTextLIST"), i));
        RFTextLIST[size_t(i)]->fitWidth(32, TextFit::AtMost);
        cells->addWidget(RFTextLIST[size_t(i)], 1, i, Qt::AlignHCenter | Qt::AlignTop);
        keepRoomWhenHidden(RFCardDataLabe[size_t(i)]);
        keepRoomWhenHidden(RFTextLIST[size_t(i)]);
        cells->setColumnStretch(i, 1);
    }
    data->addLayout(cells, 3, 0, 1, 8);
    grid->addWidget(ICframeComm1, 2, 0, 1, 2);
    // The S50 option is checked by now, so this first linking makes a ring of all sixteen cells.
    linkCells();
}

// The answer comes from the option button itself and not from a stored copy. Callers therefore
// depend on the button being checked before they ask.
bool MifarePage::ultraLight() const { return RFCARDTYPEOption[2]->isChecked(); }

void MifarePage::linkCells()
{
    // Cells wrap within the ones shown: 0 to 15, or 6 to 9 for an UltraLight page.
    const int first = ultraLight() ? 6 : 0, count = ultraLight() ? 4 : 16;
    // Neighbours are computed relative to the first shown cell. For UltraLight, k = 0 links cell 6
    // to 7 and back to 6 + (0 + 4 - 1) % 4 = 9, and k = 3 links cell 9 on to 6.
    for (int k = 0; k < count; ++k)
        RFTextLIST[size_t(first + k)]->setNeighbours(RFTextLIST[size_t(first + (k + 1) % count)],
                                                     RFTextLIST[size_t(first + (k + count - 1) % count)]);
}

// Works in two steps: first everything is emptied, hidden or disabled, whatever type was shown
// before, then the row of the shapes table switches on what the new type needs. It does not check
// the type's option button, which must already match, since linkCells goes by that button and not
// by the argument.
void MifarePage::SetRFCardType(int16_t type)
{
    for (HexByteCell* c : RFTextLIST) {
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
    // An earlier UltraLight choice may have disabled these three, so they are enabled here before
    // the type is looked at.
    for (QPushButton* b : {CmdRpassword, CmdRchange, CmdRVelue}) b->setEnabled(true);
    RFSectorNo = 100;
    RFBlockNo = 100;

    // Per type: cells shown, sector options and block options enabled.
    struct Shape {
        int firstCell, lastCell, sectors, blocks;
        bool ultraLight;
    };
    // Indexed by type. S50 enables 16 sectors of 4 blocks. S70 enables 40 sectors and 16 blocks,
    // and onOption1Clicked narrows the blocks once a sector is known. UltraLight uses the sector
    // options as 16 pages and enables no blocks.
    static const Shape shapes[] = {{0, 15, 16, 4, false}, {0, 15, 40, 16, false}, {6, 9, 16, 0, true}};
    // Must stand before the table is indexed. An unknown type leaves the data cells hidden and the
    // sector and block options disabled.
    if (type < 0 || type > 2) return;
    const Shape& s = shapes[type];
    for (int i = 0; i < 16; ++i) {  // each shown cell's column is headed by its byte number
        const bool shown = i >= s.firstCell && i <= s.lastCell;
        RFTextLIST[size_t(i)]->setVisible(shown);
        RFCardDataLabe[size_t(i)]->setVisible(shown);
        // The header counts from the first shown cell, so for UltraLight cell 6 is headed as byte
        // 0 and cell 9 as byte 3.
        RFCardDataLabe[size_t(i)]->setText(shown ? hexByte(uint8_t(i - s.firstCell)) : QString());
    }
    for (int i = 0; i < s.sectors; ++i) Option1[size_t(i)]->setEnabled(true);
    for (int i = 0; i < s.blocks; ++i) lockNumberCmd[size_t(i)]->setEnabled(true);
    if (s.ultraLight)  // no keys or value blocks on UltraLight cards
        for (QPushButton* b : {CmdRpassword, CmdRchange, CmdRVelue}) b->setEnabled(false);
    // Comes last because the ring of cells differs between UltraLight and the other types.
    linkCells();
}

void MifarePage::onRFPasswordListClicked()
{
    const QString row = RFPasswordList->currentText();
    // Box i takes the digits at 2i and 2i + 1, so the last box gets digits 10 and 11. Where the
    // row is too short, or no row is chosen, mid() gives an empty string and the box is emptied.
    for (int i = 0; i < 6; ++i) p[size_t(i)]->setText(row.mid(i * 2, 2));
}

void MifarePage::RFTextClear()
{
    for (HexByteCell* c : RFTextLIST) c->clear();
}

void MifarePage::RFKeyBoxClear()
{
    for (HexByteCell* box : p) {
        colourBox(box, QPalette::HighlightedText);  // the title-bar text colour
        // Enabled again as well as emptied, so that a new key can be typed whatever state the box
        // was left in.
        box->setEnabled(true);
        box->clear();
    }
}

// Drops everything that belonged to the previous sector: the block choice, the data shown and the
// key. RFSectorNo is left alone, so the caller has to set it.
void MifarePage::RFSectorReset()
{
    for (QRadioButton* b : lockNumberCmd) unselect(b);
    RFBlockNo = 100;
    RFTextClear();
    RFKeyBoxClear();
}

// The reset runs first, so no block, data or key of the old sector is left standing under the new
// sector's captions.
void MifarePage::onOption1Clicked(int sector)
{
    RFBlockNo = 100;
    RFSectorReset();
    Labelpass->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Labelpass->setText(QStringLiteral("%1 扇区密码").arg(sector));
    Text1_0->setText(QStringLiteral("%1 扇区").arg(sector));
    RFSectorNo = uint8_t(sector);
    // The large sectors of an S70 card hold sixteen blocks, the others four; UltraLight pages none.
    const int blocks = sector >= 32 ? 16 : ultraLight() ? 0 : 4;
    for (int i = 0; i < 16; ++i) lockNumberCmd[size_t(i)]->setEnabled(i < blocks);
}

// Stores the choice alone. Data cells and key boxes keep their contents, so one key serves while
// the user moves between blocks of a sector.
void MifarePage::onlockNumberCmdClicked(int block) { RFBlockNo = uint8_t(block); }
