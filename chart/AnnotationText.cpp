#include "chart/AnnotationText.h"

#include <algorithm>

#include <QFontMetricsF>

#include <qcustomplot.h>

namespace annotationtext {

QFont Font(const QCustomPlot& plot, int percent)
{
    QFont font = plot.xAxis->tickLabelFont();
    if (percent > 0)
        font.setPointSizeF(std::max(5.0, font.pointSizeF() * percent / 100.0));
    return font;
}

bool EndsAtPoint(double x, double width, const QRect& clip)
{
    // A point past the plot's right edge (the axis's end, one pixel right of the clip's last column)
    // is never turned: its text would end outside the plot too, its first words cut at the edge.
    const int edge = clip.left() + clip.width();
    return x <= edge && x + width > clip.right() && x - width >= clip.left();
}

QRectF Box(QCustomPlot& plot, const QString& text, QPointF pixel, int percent, const QRect& clip)
{
    // Measured as QCPItemText measures it (its default text alignment, no padding).
    const QFontMetricsF metrics(Font(plot, percent), &plot);
    const QRectF size =
        metrics.boundingRect(QRectF(), int(Qt::TextDontClip | Qt::AlignTop | Qt::AlignHCenter), text);
    const double left = EndsAtPoint(pixel.x(), size.width(), clip) ? pixel.x() - size.width() : pixel.x();
    return {left, pixel.y() - size.height() / 2.0, size.width(), size.height()};
}

} // namespace annotationtext
