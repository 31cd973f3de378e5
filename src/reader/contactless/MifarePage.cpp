#include "reader/contactless/MifarePage.h"

#include "platform/Widgets.h"
#include "reader/console/ReaderMain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

uint8_t RFSectorNo = 100;
uint8_t RFBlockNo = 100;

MifarePage::MifarePage(ReaderMain& main, QWidget* parent) : QWidget(parent), main_(main)
{
    setObjectName(QStringLiteral("MifarePage"));
    auto* v = new QVBoxLayout(this);
    RFcardFrame1 = named(new QGroupBox(QStringLiteral("命令"), this), QStringLiteral("RFcardFrame1"));
    auto* f = new QVBoxLayout(RFcardFrame1);
    RFPasswordList = named(new QComboBox(RFcardFrame1), QStringLiteral("RFPasswordList"));
    f->addWidget(RFPasswordList);
    const char* captions[] = {"S50 Card", "S70 Card", "Ultralight Card"};
    for (int i = 0; i < 3; ++i) {
        RFCARDTYPEOption[size_t(i)] = named(new QRadioButton(QLatin1String(captions[i]), RFcardFrame1), indexed(QStringLiteral("RFCARDTYPEOption"), i));
        f->addWidget(RFCARDTYPEOption[size_t(i)]);
        connect(RFCARDTYPEOption[size_t(i)], &QRadioButton::clicked, this, [this, i] { SetRFCardType(int16_t(i)); });
    }
    RFCARDTYPEOption[0]->setChecked(true);
    v->addWidget(RFcardFrame1);
    v->addStretch(1);
}

void MifarePage::SetRFCardType(int16_t) {}
