#include "platform/ScrollingPage.h"

#include "platform/TwoRowTabs.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>

namespace {

// The least width a page takes with the widest page of each inner tab control in front: such a
// control asks only for the room of its tabs and its current page.
int leastWidthOf(const QWidget* page)
{
    int least = page->minimumSizeHint().width();
    for (const TwoRowTabs* inner : page->findChildren<TwoRowTabs*>()) {
        int widest = 0;
        for (int i = 0; i < inner->count(); ++i) widest = std::max(widest, inner->page(i)->minimumSizeHint().width());
        least += std::max(0, widest - inner->minimumSizeHint().width());
    }
    return least;
}

}  // namespace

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
    int lack = 0;
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        // Every page of a tab control has the room its current page has.
        const QWidget* current = tabs->currentWidget();
        if (!current) continue;
        for (int i = 0; i < tabs->count(); ++i) {
            const auto* area = qobject_cast<const QScrollArea*>(tabs->widget(i));
            if (!area || !area->widget()) continue;
            const int need = leastWidthOf(area->widget()) + area->verticalScrollBar()->sizeHint().width();
            lack = std::max(lack, need - current->width());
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
