#pragma once
#include <QString>

class QScrollArea;
class QTabWidget;
class QWidget;

// Adds a page to a console's tab control inside a scroll area of its own: a page taller or
// wider than the window scrolls inside it, and its rows keep their size. The tab control then
// knows the scroll area, not the page: bring a page forward with bringForward below.
void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption);

// Puts a column of controls in a scroll area that scrolls it up and down when the window is too
// short for it, so that the column does not hold the window taller than a small screen. The
// area is as wide as the column asks, and wider by its scroll bar only while the bar shows.
QScrollArea* scrollingColumn(QWidget* column, QWidget* parent);

// Brings the page that holds a control (or the page itself) to the front of every tab control
// above it, nested ones included, as clicks on their tabs would.
void bringForward(QWidget* control);
