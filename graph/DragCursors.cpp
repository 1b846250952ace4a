#include "graph/DragCursors.h"

#include <QPainter>
#include <QPolygon>

namespace dragcursor {

QPixmap Pixmap(int id)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow.
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 18), QPoint(9, 17),
                          QPoint(6, 11), QPoint(11, 11)});
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    if (id == kDrop) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRect(14, 16, 13, 13));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPoint(17, 22), QPoint(24, 22));
        p.drawLine(QPoint(20, 19), QPoint(20, 26));
    } else {
        p.setPen(QPen(QColor(200, 0, 0), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRect(14, 15, 15, 15));
        p.drawLine(QPoint(17, 27), QPoint(26, 18));
    }
    return pixmap;
}

QCursor Cursor(int id)
{
    return QCursor(Pixmap(id), 0, 0);
}

} // namespace dragcursor
