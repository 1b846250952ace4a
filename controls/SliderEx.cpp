/*
 * A slider whose thumb moves on click or drag without taking the keyboard focus.
 */
#include "controls/SliderEx.h"

CSliderEx::CSliderEx(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setFocusPolicy(Qt::NoFocus);
}
