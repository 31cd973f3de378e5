#include "platform/ScrollingPage.h"

#include <QScrollArea>
#include <QTabWidget>

void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption)
{
    auto* area = new QScrollArea(tabs);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    tabs->addTab(area, caption);
}
