#pragma once
// Letting go of the keyboard focus before a widget hides, is disabled or leaves its window.
// Hiding or disabling the focused widget makes Qt hand the focus on to the next widget in the
// window's chain; in the main window that one may lie in another page of the window area, and the
// page that takes the focus comes forward over the one the user is working in (the start page over
// the parameter editor and its unwritten changes). A widget that lets go first leaves the focus
// where it is: nothing comes forward.
// Thread rule: user-interface thread only.

class QWidget;

// Clears the keyboard focus when the focused widget is `widget` or lies inside it; else nothing.
void ReleaseFocusWithin(QWidget* widget);
