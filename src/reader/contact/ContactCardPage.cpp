#include "reader/contact/ContactCardPage.h"

#include "platform/TwoRowTabs.h"
#include "platform/Widgets.h"
#include "reader/console/ReaderMain.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ContactCardPage::ContactCardPage(ReaderMain& main, QWidget* parent) : QWidget(parent), main_(main)
{
    setObjectName(QStringLiteral("ContactCardPage"));
    auto* v = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    PowerOnBtn = named(new QPushButton(QStringLiteral("上电"), this), QStringLiteral("PowerOnBtn"));
    PowerOffBtn = named(new QPushButton(QStringLiteral("下电"), this), QStringLiteral("PowerOffBtn"));
    h->addWidget(PowerOnBtn);
    h->addWidget(PowerOffBtn);
    v->addLayout(h);
    SSTab2 = named(new TwoRowTabs(5, this), QStringLiteral("SSTab2"));
    const char* captions[] = {"CPU", "SAM", "SLE4428", "SLE4442", "24CXX", "AT88SC1604", "AT88SC1608", "AT45D041", "AT88SC102", "  "};
    SSTab2->addPage(buildCpuPage(), QLatin1String(captions[0]));
    SSTab2->addPage(buildSamPage(), QLatin1String(captions[1]));
    for (int i = 2; i < 10; ++i) SSTab2->addPage(new QWidget(SSTab2), QLatin1String(captions[i]));
    ATC1608PassModel1 = named(new QComboBox(SSTab2->page(6)), QStringLiteral("ATC1608PassModel1"));
    ATC1608AreaModel1 = named(new QComboBox(SSTab2->page(6)), QStringLiteral("ATC1608AreaModel1"));
    v->addWidget(SSTab2, 1);
}
