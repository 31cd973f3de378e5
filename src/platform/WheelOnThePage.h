#pragma once

// The wheel turns a list, or any other control a wheel turn changes, only where the operator
// gave it the focus (a click, the keyboard): over one without the focus a turn goes on to the
// page under the pointer, which scrolls where it can, and gives the control no focus. One
// watcher serves the whole application, every window and dialog; later calls do nothing.
void keepTheWheelOnThePage();
