#include "controls/ScreenFit.h"

#include <algorithm>

#include <QScreen>
#include <QWidget>

QRect FitFrameIntoArea(const QRect& frame, const QRect& area)
{
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    const int left = std::max(area.left(), std::min(fitted.left(), area.right() - fitted.width() + 1));
    const int top = std::max(area.top(), std::min(fitted.top(), area.bottom() - fitted.height() + 1));
    fitted.moveTopLeft(QPoint(left, top));
    return fitted;
}

void FitWindowToScreen(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->screen())
        return;
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize frameExtra = frame.size() - window->size();
    QRect fitted = FitFrameIntoArea(frame, area);
    if (fitted.size() != frame.size()) {
        window->resize(fitted.size() - frameExtra); // never below the window's minimum size
        fitted = FitFrameIntoArea(QRect(frame.topLeft(), window->size() + frameExtra), area);
    }
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft()); // a window's position is its frame's
}
