#pragma once
#include <QApplication>

// Sets a watcher of Watcher's kind on every event of the application, as the consoles' rules
// for the focus and the wheel are: made once, owned by the application under its name; later
// calls do nothing.
template <class Watcher>
void watchTheApplication(const char* name)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) return;
    auto* watcher = new Watcher(app);
    watcher->setObjectName(QLatin1String(name));
    app->installEventFilter(watcher);
}
