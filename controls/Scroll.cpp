#include "controls/Scroll.h"

CScroll::CScroll(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setTracking(true);
    connect(this, &QScrollBar::sliderMoved, this, &QScrollBar::setValue);
}
