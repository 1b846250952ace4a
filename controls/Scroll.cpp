#include "controls/Scroll.h"

CScroll::CScroll(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setTracking(true);
    // Nothing to scroll until the owner gives the bar a range: the thumb spans the whole bar (Qt's
    // default range would draw a small thumb at the left, as if part of the view were hidden).
    setRange(0, 0);
    connect(this, &QScrollBar::sliderMoved, this, &QScrollBar::setValue);
}
