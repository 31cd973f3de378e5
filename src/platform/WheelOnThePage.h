#pragma once

// The wheel turns a list only where the operator gave it the focus (a click, the keyboard):
// over one without the focus a turn is refused and goes on to what holds the list. On a page
// that scrolls, the page moves where it can; in a window that does not scroll (the port
// dialogs, say) the turn does nothing, and only the list that has the focus there turns. The
// list gets no focus from the wheel. One watcher serves the whole application, every window
// and dialog, set before any of them is built; later calls do nothing.
void keepTheWheelOnThePage();
