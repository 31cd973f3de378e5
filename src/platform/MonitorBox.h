#pragma once
#include <QString>

class QPlainTextEdit;

// Appends program output at the end of a monitor box and leaves the caret after it. The text
// is no edit of the operator's: kept in the undo history it would pile up with every exchange
// the monitor holds, so the box's memory and the cost of each append would grow with it.
void appendProgramText(QPlainTextEdit* box, const QString& text);
