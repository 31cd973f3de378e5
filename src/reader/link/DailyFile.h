#pragma once
#include <QDate>
#include <QString>

class Ui;

// The per-day text files in the program's folder: base + "yyyy-mm-dd" + ".txt".
QString dailyFilePath(const QString& folder, const QString& base, const QDate& day);
// The open dialog's filter for a base's files: the ".txt" this program writes and the
// ".TXT" of older copies, so both show on a case-sensitive file system.
QString dailyFileFilter(const QString& base);

// Lets the operator choose one of a base's files in the program's folder and opens it in the
// desktop's text viewer; a failure shows the error box.
void OpenLogInNotepad(Ui& ui, const QString& base);
