#pragma once
// CBitmapDC: an off-screen drawing surface of a given size, filled with a colour, at the device pixel
// ratio of a reference device (the screen when none). Draw through `dc()`; `Close` ends the drawing
// and hands the picture to the caller. A scope object: without `Close` the picture is simply dropped.

#include <QColor>
#include <QPainter>
#include <QPixmap>

class QPaintDevice;

class CBitmapDC
{
public:
    CBitmapDC(int width, int height, const QPaintDevice* reference = nullptr, const QColor& fill = Qt::white);
    ~CBitmapDC();
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // Valid until Close.
    QPainter& dc() { return m_painter; }
    QPixmap Close();

private:
    QPixmap m_pixmap;
    QPainter m_painter;
};
