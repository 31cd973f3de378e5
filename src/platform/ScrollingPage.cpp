#include "platform/ScrollingPage.h"

#include "platform/TwoRowTabs.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Scrolled rather than squeezed: as short as it may be is as tall as it asks to be.
class FullHeight : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return QSize(QWidget::minimumSizeHint().width(), sizeHint().height()); }
};

}  // namespace

ScrollingColumn::ScrollingColumn(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWidget(new FullHeight(this));
}

QSize ScrollingColumn::sizeHint() const { return QSize(widget()->sizeHint().width() + bar_, widget()->sizeHint().height()); }

QSize ScrollingColumn::minimumSizeHint() const
{
    return QSize(widget()->minimumSizeHint().width() + bar_, QScrollArea::minimumSizeHint().height());
}

// The bar shows or hides as the area lays out its parts, after a resize of the area or of the
// column, whether the window shows yet or not.
bool ScrollingColumn::event(QEvent* e)
{
    const bool done = QScrollArea::event(e);
    noteBar();
    return done;
}

bool ScrollingColumn::eventFilter(QObject* watched, QEvent* e)
{
    const bool done = QScrollArea::eventFilter(watched, e);
    noteBar();
    return done;
}

void ScrollingColumn::noteBar()
{
    const int bar = verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0;
    if (bar == bar_) return;
    bar_ = bar;
    updateGeometry();
}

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
