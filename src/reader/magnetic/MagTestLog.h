#pragma once
#include <QByteArray>
#include <QString>

class Clock;
class Ui;

// The per-day magnetic test log "MagAuto<yyyy-mm-dd>.txt" in the program's folder.
constexpr const char* kMagAutoBase = "MagAuto";
QString magAutoLogPath(Ui& ui, Clock& clock);
// Appends text and CR LF to the log of the current date; every error is ignored (the line is lost).
void WriteMagAutoLog(Ui& ui, Clock& clock, const QString& text);
// A byte line of the log: the prefix, "HH " per byte, CR LF and four spaces after every 25th byte.
QString magLogBytes(const QString& prefix, const QByteArray& bytes);
