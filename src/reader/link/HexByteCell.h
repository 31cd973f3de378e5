#pragma once
#include "platform/TextRoom.h"

#include <QLineEdit>

// A text cell holding one byte as two hexadecimal digits. Two characters move the focus on
// to the next cell, and more (pasted, or typed after two) are cut to their last two first;
// Right and Enter pad a single digit and move on, Left pads and moves back, Esc empties the
// cell, and leaving it for another control pads. A cell sees only the moves of the focus within
// its window: a switch to another program or a menu over the cell, and the return, leave its
// text as it was, and its cursor and selection too while the text is unchanged; a cell that code
// wrote meanwhile comes back with its whole text selected, as at any other gain of the focus. The
// mouse on the held cell itself (a click, a drag, Shift+click, a double-click, a paste) acts as on
// the active window, whether its press comes before or after the window is given back.
// Which cells are next and previous (and so how the moves wrap) is set by the page that owns the
// cells; no neighbour means the focus stays. A page whose cells admit at most two characters sets
// that limit itself.
class HexByteCell : public QLineEdit {
    Q_OBJECT
public:
    explicit HexByteCell(QWidget* parent = nullptr);

    void setNeighbours(QWidget* next, QWidget* previous)
    {
        next_ = next;
        previous_ = previous;
    }
    QWidget* next() const { return next_; }
    QWidget* previous() const { return previous_; }

    // Its least width: Qt's least width of a line edit whose widest glyph is its two widest
    // digits, or their room in its style where that is less.
    QSize minimumSizeHint() const override;
    // Keeps the cell the larger of least and its two widest digits' room wide (fitToText).
    void fitWidth(int least, TextFit fit, std::function<void(int width)> fitted = {});

    // Puts "0" before a single character; an empty or two-character cell stays as it is.
    void complete();

    // Writes the cell as QLineEdit does, but its own text changes nothing: the selection and the
    // cursor the operator sees stay (QLineEdit would deselect and put the cursor at the end).
    void setText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged(const QString& text);
    static void moveTo(QWidget* w);
    void hold(bool on);
    void takeBack();

    QWidget* next_ = nullptr;
    QWidget* previous_ = nullptr;
    bool padding_ = false;      // our own padding is not a change that moves the focus
    bool selectOnRelease_ = false;  // a click that brought the focus keeps the whole text selected
    // The window lost the focus to another program or a menu while the cell had it: the cell is
    // still its window's focus child and waits to see where the focus goes when it comes back.
    bool held_ = false;
    bool mouseSpoke_ = false;  // the mouse has worked the held cell: its return keeps what it made
    struct {
        QString text;
        int cursor = 0, start = -1, selected = 0;
    } left_;  // the cell as the focus left it, for its return (takeBack)
    int keyTaken_ = 0;  // the Enter or Esc whose press the cell took, acted on as it comes up
};
