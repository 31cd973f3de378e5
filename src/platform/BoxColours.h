#pragma once
#include <QColor>
#include <QPalette>

class QWidget;

// The contrast of two colours as the eye reads text of one on the other: 1 (none) to 21
// (black on white), from their relative luminances.
double contrast(const QColor& a, const QColor& b);

// Gives a text box the desktop's colour of a palette role as its background, as a box given a
// system colour of its own, and a text colour that reads on it in whatever scheme the desktop
// gives: of the box's usual text colour and the one that pairs with the role (on the
// highlighted-text colour, the highlight colour), the one that reads better; where neither
// reaches a contrast of 4.5 (3 on a disabled box), the nearest colour towards black or white
// that does. The box follows the desktop when its palette changes.
void colourBox(QWidget* box, QPalette::ColorRole background);
