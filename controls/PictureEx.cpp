/*
 * Paints the held picture at the top left, cropped to m_source when that is set; a null picture
 * paints nothing.
 */
#include "controls/PictureEx.h"

#include <QPainter>

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent) {}

void CPictureEx::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_source.isEmpty())
        p.drawPixmap(QPoint(0, 0), m_picture, QRect(QPoint(0, 0), m_picture.size()));
    else
        p.drawPixmap(QPoint(0, 0), m_picture, m_source);
}
