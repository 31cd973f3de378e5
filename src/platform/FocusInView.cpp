#include "platform/FocusInView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

const char* const kWatcherName = "focusInView";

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

}  // namespace

void keepFocusInView()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly)) return;
    auto* watcher = new QObject(app);
    watcher->setObjectName(QLatin1String(kWatcherName));
    QObject::connect(app, &QApplication::focusChanged, watcher, [](QWidget*, QWidget* now) {
        if (!now) return;
        reveal(now);
        // A scroll area's own Tab handling runs after this signal and scrolls to a text box's
        // cursor only: look once more when the key press is done.
        QTimer::singleShot(0, now, [now] {
            if (now->hasFocus()) reveal(now);
        });
    });
}
