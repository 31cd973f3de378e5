#pragma once
#include <QSize>
#include <QStringList>

class QWidget;

// Checks a shown window the way an operator on a small screen meets it: every control that is
// shown lies inside the window and the given screen area, or inside a scroll area once scrolled
// into view, and gets at least the size its contents ask for (a label or button its whole text
// height). Returns one line per control that does not, naming its page.
QStringList unusableControls(QWidget* window, QSize screen);

// The same on every page of every tab control of the window, nested ones included.
QStringList unusableOnEveryPage(QWidget* window, QSize screen);
