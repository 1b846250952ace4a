#pragma once
// Keeping a window on a small or scaled screen (a 1024 x 768 laptop, a large screen at twice the
// scale: a logical 960 x 540): a window that opens larger than the screen's room is made no larger
// than it (never below its own minimum) and moved inside it, so that its title bar and its buttons
// stay where the user can reach them.
// Thread rule: user-interface thread only.

#include <QRect>

class QWidget;

// Pure rule: the frame rectangle `frame` made no larger than `area` and moved inside it (towards the
// top left when it cannot fit, so that the title bar stays on the screen).
QRect FitFrameIntoArea(const QRect& frame, const QRect& area);

// Applies the rule to a shown top-level window and its screen's available area, from the next turn of
// the event loop (callable from the window's showEvent) and again while the window manager frames the
// window (its moves and resizes in the next moments): the frame's size, and so the room the window
// itself may take, is known only then.
void FitWindowToScreen(QWidget* window);
