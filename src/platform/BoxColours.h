#pragma once
#include <QColor>
#include <QPalette>

class QWidget;

// The contrast of two colours as the eye reads text of one on the other: 1 (none) to 21
// (black on white), from their relative luminances.
double contrast(const QColor& a, const QColor& b);

// The text colour of a box on the colour of a palette role, in a colour group of the palette:
// of the box's usual text colour and the one that pairs with the role (on the highlighted-text
// colour, the highlight colour), the one that reads better; where neither reaches a contrast of
// 4.5 (3 on a disabled box), the nearest colour towards black or white that does.
QColor boxText(const QPalette& scheme, QPalette::ColorGroup group, QPalette::ColorRole background);

// A text colour of a window's own on a background: the colour itself where it reaches a contrast
// of 3 there, else the shade of its hue nearest to it that reaches 4.5, darker or lighter (on any
// background black or white does, at the ends of the shades).
QColor textShadeOn(const QColor& colour, const QColor& background);

// Gives a text box the desktop's colour of a palette role as its background, as a box given a
// system colour of its own, and the text colour of boxText in every colour group. The box
// follows the desktop when its palette changes.
void colourBox(QWidget* box, QPalette::ColorRole background);

// Gives a label's text a fixed colour of its own on the desktop's colour behind it, as
// textShadeOn gives it in every colour group; an invalid colour gives the label back the
// scheme's colour of its foreground role. The label follows the desktop when its palette changes.
void colourText(QWidget* label, const QColor& colour);
