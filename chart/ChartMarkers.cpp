// Vertical time markers (slots of 3218 position, 3219 label, 3221 type, 3222 fourth value) and the
// subsets drawn (3080). A marker of type 8 is a dotted vertical line across the plot with its label
// under the x axis; its label's two-character placement prefix ("|h", "|B") is not drawn. While any
// marker is drawn the axis's own tick labels are not shown (their room is kept), so the markers are
// the time axis's labels. Part of CChart (Chart.h).

#include <algorithm>
#include <limits>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "chart/PlotTime.h"

void CChart::SetVisibleSubsets(const std::vector<int>& subsets)
{
    log(chartprop::VisibleSubsets, -1, int(subsets.size()));
    m_visibleSubsets = subsets;
    m_visibleSet = true;
    changed();
}

std::vector<std::pair<double, QString>> CChart::DrawnMarkers()
{
    ensureApplied();
    return m_drawnMarkers;
}

void CChart::applyMarkers()
{
    using namespace chartprop;
    for (QCPAbstractItem* item : m_markerItems)
        m_plot->removeItem(item);
    m_markerItems.clear();
    m_drawnMarkers.clear();

    // Subsets drawn: all until a list is set, then those listed (an empty list draws none: the one
    // trace of a chart can be hidden).
    for (std::size_t s = 0; s < m_graphs.size(); ++s) {
        const bool shown =
            !m_visibleSet ||
            std::find(m_visibleSubsets.begin(), m_visibleSubsets.end(), int(s)) != m_visibleSubsets.end();
        m_graphs[s]->setVisible(shown);
        if (!shown)
            m_graphs[s]->removeFromLegend();
    }

    const QColor fore = m_plot->xAxis->basePen().color();
    QColor lineColour = fore;
    lineColour.setAlpha(90);
    QFont labelFont = m_plot->xAxis->tickLabelFont();
    for (auto it = m_indexed.lower_bound({MarkerType, std::numeric_limits<int>::min()});
         it != m_indexed.end() && it->first.first == MarkerType; ++it) {
        if (it->second.toInt() != 8)
            continue;
        const int slot = it->first.second;
        const double x = GetIndexed(MarkerPosition, slot).toDouble();
        // Only markers inside the visible window are drawn (their labels are not clipped).
        if (!m_plot->xAxis->range().contains(plottime::ToPlotX(x)))
            continue;
        QString text = GetIndexed(MarkerLabel, slot).toString();
        if (text.size() >= 2 && text.startsWith(QLatin1Char('|')))
            text = text.mid(2);
        m_drawnMarkers.emplace_back(x, text);

        auto* line = new QCPItemStraightLine(m_plot);
        line->point1->setTypeX(QCPItemPosition::ptPlotCoords);
        line->point1->setTypeY(QCPItemPosition::ptAxisRectRatio);
        line->point2->setTypeX(QCPItemPosition::ptPlotCoords);
        line->point2->setTypeY(QCPItemPosition::ptAxisRectRatio);
        line->point1->setCoords(plottime::ToPlotX(x), 0.0);
        line->point2->setCoords(plottime::ToPlotX(x), 1.0);
        line->setPen(QPen(lineColour, 1, Qt::DotLine));
        line->setSelectable(false);
        m_markerItems.push_back(line);

        auto* label = new QCPItemText(m_plot);
        label->setClipToAxisRect(false);
        label->position->setTypeX(QCPItemPosition::ptPlotCoords);
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(plottime::ToPlotX(x), 1.0);
        label->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        label->setPadding(QMargins(0, 6, 0, 0));
        label->setFont(labelFont);
        label->setColor(m_plot->xAxis->tickLabelColor());
        label->setText(text);
        label->setSelectable(false);
        m_markerItems.push_back(label);
    }
    // Markers drawn: the axis keeps its tick labels' room but does not show them.
    if (!m_drawnMarkers.empty())
        m_plot->xAxis->setTickLabelColor(Qt::transparent);
    if (m_texts.count(XAxisTitle))
        m_plot->xAxis->setLabel(m_texts[XAxisTitle]);
}
