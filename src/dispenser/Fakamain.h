/*
 * Declares a main window; Ui and Clock are passed by reference, so forward declarations suffice.
 */
#pragma once
#include <QMainWindow>

class Ui;
class Clock;

// The dispenser console.
class Fakamain : public QMainWindow {
    Q_OBJECT
public:
    Fakamain(Ui& ui, Clock& clock, QWidget* parent = nullptr);
};
