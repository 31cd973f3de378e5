#include "platform/ScrollingPage.h"

#include "platform/TwoRowTabs.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption)
{
    auto* area = new QScrollArea(tabs);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    tabs->addTab(area, caption);
}

void bringForward(QWidget* control)
{
    // Each tab control shows its pages through a stack; the stack's child on the way up is the
    // tab's own widget, a scrolling page's scroll area included.
    for (QWidget* child = control; QWidget* parent = child->parentWidget(); child = parent) {
        auto* stack = qobject_cast<QStackedWidget*>(parent);
        if (!stack) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(child);
        else if (auto* rows = qobject_cast<TwoRowTabs*>(stack->parentWidget())) rows->setCurrentIndex(stack->indexOf(child));
        else stack->setCurrentWidget(child);
    }
}
