#pragma once
#include <QString>

class Ui;

// Saves text to a file the operator picks ("Save As...", text files, starting in winDir when
// set, otherwise the home folder). The file is written first; the box naming it follows only a
// write that succeeded, and a failed write shows the "Error: " box instead. Cancelling the
// dialog writes nothing and shows nothing. Returns true when the file was written.
bool SaveAsDialog(Ui& ui, const QString& text, const QString& nameCaption, const QString& pathCaption);
