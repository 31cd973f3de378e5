#include "platform/ScrollingPage.h"

#include "platform/ScrollingColumn.h"
#include "platform/TwoRowTabs.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption)
{
    auto* area = new QScrollArea(tabs);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);  // Tab goes to the page's controls, which scroll into view
    area->setWidget(page);
    tabs->addTab(area, caption);
}

int widthThePagesLack(const QWidget& window)
{
    // A scrolling column beside the pages takes the width of its bar from them once the window
    // is short enough for it to scroll, as the pages then do.
    int columnBars = 0;
    for (const ScrollingColumn* column : window.findChildren<ScrollingColumn*>())
        if (!column->verticalScrollBar()->isVisibleTo(column)) columnBars += column->verticalScrollBar()->sizeHint().width();
    int lack = 0;
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        // Every page of a tab control has the room its current page has.
        const QWidget* current = tabs->currentWidget();
        if (!current) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            const auto* area = qobject_cast<const QScrollArea*>(tabs->widget(i));
            if (!area || !area->widget()) continue;
            const int need = area->widget()->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width();
            lack = std::max(lack, need + columnBars - current->width());
        }
    }
    return lack;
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
