#pragma once

// Keeps a control in view where the keyboard or the program moves the focus to it (Tab,
// Shift+Tab, a wrap round the chain, a move the program makes, and a label's shortcut where a
// window has one, as Qt's file dialogs do): every scroll area that holds it, innermost first,
// scrolls the least it must to show the control whole, or its start where the control is larger
// than the view. Where the focus comes by a click or the wheel, or comes back when the window is
// activated again or a popup closes, every view stays where the operator put it. One watcher
// serves the whole application; later calls do nothing.
void keepFocusInView();
