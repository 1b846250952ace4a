#pragma once

#include <QFont>
#include <QRect>
#include <QRectF>
#include <QString>

class QCustomPlot;

// How the chart draws a graph-annotation text (type 0): its font, and where it stands beside its
// point. The drawing (ChartAnnotations.cpp) and those who lay texts out beforehand use the same rules.
namespace annotationtext {

// The time axis's label font at `percent` (3242), never below 5 points; the font itself when percent
// is not above 0.
QFont Font(const QCustomPlot& plot, int percent);

// A text of `width` pixels standing right of its point at pixel x, the point inside the plot (`clip`),
// would run past the plot's right edge, and ending at the point keeps it inside: it is then drawn
// ending at its point.
bool EndsAtPoint(double x, double width, const QRect& clip);

// The pixels a text takes when drawn at `pixel` (centred on its row) with the text size `percent`:
// right of its point, or ending at it by EndsAtPoint.
QRectF Box(QCustomPlot& plot, const QString& text, QPointF pixel, int percent, const QRect& clip);

} // namespace annotationtext
