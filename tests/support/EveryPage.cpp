/*
 * Walks all tab controls below a window, whether QTabWidget or TwoRowTabs, by wrapping each in a
 * set of callbacks that hide which kind it is. The controls are collected once, before any page is
 * switched, and the pages last selected stay in front afterwards.
 */
#include "support/EveryPage.h"

#include "platform/TwoRowTabs.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <vector>

namespace {

// Either kind of tab control, seen through one shape.
struct TabControl {
    // The callbacks hold raw pointers, so the controls must outlive the walk; count is likewise
    // fixed when the list is built.
    QWidget* control;
    int count;
    std::function<void(int)> select;
    std::function<QWidget*(int)> page;
    std::function<QString(int)> caption;
    std::function<QWidget*(int)> tab;
};

std::vector<TabControl> tabControls(QWidget* window)
{
    std::vector<TabControl> out;
    // A QTabWidget hands out its whole tab bar for every index, a TwoRowTabs the single tab.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* t = qobject_cast<QTabWidget*>(w))
            out.push_back({t, t->count(), [t](int i) { t->setCurrentIndex(i); }, [t](int i) { return t->widget(i); },
                           [t](int i) { return t->tabText(i); }, [t](int) { return static_cast<QWidget*>(t->tabBar()); }});
        if (auto* t = qobject_cast<TwoRowTabs*>(w))
            out.push_back({t, t->count(), [t](int i) { t->setCurrentIndex(i); }, [t](int i) { return t->page(i); },
                           [t](int i) { return t->tabText(i); }, [t](int i) { return static_cast<QWidget*>(t->tab(i)); }});
    }
    return out;
}

}  // namespace

void forEveryPage(QWidget* window, const std::function<void(const QString& path, QWidget* tab)>& visit)
{
    const std::vector<TabControl> all = tabControls(window);
    for (const TabControl& t : all) {
        // Show the pages that hold this tab control, then each of its own pages.
        QString path;
        for (const TabControl& outer : all)
            for (int i = 0; i < outer.count; ++i)
                if (outer.page(i)->isAncestorOf(t.control)) {
                    // A control is not inside its own pages, so this matches only the pages around
                    // it.
                    outer.select(i);
                    path += outer.caption(i) + QStringLiteral(" / ");
                }
        for (int i = 0; i < t.count; ++i) {
            t.select(i);
            visit(path + t.caption(i), t.tab(i));
        }
    }
}
