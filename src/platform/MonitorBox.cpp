/*
 * Inserts through a cursor of its own, so text the operator has selected is not overwritten.
 */
#include "platform/MonitorBox.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

void appendProgramText(QPlainTextEdit* box, const QString& text)
{
    QTextDocument* doc = box->document();
    // Switching undo off also empties the existing history.
    doc->setUndoRedoEnabled(false);
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    doc->setUndoRedoEnabled(true);
    box->setTextCursor(end);
}
