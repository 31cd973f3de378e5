#include "reader/contactless/TypeABPage.h"

#include "platform/Widgets.h"
#include "reader/link/ReaderContext.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TypeABPage::TypeABPage(ReaderContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TypeABPage"));
    auto* v = new QVBoxLayout(this);
    RFcardFrame2 = named(new QGroupBox(QStringLiteral("CPU 卡"), this), QStringLiteral("RFcardFrame2"));
    auto* f = new QVBoxLayout(RFcardFrame2);
    CPUOption1 = named(new QRadioButton(QStringLiteral("TYPE A"), RFcardFrame2), QStringLiteral("CPUOption1"));
    CPUOption2 = named(new QRadioButton(QStringLiteral("TYPE B"), RFcardFrame2), QStringLiteral("CPUOption2"));
    CPUOption1->setChecked(true);
    f->addWidget(CPUOption1);
    f->addWidget(CPUOption2);
    v->addWidget(RFcardFrame2);
    v->addStretch(1);
}
