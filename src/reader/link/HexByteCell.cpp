#include "reader/link/HexByteCell.h"

#include "reader/link/HexKeyFilter.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

HexByteCell::HexByteCell(QWidget* parent) : QLineEdit(parent)
{
    HexKeyFilter::install(this);
    connect(this, &QLineEdit::textChanged, this, &HexByteCell::onTextChanged);
}

QSize HexByteCell::minimumSizeHint() const
{
    // Qt's least width of a line edit has room for the font's widest glyph, which a Chinese font
    // makes as wide as three hex digits: a cell asks for its two widest digits' room instead, but
    // never more than that least, so Qt's own styles keep the compact cells they always had
    // (GNOME's styles give every line edit 80 px, and there the digits' room rules).
    const QSize least = QLineEdit::minimumSizeHint();
    return QSize(std::min(least.width(), textRoom(this, HexKeyFilter::alphabet(HexKeyFilter::Hex), 2)), least.height());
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
