// Readings beyond the shown y range (a gas range below the peak, a user range, a zoom): the chart
// marks them at the edge of the plot they cross, in the trace's colour, with the extreme value, so a
// clipped peak is never taken for the plot's edge. Remade before every replot from what is drawn.

#include <algorithm>
#include <cmath>

#include <qcustomplot.h>

#include "chart/Chart.h"

std::vector<CChart::RangeMark> CChart::RangeMarks()
{
    ensureApplied();
    updateRangeMarks();
    return m_rangeMarks;
}

void CChart::updateRangeMarks()
{
    for (QCPAbstractItem* item : m_rangeMarkItems)
        m_plot->removeItem(item);
    m_rangeMarkItems.clear();
    m_rangeMarks.clear();
    const QCPRange keys = m_plot->xAxis->range();
    // Drawn over the annotations (the text of a low "Average" line, event stems at the log's end lie
    // in the same corners) on the plot's own background, so that the value is read whole.
    const QBrush back = m_plot->axisRect()->backgroundBrush().style() == Qt::NoBrush
                            ? QBrush(Qt::white)
                            : m_plot->axisRect()->backgroundBrush();
    // The first mark at an edge stands at the edge's right end (the legend box stands at the left);
    // each further one is placed against that first mark, one mark's height farther from the edge
    // for each mark before it. (Placing each against the one before would chain the positions, and
    // the chart library works out a chained position twice a link, once for x and once for y: a
    // time that doubles with every mark.)
    struct Edge
    {
        QCPItemText* first = nullptr;
        double offset = 0.0; // pixels from the first mark's far side to the next mark
    };
    Edge top, bottom;
    for (std::size_t s = 0; s < m_graphs.size(); ++s) {
        QCPGraph* graph = m_graphs[s];
        if (!graph || !graph->visible() || !graph->valueAxis())
            continue;
        bool found = false;
        const QCPRange values = graph->getValueRange(found, QCP::sdBoth, keys);
        if (!found)
            continue;
        const QCPRange shown = graph->valueAxis()->range();
        const double tolerance = 1e-6 * std::max(1.0, std::abs(shown.size()));
        const QColor colour = graph->pen().color();
        const auto mark = [&](bool above, double extreme) {
            m_rangeMarks.push_back({int(s), above, extreme});
            auto* text = new QCPItemText(m_plot);
            text->setLayer(QStringLiteral("legend"));
            text->setClipToAxisRect(false);
            text->setSelectable(false);
            text->setPositionAlignment(Qt::AlignRight | (above ? Qt::AlignTop : Qt::AlignBottom));
            const QMargins padding(4, 1, 4, 1);
            text->setPadding(padding);
            text->setBrush(back);
            text->setColor(colour);
            QFont f = m_plot->xAxis->tickLabelFont();
            f.setBold(true);
            text->setFont(f);
            text->setText(QStringLiteral("%1 %2")
                              .arg(above ? QChar(0x25B2) : QChar(0x25BC))
                              .arg(QString::number(extreme, 'g', 6)));
            Edge& edge = above ? top : bottom;
            if (edge.first) {
                text->position->setParentAnchor(above ? edge.first->bottomRight : edge.first->topRight);
                text->position->setCoords(0.0, above ? edge.offset : -edge.offset);
                // The box's height as the library draws it: the text's bounding height and the padding.
                edge.offset +=
                    QFontMetrics(f)
                        .boundingRect(QRect(), int(Qt::TextDontClip | text->textAlignment()), text->text())
                        .height() +
                    padding.top() + padding.bottom();
            } else {
                text->position->setType(QCPItemPosition::ptAxisRectRatio);
                text->position->setAxisRect(m_plot->axisRect());
                text->position->setCoords(1.0, above ? 0.0 : 1.0);
                edge.first = text;
            }
            m_rangeMarkItems.push_back(text);
        };
        if (values.upper > shown.upper + tolerance)
            mark(true, values.upper);
        if (values.lower < shown.lower - tolerance)
            mark(false, values.lower);
    }
}
