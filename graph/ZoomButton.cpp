#include "graph/ZoomButton.h"

ZoomButton::ZoomButton(const QString& text, int action, int chart, QWidget* parent)
    : QPushButton(text, parent), m_action(action), m_chart(chart)
{
    setProperty("controlId", chart);
    connect(this, &QPushButton::clicked, this, [this] { emit zoomPressed(m_action, m_chart); });
}
