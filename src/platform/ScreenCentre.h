#pragma once

class QWidget;

// Moves a window so that it stands in the middle of its screen's working area.
void centreOnScreen(QWidget& window);
// Centres a window on its screen at every showing, in place of over the window that opened it.
void centreOnScreenWhenShown(QWidget& window);
