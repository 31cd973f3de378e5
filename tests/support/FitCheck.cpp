#include "support/FitCheck.h"

#include "support/EveryPage.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>

QScrollArea* scrollAreaHolding(QWidget* control)
{
    for (QWidget* a = control->parentWidget(); a; a = a->parentWidget())
        if (auto* s = qobject_cast<QScrollArea*>(a); s && s->widget() && s->widget()->isAncestorOf(control)) return s;
    return nullptr;
}

namespace {

// The widgets an operator reads or works; the parts of a compound control count as that control.
bool isControl(const QWidget* w, const QWidget* window)
{
    for (const QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
        if (qobject_cast<const QComboBox*>(a) || qobject_cast<const QAbstractSpinBox*>(a) || qobject_cast<const QTabBar*>(a))
            return false;
        if (qobject_cast<const QAbstractScrollArea*>(a) && !qobject_cast<const QScrollArea*>(a)) return false;
    }
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabBar*>(w);
}

QString describe(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(20) + QLatin1Char('"');
}

QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// The least size at which the control shows all it holds.
QSize neededSize(const QWidget* w)
{
    QSize need = w->minimumSizeHint().expandedTo(QSize(1, 1));
    if (auto* l = qobject_cast<const QLabel*>(w))
        need.setHeight(std::max(need.height(), l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height()));
    if (qobject_cast<const QAbstractButton*>(w)) need.setHeight(std::max(need.height(), w->sizeHint().height()));
    if (qobject_cast<const QTabBar*>(w)) need = need.expandedTo(w->sizeHint());  // every tab, no scroll arrows
    return need.boundedTo(w->maximumSize());
}

// Scrolls the whole control into the area's view as far as the scroll bars go (the area's own
// ensureWidgetVisible shows only a text box's cursor).
void scrollIntoView(QScrollArea* area, QWidget* w)
{
    const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
    const auto scroll = [](QScrollBar* bar, int start, int end, int view) {
        if (end > bar->value() + view) bar->setValue(end - view);
        if (start < bar->value()) bar->setValue(start);
    };
    scroll(area->horizontalScrollBar(), r.left(), r.left() + r.width(), area->viewport()->width());
    scroll(area->verticalScrollBar(), r.top(), r.top() + r.height(), area->viewport()->height());
}

// Where the control falls outside what the operator can see: clipped by a parent, or outside the
// window and screen, or outside its scroll area's view once scrolled there.
QString unreachable(QWidget* w, QWidget* window, QSize screen)
{
    QScrollArea* area = scrollAreaHolding(w);
    QWidget* bound = area ? area->viewport() : window;
    if (area) scrollIntoView(area, w);
    for (QWidget* a = w->parentWidget(); a && a != bound; a = a->parentWidget())
        if (!a->rect().contains(QRect(w->mapTo(a, QPoint(0, 0)), w->size())))
            return QStringLiteral("clipped by ") + describe(a);
    QRect limit = bound->rect();
    if (!area) limit &= QRect(QPoint(0, 0), screen);
    const QRect r(w->mapTo(bound, QPoint(0, 0)), w->size());
    if (!limit.contains(r))
        return QStringLiteral("at %1,%2 %3 outside %4").arg(r.x()).arg(r.y()).arg(sizeText(r.size()), sizeText(limit.size()));
    return area ? unreachable(area, window, screen) : QString();
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

}  // namespace

QStringList unusableControls(QWidget* window, QSize screen)
{
    settle();
    QStringList out;
    if (window->width() > screen.width() || window->height() > screen.height())
        out << QStringLiteral("window is %1, larger than %2").arg(sizeText(window->size()), sizeText(screen));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !isControl(w, window)) continue;
        const QSize need = neededSize(w);
        if (w->width() < need.width() || w->height() < need.height())
            out << describe(w) + QStringLiteral(": %1, needs %2").arg(sizeText(w->size()), sizeText(need));
        // A frame or a text area may be taller than the view; the controls in it are checked themselves.
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractScrollArea*>(w)) continue;
        const QString where = unreachable(w, window, screen);
        if (!where.isEmpty()) out << describe(w) + QStringLiteral(": ") + where;
    }
    return out;
}

QStringList onEveryPage(QWidget* window, const std::function<QStringList()>& check)
{
    QStringList out = check();
    QSet<QString> seen(out.begin(), out.end());  // a fault outside the pages is told once
    forEveryPage(window, [&](const QString& path, QWidget*) {
        for (const QString& line : check())
            if (!seen.contains(line)) {
                seen.insert(line);
                out << path + QStringLiteral(": ") + line;
            }
    });
    return out;
}

QStringList unusableOnEveryPage(QWidget* window, QSize screen)
{
    return onEveryPage(window, [&] { return unusableControls(window, screen); });
}

QStringList scrollingSideways(QWidget* window)
{
    settle();
    QStringList out;
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
        if (area->isVisible() && area->horizontalScrollBar()->maximum() > 0)
            out << describe(area->widget() ? area->widget() : area) + QStringLiteral(" scrolls sideways by %1 px").arg(area->horizontalScrollBar()->maximum());
    return out;
}
