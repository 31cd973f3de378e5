#pragma once

class QWidget;

// Moves a window so that it stands in the middle of its screen's working area.
void centreOnScreen(QWidget& window);
// Centres a window on its screen when it opens, in place of over the window that opened it.
// Only the opening places it: a restore after minimising, or showing a hidden window again,
// leaves it where the operator put it.
void centreOnScreenWhenShown(QWidget& window);
// Opens a console at its present (usual) size, or at its screen's working area where that is
// smaller, but never below the 1024x560 that a scaled laptop screen offers; centred when asked.
void fitToScreenWhenShown(QWidget& window, bool centred = false);
