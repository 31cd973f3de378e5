#pragma once
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// An editable list whose text is the operator's own, exactly as typed (case and blanks
// included): nothing completes it while the keys come, Enter or leaving the box does not turn
// it into the row it resembles, and a typed text never becomes a row. Choosing a row still
// shows that row's text. Every editable list of both consoles is built here.
QComboBox* typedList(QWidget* parent, const QString& name, const QStringList& rows, const QString& text);
