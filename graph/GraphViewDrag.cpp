// The drag-copy of a trace (GraphView.h): a press on a legend entry copies the visible part of its
// trace into the main frame's copied-trace slot and sets the paste flag; moving with the button down
// starts a QDrag of TraceMimeType() (no data: the gas stays in the slot). A chart of another (or the
// same) session window takes the drop when the paste flag is set, it is not the chart the drag began
// on, its session is modified, the slot holds a gas and the session shows fewer than 20 gases; the
// drop appends a clone of the slot's gas, so that the copies share nothing with their source.
//
// Qt grabs the mouse for the chart where the button went down, so the drop goes through Qt's drag
// and drop rather than through a button release on the other chart.

#include <algorithm>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/ToolTip2.h"
#include "data/model/Gas.h"
#include "graph/DragCursors.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "tables/AppMessages.h"

using namespace chartprop;

namespace {
constexpr int kMaxShownGases = CGraphView::kMaxCharts; // a 21st gas would be stored but never shown
}

const QString& CGraphView::TraceMimeType()
{
    static const QString type = QStringLiteral("application/x-trelvix-graph-trace");
    return type;
}

std::function<void(QDrag&)>& CGraphView::TraceDragRunner()
{
    static std::function<void(QDrag&)> runner = [](QDrag& drag) { drag.exec(Qt::CopyAction); };
    return runner;
}

bool CGraphView::AcceptsTraceDrop(const CChart* target) const
{
    GraphHost* host = GraphHost::current();
    return host && host->TraceDragFlag() && host->TraceDragSource() != target && m_doc &&
           m_doc->IsSessionModified() && host->CopiedTrace() && m_doc->GetGasCount() < kMaxShownGases;
}

void CGraphView::startTraceDrag(CChart* chart)
{
    m_dragArmed = false;
    if (m_tip)
        m_tip->Hide();
    chart->SetInt(ZoomStyle, 0); // the zoom box the press began is dropped
    QPointer<CChart> source(chart);
    auto* drag = new QDrag(chart->Plot());
    auto* data = new QMimeData;
    data->setData(TraceMimeType(), QByteArray());
    drag->setMimeData(data);
    drag->setDragCursor(dragcursor::Pixmap(dragcursor::kDrop), Qt::CopyAction);
    drag->setDragCursor(dragcursor::Pixmap(dragcursor::kNoDrop), Qt::IgnoreAction);
    QPointer<CGraphView> self(this);
    QPointer<QDrag> guard(drag);
    TraceDragRunner()(*drag);
    if (guard)
        guard->deleteLater();
    if (!self)
        return;
    endTraceDrag();
    if (source)
        source->SetInt(ZoomStyle, (m_regionSelect || m_state.options.zoomType == 0) ? 3 : 1);
}

void CGraphView::endTraceDrag()
{
    // Any left-button release ends the drag-copy.
    m_dragArmed = false;
    if (GraphHost* host = GraphHost::current())
        host->SetTraceDrag(false, nullptr);
    if (m_dragTimer)
        m_dragTimer->stop();
    m_dragTimerFlag = 0;
    if (m_dragChart)
        m_dragChart->Plot()->unsetCursor();
}

bool CGraphView::traceDragEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        m_leftHeld = static_cast<QMouseEvent*>(event)->buttons().testFlag(Qt::LeftButton);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    CChart* target = nullptr;
    for (int k = 0; k < std::min(m_chartCount, int(kMaxCharts)); ++k)
        if (CChart* c = Chart(k); c && c->Plot() == watched)
            target = c;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!target || !drop->mimeData() || !drop->mimeData()->hasFormat(TraceMimeType()))
        return false;
    if (!AcceptsTraceDrop(target)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (event->type() != QEvent::Drop)
        return true;
    GraphHost* host = GraphHost::current();
    m_doc->AddGas(host->CopiedTrace()->Clone());
    host->SetTraceDrag(false, nullptr);
    PostRegisteredMessage(this, msg::RecreateGraphs);
    return true;
}
