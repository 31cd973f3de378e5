/*
 * Shows a main window whose only content is a centred label saying that the dispenser console is
 * not provided yet.
 */
#include "dispenser/Fakamain.h"

#include <QLabel>

Fakamain::Fakamain(Ui&, Clock&, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Fakamain"));
    setWindowTitle(QStringLiteral("ZAN 发卡机演示程序"));
    auto* l = new QLabel(QStringLiteral("发卡机控制台尚未提供"), this);
    l->setAlignment(Qt::AlignCenter);
    setCentralWidget(l);
    resize(640, 420);
}
