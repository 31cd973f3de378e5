#pragma once
#include <QString>

class QTabWidget;
class QWidget;

// Adds a page to a console's tab control inside a scroll area of its own: a page taller or
// wider than the window scrolls inside it, and its rows keep their size. The tab control then
// knows the scroll area, not the page: bring a page forward with bringForward below.
void addScrollingPage(QTabWidget* tabs, QWidget* page, const QString& caption);

// How much wider than it is a window must be for none of the scrolling pages of its tab
// controls to scroll sideways, however short the window: each with its bar for scrolling up and
// down showing, and the bar of a scrolling column beside them too.
int widthThePagesLack(const QWidget& window);

// Brings the page that holds a control (or the page itself) to the front of every tab control
// above it, nested ones included, as clicks on their tabs would.
void bringForward(QWidget* control);
