#include "platform/ScrollingColumn.h"

#include <QScrollBar>

ScrollingColumn::ScrollingColumn(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);  // Tab goes to the column's controls, which scroll into view
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setWidget(new QWidget(this));
    // The bar shows or hides as its range comes to need it or not, in a call the scroll area
    // queues on the range's change; this one is queued behind it.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollingColumn::noteBar, Qt::QueuedConnection);
}

QSize ScrollingColumn::sizeHint() const { return QSize(widget()->sizeHint().width() + bar_, widget()->sizeHint().height()); }

QSize ScrollingColumn::minimumSizeHint() const
{
    return QSize(widget()->minimumSizeHint().width() + bar_, QScrollArea::minimumSizeHint().height());
}

void ScrollingColumn::noteBar()
{
    const int bar = verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->sizeHint().width() : 0;
    if (bar == bar_) return;
    bar_ = bar;
    updateGeometry();
}
