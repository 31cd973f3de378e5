#pragma once
#include <QString>

class QTabWidget;
class QWidget;

// Adds a page to a console's tab control inside a scroll area of its own: a page taller or
// wider than the window scrolls inside it, and its rows keep their size.
void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption);
