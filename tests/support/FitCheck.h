#pragma once
#include <QSize>
#include <QStringList>
#include <functional>

class QScrollArea;
class QWidget;

// The innermost scroll area whose page holds the control, if any.
QScrollArea* scrollAreaHolding(QWidget* control);

// Checks a shown window the way an operator on a small screen meets it: every control that is
// shown lies inside the window and the given screen area, or inside a scroll area once scrolled
// into view, and gets at least the size its contents ask for (a label or button its whole text
// height). Returns one line per control that does not, naming its page.
QStringList unusableControls(QWidget* window, QSize screen);

// Runs a check of the window with every page of every tab control in front in turn, nested
// ones included; each line it returns is told once, after the path of the page it was found on.
QStringList onEveryPage(QWidget* window, const std::function<QStringList()>& check);

// unusableControls on every page.
QStringList unusableOnEveryPage(QWidget* window, QSize screen);

// One line per scroll area shown in the window that scrolls sideways, and by how much.
QStringList scrollingSideways(QWidget* window);
