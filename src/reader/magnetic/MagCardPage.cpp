#include "reader/magnetic/MagCardPage.h"

#include "platform/Widgets.h"
#include "reader/console/ReaderMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

MagCardPage::MagCardPage(ReaderMain& main, QWidget* parent) : QWidget(parent), main_(main)
{
    setObjectName(QStringLiteral("MagCardPage"));
    auto* v = new QVBoxLayout(this);
    McardFrame1 = named(new QGroupBox(QStringLiteral("请先选取要操作的磁道和进制"), this), QStringLiteral("McardFrame1"));
    auto* f1 = new QVBoxLayout(McardFrame1);
    ReadCardComm = named(new QPushButton(QStringLiteral("读卡"), McardFrame1), QStringLiteral("ReadCardComm"));
    ClearReaderBuffer = named(new QPushButton(QStringLiteral("清除缓冲数据"), McardFrame1), QStringLiteral("ClearReaderBuffer"));
    f1->addWidget(ReadCardComm);
    f1->addWidget(ClearReaderBuffer);
    v->addWidget(McardFrame1);
    McardFrame2 = named(new QGroupBox(QStringLiteral("连续自动测试"), this), QStringLiteral("McardFrame2"));
    auto* f2 = new QVBoxLayout(McardFrame2);
    DatavaliOption[0] = named(new QRadioButton(QStringLiteral("拔卡数据有效"), McardFrame2), QStringLiteral("DatavaliOption(0)"));
    DatavaliOption[1] = named(new QRadioButton(QStringLiteral("插卡数据有效"), McardFrame2), QStringLiteral("DatavaliOption(1)"));
    DatavaliOption[0]->setChecked(true);
    RCommand = named(new QPushButton(QStringLiteral("连续读卡"), McardFrame2), QStringLiteral("RCommand"));
    RsCommand = named(new QPushButton(QStringLiteral("停止"), McardFrame2), QStringLiteral("RsCommand"));
    for (QWidget* w : {static_cast<QWidget*>(DatavaliOption[0]), static_cast<QWidget*>(DatavaliOption[1]),
                       static_cast<QWidget*>(RCommand), static_cast<QWidget*>(RsCommand)})
        f2->addWidget(w);
    v->addWidget(McardFrame2);
    v->addStretch(1);
}

void MagCardPage::ReadMagTypeMYZDisable() {}
