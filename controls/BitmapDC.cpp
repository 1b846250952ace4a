/*
 * Allocates a pixmap scaled by a device pixel ratio, fills it and keeps a painter open on it until
 * Close or destruction ends it.
 */
#include "controls/BitmapDC.h"

#include <QGuiApplication>
#include <QPaintDevice>

CBitmapDC::CBitmapDC(int width, int height, const QPaintDevice* reference, const QColor& fill)
{
    const qreal ratio =
        reference ? reference->devicePixelRatioF() : (qGuiApp ? qGuiApp->devicePixelRatio() : qreal(1));
    // Each side is at least 1; 100x50 at ratio 2 allocates 200x100 physical pixels.
    m_pixmap = QPixmap(QSize(qMax(1, width), qMax(1, height)) * ratio);
    m_pixmap.setDevicePixelRatio(ratio);
    m_pixmap.fill(fill);
    m_painter.begin(&m_pixmap);
}

CBitmapDC::~CBitmapDC()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPixmap CBitmapDC::Close()
{
    if (m_painter.isActive())
        m_painter.end();
    QPixmap out = m_pixmap;
    m_pixmap = QPixmap();
    return out;
}
