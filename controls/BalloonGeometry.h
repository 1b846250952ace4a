#pragma once
// The geometry rules of the balloon: where its tail goes, where the window lands and what its client
// area is. Pure functions of sizes and rectangles; rectangles are screen rectangles whose right and
// bottom edges are x + width and y + height.
//
// Window layout: the body is a rounded rectangle (24 x 24 corner ellipses); a 20-pixel band above it
// (tail corners 0 and 1) or below it (corners 2 and 3) holds the triangular tail whose tip touches
// the anchor. The client area is the window less 8 pixels on every side and the tail band.

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

// Tail corners.
enum BalloonCorner
{
    kUpperRight = 0,
    kUpperLeft = 1,
    kLowerRight = 2,
    kLowerLeft = 3
};

// The corner for an anchor: upper when the anchor is above the work area's vertical middle, left when
// it is left of its horizontal middle (integer halves). Upper right 0, upper left 1, lower right 2,
// lower left 3.
int BalloonCornerFor(QPoint anchor, const QRect& work);

struct BalloonPlacement
{
    int corner = 0;
    QRect window;    // screen rectangle of the window
    QPolygon tail;   // three points in window coordinates; point 1 is the tip
    int bodyTop = 0; // in window coordinates
    int bodyBottom = 0;
};

// Places a window of `window` size whose tail points at `anchor`, kept inside `work` (the tail band
// may stick out). q = (W - 20) / 4; the tail points come from the corner's row, every x limited to
// 8 .. W - 8; the window is moved into the work area by (dx, dy) and the tip's x moved by -dx so it
// still touches the anchor.
BalloonPlacement PlaceBalloon(QSize window, QPoint anchor, const QRect& work);

// The window size for a client area: 16 wider, 36 higher.
inline QSize BalloonWindowSize(QSize client)
{
    return QSize(client.width() + 16, client.height() + 36);
}

// The client rectangle in window coordinates for a window of `window` size with its tail in `corner`.
QRect BalloonClientRect(QSize window, int corner);
