#include "reader/link/HexByteCell.h"

#include "reader/link/HexKeyFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

HexByteCell::HexByteCell(QWidget* parent) : QLineEdit(parent)
{
    HexKeyFilter::install(this);
    connect(this, &QLineEdit::textChanged, this, &HexByteCell::onTextChanged);
}

QSize HexByteCell::minimumSizeHint() const
{
    // Qt's least width of a line edit has room for the font's widest glyph, which a Chinese font
    // makes as wide as three hex digits. A cell asks its style for the least width of a line edit
    // whose widest glyph is its two widest digits and the cursor, glyphs counted in whole pixels
    // as Qt counts them. Under Qt's own styles that is 1 to 4 px less than the digits' room in
    // the style (textRoom): a cell at its least width there shifts its digits a little as the
    // cursor moves through them, though their ink is never cut. GNOME's styles give every line
    // edit 80 px, and there the digits' room rules.
    const QSize least = QLineEdit::minimumSizeHint();
    const QString digits = HexKeyFilter::alphabet(HexKeyFilter::Hex);
    const QFontMetrics fm = fontMetrics();
    int digit = 0;
    for (QChar c : digits) digit = std::max(digit, fm.horizontalAdvance(c));
    const QMargins m = textMargins();
    QStyleOptionFrame o;
    initStyleOption(&o);
    // QLineEdit's least keeps 2 px inside the contents on either side, as it does for its text.
    const QSize glyphs(std::min(fm.maxWidth(), 2 * digit + 1) + 2 * 2 + m.left() + m.right(), fm.height());
    const int compact = style()->sizeFromContents(QStyle::CT_LineEdit, &o, glyphs, this).width();
    return QSize(std::min(compact, textRoom(this, digits, 2)), least.height());
}

void HexByteCell::fitWidth(int least, TextFit fit, std::function<void(int)> fitted)
{
    fitToText(this, HexKeyFilter::alphabet(HexKeyFilter::Hex), 2, least, fit, std::move(fitted));
}

void HexByteCell::complete()
{
    if (text().size() != 1) return;
    padding_ = true;
    setText(QLatin1Char('0') + text());
    padding_ = false;
}

void HexByteCell::setText(const QString& text)
{
    if (text != this->text()) QLineEdit::setText(text);
}

// The window losing the focus to another program or to a menu, or taking it back.
static bool windowsFocus(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void HexByteCell::moveTo(QWidget* w)
{
    if (w) w->setFocus(Qt::OtherFocusReason);
}

void HexByteCell::onTextChanged(const QString& text)
{
    if (padding_ || text.size() < 2) return;
    if (text.size() > 2) setText(text.right(2));  // re-enters with two characters
    else moveTo(next_);
}

void HexByteCell::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
        complete();
        moveTo(next_);
        return;
    case Qt::Key_Left:
        complete();
        moveTo(previous_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Acted on when the key comes up; kept from a dialog's default and cancel buttons.
        keyTaken_ = event->key();
        event->accept();
        return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void HexByteCell::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!event->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        // Only the end of a key the cell took: a menu that closed as the key went down, or
        // another control that had the press, leaves its release to nobody.
        const bool taken = keyTaken_ == key;
        keyTaken_ = 0;
        if (!taken) return;
        if (key == Qt::Key_Escape) {
            clear();
            return;
        }
        complete();
        moveTo(next_);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

void HexByteCell::focusInEvent(QFocusEvent* event)
{
    const bool back = held_ && windowsFocus(event->reason());
    const bool mouseSpoke = mouseSpoke_;
    hold(false);
    QLineEdit::focusInEvent(event);
    // A click that gave the focus before a menu took it (a right-click) has had its release.
    selectOnRelease_ = false;
    if (back) {
        // The mouse on the cell while the window was away has placed the cursor or the selection
        // where the operator wants them: the return leaves them so.
        if (!mouseSpoke) takeBack();
        return;
    }
    // Any other gain of the focus selects the whole text.
    selectAll();
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
}

void HexByteCell::takeBack()
{
    // A cell that code wrote while the window was away is wholly selected, as at any other gain
    // of the focus: the cursor the operator left means nothing there.
    if (text() != left_.text) {
        selectAll();
        return;
    }
    // As it was left: the window system may have taken the selection meanwhile (X11 does, as the
    // windows pass the focus to and fro).
    if (left_.selected == 0) setCursorPosition(left_.cursor);
    else if (left_.cursor == left_.start) setSelection(left_.start + left_.selected, -left_.selected);
    else setSelection(left_.start, left_.selected);
}

void HexByteCell::focusOutEvent(QFocusEvent* event)
{
    keyTaken_ = 0;
    // Only another control taking the focus leaves the cell: the window losing it to another
    // program, or to a menu over the cell, keeps the cell its window's focus child.
    if (windowsFocus(event->reason())) {
        left_ = {text(), cursorPosition(), selectionStart(), int(selectedText().size())};
        hold(true);
    } else {
        complete();
    }
    QLineEdit::focusOutEvent(event);
}

void HexByteCell::hold(bool on)
{
    mouseSpoke_ = false;
    if (on == held_) return;
    held_ = on;
    if (on) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
}

bool HexByteCell::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (watched == this && (press || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove)) {
        // The mouse on the held cell itself, before or after the window system gives the window
        // back: the cell comes back now, as it was left, and the gesture acts on it as on the
        // active window. A gesture already under way when the window went away goes on from where
        // it stands.
        if (press && !mouseSpoke_) takeBack();
        if (type != QEvent::MouseMove || static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) mouseSpoke_ = true;
    } else if (press || type == QEvent::MouseButtonRelease || type == QEvent::FocusIn) {
        // While the window is inactive a click only moves its focus child, with no focus events,
        // and some window managers activate the window only after the click is done; the window
        // coming back gives its focus child the focus. Either way, once another control is its
        // window's focus child, the focus has moved on from the cell: it is left as by a Tab,
        // before the click's control acts on the release.
        if (window()->focusWidget() != this) {
            hold(false);
            complete();
        }
    }
    return QLineEdit::eventFilter(watched, event);
}

void HexByteCell::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) selectAll();
    selectOnRelease_ = false;
}
