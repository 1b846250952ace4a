#pragma once
// CSliderEx: a slider that never keeps the keyboard focus: clicking or dragging it moves the thumb,
// and the focus stays with the control that had it.

#include <QSlider>

class CSliderEx : public QSlider
{
    Q_OBJECT
public:
    explicit CSliderEx(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
};
