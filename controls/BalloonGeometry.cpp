#include "controls/BalloonGeometry.h"

#include <algorithm>

int BalloonCornerFor(QPoint anchor, const QRect& work)
{
    const int left = work.x(), top = work.y();
    const int right = work.x() + work.width(), bottom = work.y() + work.height();
    const bool upper = anchor.y() < top + (bottom - top) / 2;
    const bool leftHalf = anchor.x() < left + (right - left) / 2;
    if (upper)
        return leftHalf ? kUpperLeft : kUpperRight;
    return leftHalf ? kLowerLeft : kLowerRight;
}

BalloonPlacement PlaceBalloon(QSize window, QPoint anchor, const QRect& work)
{
    const int W = window.width(), H = window.height();
    BalloonPlacement out;
    out.corner = BalloonCornerFor(anchor, work);
    const int q = (W - 20) / 4; // C division: truncated toward zero
    QPoint p1, tip, p3;
    switch (out.corner) {
    case kUpperRight:
        p1 = {3 * q, 21}, tip = {3 * q + 20, 1}, p3 = {3 * q + 20, 21};
        out.bodyTop = 20, out.bodyBottom = H;
        break;
    case kUpperLeft:
        p1 = {q + 20, 21}, tip = {q, 1}, p3 = {q, 21};
        out.bodyTop = 20, out.bodyBottom = H;
        break;
    case kLowerRight:
        p1 = {3 * q, H - 22}, tip = {3 * q + 20, H - 2}, p3 = {3 * q + 20, H - 22};
        out.bodyTop = 0, out.bodyBottom = H - 20;
        break;
    default:
        p1 = {q + 20, H - 22}, tip = {q, H - 2}, p3 = {q, H - 22};
        out.bodyTop = 0, out.bodyBottom = H - 20;
        break;
    }
    // Limit every x to 8 .. W - 8 (a window narrower than 16 pixels keeps them at 8).
    const auto limit = [W](QPoint& p) { p.setX(std::max(8, std::min(p.x(), W - 8))); };
    limit(p1), limit(tip), limit(p3);

    const int x = anchor.x() - tip.x();
    const int y = anchor.y() - tip.y();
    const int wl = work.x(), wt = work.y();
    const int wr = work.x() + work.width(), wb = work.y() + work.height();
    int dx = 0;
    if (x < wl)
        dx = wl - x;
    else if (x + W >= wr)
        dx = wr - x - W;
    int dy = 0;
    if (y + 20 < wt)
        dy = wt - y - 20;
    else if (y - 20 + H >= wb)
        dy = wb - y - H + 20;
    out.window = QRect(x + dx, y + dy, W, H);
    tip.setX(tip.x() - dx);
    out.tail = QPolygon({p1, tip, p3});
    return out;
}

QRect BalloonClientRect(QSize window, int corner)
{
    int left = 8, top = 8;
    int right = window.width() - 8, bottom = window.height() - 8;
    if (corner == kUpperRight || corner == kUpperLeft)
        top += 20;
    else
        bottom -= 20;
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    return QRect(left, top, right - left, bottom - top);
}
