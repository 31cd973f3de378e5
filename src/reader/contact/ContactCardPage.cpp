/*
 * Builds the contact-card page: two power buttons, the shared data grid and the tabs for the card
 * families. The power commands are prepared once in the constructor and run through RunCardCommand
 * at each click. The one grid is handed to the SLE4442 page as well, so that page works on the
 * same cells shown above the tabs. Construction order matters, because the tabs and their pages
 * need objects made earlier in the constructor.
 */
#include "reader/contact/ContactCardPage.h"

#include "platform/TwoRowTabs.h"
#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"
#include "reader/contact/ICGrid.h"
#include "reader/contact/Sle4442Page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint8_t kContactPower = 0x33;

// Both power commands share the class byte and differ in operation and wording. portFirst makes
// RunCardCommand test the port itself, and with no parameters or grid use there is no input that
// could be refused.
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

// Being editable, the list can hold text that matches none of its rows, so code reading it cannot
// rely on a valid index.
QComboBox* editableList(QWidget* parent, const char* name, const QStringList& rows)
{
    auto* l = named(new QComboBox(parent), QLatin1String(name));
    l->setEditable(true);
    l->addItems(rows);
    l->setCurrentIndex(0);
    return l;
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
    // Must exist before the Sle4442Page below, which receives it by reference.
    grid = new ICGrid(this);
    v->addWidget(grid);
    // Has to be created before buildAtc1608Page runs, since that method uses SSTab2 as the parent
    // of its page.
    SSTab2 = named(new TwoRowTabs(5, this), QStringLiteral("SSTab2"));
    SSTab2->addPage(buildCpuPage(), QStringLiteral("CPU"));
    // Pages are added in tab order, so the empty widgets below also hold the places of their
    // families; leaving one out would shift the tabs after it.
    SSTab2->addPage(buildSamPage(), QStringLiteral("SAM"));
    // The pages of the other memory-card families are filled by their own files.
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("SLE4428"));
    sle4442Page = new Sle4442Page(ctx, *grid, SSTab2);
    SSTab2->addPage(sle4442Page, QStringLiteral("SLE4442"));
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("24CXX"));
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("AT88SC1604"));
    SSTab2->addPage(buildAtc1608Page(), QStringLiteral("AT88SC1608"));
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("AT45D041"));
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("AT88SC102"));
    SSTab2->addPage(new QWidget(SSTab2), QStringLiteral("  "));
    v->addWidget(SSTab2, 1);

    // Filled in after the buttons are connected, which is fine because a click can only arrive
    // once the constructor has returned.
    powerOn_ = powerCommand(0x30, "上电", "上电成功", "上电失败");
    powerOff_ = powerCommand(0x31, "下电", "下电成功", "下电失败");
}

QWidget* ContactCardPage::buildAtc1608Page()
{
    // Only the two lists the console's load reaches stand here until the family is built.
    auto* page = new QWidget(SSTab2);
    auto* g = new QGridLayout(page);
    QStringList types;
    // The kind is the outer loop, so rows 0 to 7 are the read passwords of zones one to eight and
    // rows 8 to 15 the write passwords. Row 10, for example, is the write password of zone three.
    for (const char* kind : {"读", "写"})
        for (const char* zone : {"一", "二", "三", "四", "五", "六", "七", "八"})
            types << QString::fromUtf8(zone) + QStringLiteral("区") + QString::fromUtf8(kind) + QStringLiteral("密码");
    ATC1608PassModel1 = editableList(page, "ATC1608PassModel1", types);
    // Rows 0 to 7 are the eight zones and row 8 is the settings zone, so this list has one entry
    // more than there are zones.
    ATC1608AreaModel1 = editableList(page, "ATC1608AreaModel1",
                                     {QStringLiteral("一区"), QStringLiteral("二区"), QStringLiteral("三区"),
                                      QStringLiteral("四区"), QStringLiteral("五区"), QStringLiteral("六区"),
                                      QStringLiteral("七区"), QStringLiteral("八区"), QStringLiteral("设置区")});
    g->addWidget(named(new QLabel(QStringLiteral("密码类型"), page), QStringLiteral("ICLabel110(31)")), 0, 0);
    g->addWidget(ATC1608PassModel1, 0, 1);
    g->addWidget(named(new QLabel(QStringLiteral("区号"), page), QStringLiteral("ICLabel110(32)")), 1, 0);
    g->addWidget(ATC1608AreaModel1, 1, 1);
    g->setColumnStretch(2, 1);
    // The empty row and column take up the spare space and keep the lists at the top left.
    g->setRowStretch(2, 1);
    return page;
}

// RunCardCommand requires a grid, but the power commands leave their grid use at None, so the
// cells stay as they are.
void ContactCardPage::onPowerOnBtnClicked() { RunCardCommand(ctx_, *grid, powerOn_); }
void ContactCardPage::onPowerOffBtnClicked() { RunCardCommand(ctx_, *grid, powerOff_); }
