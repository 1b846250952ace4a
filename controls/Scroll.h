#pragma once
// CScroll: the graph view's zoom bar. Every move of the thumb, by any action, sets the bar's
// position to the thumb's position at once (tracking on).

#include <QScrollBar>

class CScroll : public QScrollBar
{
    Q_OBJECT
public:
    explicit CScroll(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);
};
