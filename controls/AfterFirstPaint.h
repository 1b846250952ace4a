#pragma once
// Work the first picture of a window does not need (a scan of the system, a warm-up), run once the
// window has been painted for the first time, so that the user sees the window without waiting for it.
#include <functional>

class QObject;
class QWidget;

// Runs `work` once, from the event loop, after the next paint of `window` (its first, when called while
// the window is being built) has been put on the screen; from the event loop at once when `window` is
// null. Nothing runs when `context` goes
// first. Work that a caller may need earlier must also be reachable on demand (this only runs it early
// enough for no one to wait for it).
void AfterFirstPaint(QWidget* window, QObject* context, std::function<void()> work);
