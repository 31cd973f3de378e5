/*
 * Screens key presses on their way to a line edit or combo box. The accept function holds the one
 * rule for what a character becomes; eventFilter applies it to typed keys and alphabet derives the
 * mode's character set from it. Returning true from eventFilter swallows the key, false lets the
 * box handle it.
 */
#include "reader/link/HexKeyFilter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

HexKeyFilter* HexKeyFilter::install(QLineEdit* box, Mode mode)
{
    auto* f = new HexKeyFilter(mode, box);
    box->installEventFilter(f);
    return f;
}

HexKeyFilter* HexKeyFilter::install(QComboBox* box, Mode mode)
{
    auto* f = new HexKeyFilter(mode, box);
    box->installEventFilter(f);
    if (box->lineEdit()) box->lineEdit()->installEventFilter(f);  // keys sent to it directly
    return f;
}

QChar HexKeyFilter::accept(QChar c, Mode mode)
{
    if (c == QLatin1Char('\b')) return c;
    if (c.isDigit() && c.unicode() < 128) return c;
    if (mode == Digits) return {};
    if (mode == HexAndSpace && c == QLatin1Char(' ')) return c;
    // Characters beyond ASCII become 0, which fails both letter ranges.
    const char l = char(c.unicode() < 128 ? c.toLatin1() : 0);
    if (l >= 'A' && l <= 'F') return c;
    if (l >= 'a' && l <= 'f') return QChar(QLatin1Char(char(l - 'a' + 'A')));
    return {};
}

QString HexKeyFilter::alphabet(Mode mode)
{
    QString out;
    // Starting at the space leaves Backspace out. Both "a" and "A" come back as "A", hence the
    // check for duplicates.
    for (char c = ' '; c <= '~'; ++c) {
        const QChar a = accept(QLatin1Char(c), mode);
        if (!a.isNull() && !out.contains(a)) out += a;
    }
    return out;
}

bool HexKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) box = combo->lineEdit();
    if (!box) return false;
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default: break;
    }
    // Ctrl+V passes here, so pasted text is not filtered.
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // navigation keys
    const QChar c = accept(text.at(0), mode_);
    if (c.isNull()) return true;
    if (c != text.at(0)) {
        // The upper-case letter goes in by hand and the event is swallowed, otherwise the typed
        // lower-case letter would follow it.
        box->insert(QString(c));
        return true;
    }
    return false;
}
