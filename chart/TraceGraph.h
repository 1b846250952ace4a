#pragma once
// A trace of the chart: a graph that may draw in the plot's bottom pixel row as well. The chart library
// clips graphs one row short of the plot's bottom edge (keeping that row for the time axis's line),
// so a reading at the foot of its range (0 on a gas range, which starts just below 0) lay in a row
// that was never drawn. The axes are drawn under the traces (CChart's constructor).

#include <qcustomplot.h>

class TraceGraph : public QCPGraph
{
public:
    // Registered with the plot of `keyAxis`, which owns it (as a graph of QCustomPlot::addGraph).
    TraceGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

protected:
    // The library moves every clip rectangle up one row before drawing; this graph's is moved down
    // one row first, so that it covers exactly the plot.
    QRect clipRect() const override { return QCPGraph::clipRect().translated(0, 1); }
};
