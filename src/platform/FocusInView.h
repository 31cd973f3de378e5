#pragma once

// Keeps the control with the keyboard focus in view wherever the focus goes (Tab, Shift+Tab, a
// wrap round the chain, a click, a move the program makes): every scroll area that holds it,
// innermost first, scrolls the least it must to show the control whole, or its start where the
// control is larger than the view. One watcher serves the whole application; later calls do
// nothing.
void keepFocusInView();
