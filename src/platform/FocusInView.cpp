#include "platform/FocusInView.h"

#include "platform/AppWatcher.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Moves the bar the least that shows [start, start + length) in a view of that size, the start
// first where it does not fit.
void showSpan(QScrollBar* bar, int start, int length, int view)
{
    if (start + length > bar->value() + view) bar->setValue(start + length - view);
    if (start < bar->value()) bar->setValue(start);
}

void reveal(QWidget* control)
{
    for (QWidget* a = control->parentWidget(); a; a = a->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(a);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(control)) continue;
        const QRect r(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
        showSpan(area->horizontalScrollBar(), r.x(), r.width(), area->viewport()->width());
        showSpan(area->verticalScrollBar(), r.y(), r.height(), area->viewport()->height());
    }
}

// The focus moved by the keyboard or by the program: the operator looks for where it went. A
// click or the wheel gave it where the pointer is; the window activated again, or a popup or a
// menu closing, handed it back to where the operator left it.
bool followed(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// Only a focus event tells why the focus came, so the watcher sees them all on their way.
class Watcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !followed(static_cast<QFocusEvent*>(event)->reason())) return false;
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control) return false;
        reveal(control);
        // A scroll area's own Tab handling runs after this and scrolls to a text box's cursor
        // only: look once more when the key press is done.
        QTimer::singleShot(0, control, [control] {
            if (control->hasFocus()) reveal(control);
        });
        return false;
    }
};

}  // namespace

void keepFocusInView() { watchTheApplication<Watcher>("focusInView"); }
