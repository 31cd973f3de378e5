#pragma once
#include <QString>
#include <functional>

class QLineEdit;

// The width a line edit needs, in its own style, font and text margins, to show `length` of the
// widest character of `alphabet` whole, without scrolling: the frame the style puts round a
// line edit's contents, the 2 px QLineEdit keeps on either side inside them, the text margins
// and the cursor's pixel after the text; grown until the style's contents rect leaves that room.
// The least width a style gives any line edit of free text (GNOME's 80 px) is not counted.
int textRoom(const QLineEdit* box, const QString& alphabet, int length);

enum class TextFit {
    Fixed,   // the box is exactly as wide
    AtMost,  // the box is at most as wide; a layout may give it less, down to its minimum
};

// Makes the box the larger of least and textRoom wide, now and whenever its style or font
// changes (once the style has polished it, too: a style may give it text margins then); fitted,
// when given, gets each width set, for what must stay as wide as the box.
void fitToText(QLineEdit* box, const QString& alphabet, int length, int least, TextFit fit = TextFit::Fixed,
               std::function<void(int width)> fitted = {});

// A change of the application's style gives every line edit the text margins the new style gives
// it, none of the old style's kept. One watcher serves the whole application; later calls do
// nothing.
void keepTextMarginsWithTheStyle();
