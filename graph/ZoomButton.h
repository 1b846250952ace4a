#pragma once
// The "Reset Zoom" and "Undo Zoom" buttons under each chart of a graph view. Each knows its chart
// index and its action (0 reset, 1 undo) and reports a click as zoomPressed(action, chart), in place
// of the private zoom message of the buttons.

#include <QPushButton>

class ZoomButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kReset = 0;
    static constexpr int kUndo = 1;

    ZoomButton(const QString& text, int action, int chart, QWidget* parent = nullptr);

    int Action() const { return m_action; }
    int Chart() const { return m_chart; }

signals:
    void zoomPressed(int action, int chart);

private:
    int m_action;
    int m_chart;
};
