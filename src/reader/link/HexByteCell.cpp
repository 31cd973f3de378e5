#include "reader/link/HexByteCell.h"

#include "reader/link/HexKeyFilter.h"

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
    // as Qt counts them, so Qt's own styles keep the compact cells they always had. GNOME's
    // styles give every line edit 80 px, and there the digits' room in the style rules.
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
        event->accept();
        return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void HexByteCell::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            complete();
            moveTo(next_);
            return;
        case Qt::Key_Escape: clear(); return;
        default: break;
        }
    }
    QLineEdit::keyReleaseEvent(event);
}

void HexByteCell::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
}

void HexByteCell::focusOutEvent(QFocusEvent* event)
{
    // Only another control taking the focus leaves the cell: the window losing it to another
    // program, or to a menu over the cell, hands it back to the cell as it was.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) complete();
    QLineEdit::focusOutEvent(event);
}

void HexByteCell::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) selectAll();
    selectOnRelease_ = false;
}
