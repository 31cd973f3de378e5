#include "reader/contact/ContactCardPage.h"

#include "platform/TwoRowTabs.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/contact/ICGrid.h"
#include "reader/contact/At45Page.h"
#include "reader/contact/Atc102Page.h"
#include "reader/contact/Atc1604Page.h"
#include "reader/contact/Atc1608Page.h"
#include "reader/contact/Eeprom24Page.h"
#include "reader/contact/Sle4428Page.h"
#include "reader/contact/Sle4442Page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint8_t kContactPower = 0x33;

CardCommand powerCommand(uint8_t op, const char* title, const char* yes, const char* no)
{
    CardCommand c;
    c.title = QString::fromUtf8(title);
    c.cls = kContactPower;
    c.op = op;
    c.portFirst = true;
    c.outcomes = {{'Y', QString::fromUtf8(yes)},
                  {'W', QStringLiteral("卡不在允许操作的位置上")},
                  {'N', QString::fromUtf8(no)}};
    return c;
}

}  // namespace

ContactCardPage::ContactCardPage(ReaderContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("ContactCardPage"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    PowerOnBtn = named(new QPushButton(QStringLiteral("上电"), this), QStringLiteral("PowerOnBtn"));
    PowerOffBtn = named(new QPushButton(QStringLiteral("下电"), this), QStringLiteral("PowerOffBtn"));
    connect(PowerOnBtn, &QPushButton::clicked, this, [this] { onPowerOnBtnClicked(); });
    connect(PowerOffBtn, &QPushButton::clicked, this, [this] { onPowerOffBtnClicked(); });
    h->addWidget(PowerOnBtn);
    h->addWidget(PowerOffBtn);
    h->addStretch(1);
    v->addLayout(h);
    grid = new ICGrid(this);
    v->addWidget(grid);
    SSTab2 = named(new TwoRowTabs(5, this), QStringLiteral("SSTab2"));
    SSTab2->addPage(buildCpuPage(), QStringLiteral("CPU"));
    SSTab2->addPage(buildSamPage(), QStringLiteral("SAM"));
    sle4428Page = new Sle4428Page(ctx, *grid, SSTab2);
    SSTab2->addPage(sle4428Page, QStringLiteral("SLE4428"));
    sle4442Page = new Sle4442Page(ctx, *grid, SSTab2);
    SSTab2->addPage(sle4442Page, QStringLiteral("SLE4442"));
    eeprom24Page = new Eeprom24Page(ctx, *grid, SSTab2);
    SSTab2->addPage(eeprom24Page, QStringLiteral("24CXX"));
    atc1604Page = new Atc1604Page(ctx, *grid, SSTab2);
    SSTab2->addPage(atc1604Page, QStringLiteral("AT88SC1604"));
    atc1608Page = new Atc1608Page(ctx, *grid, SSTab2);
    SSTab2->addPage(atc1608Page, QStringLiteral("AT88SC1608"));
    ATC1608PassModel1 = atc1608Page->ATC1608PassModel1;
    ATC1608AreaModel1 = atc1608Page->ATC1608AreaModel1;
    at45Page = new At45Page(ctx, *grid, SSTab2);
    SSTab2->addPage(at45Page, QStringLiteral("AT45D041"));
    atc102Page = new Atc102Page(ctx, *grid, SSTab2);
    SSTab2->addPage(atc102Page, QStringLiteral("AT88SC102"));
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("  "));
    v->addWidget(SSTab2, 1);

    powerOn_ = powerCommand(0x30, "上电", "上电成功", "上电失败");
    powerOff_ = powerCommand(0x31, "下电", "下电成功", "下电失败");
}

void ContactCardPage::onPowerOnBtnClicked() { RunCardCommand(ctx_, *grid, powerOn_); }
void ContactCardPage::onPowerOffBtnClicked() { RunCardCommand(ctx_, *grid, powerOff_); }
