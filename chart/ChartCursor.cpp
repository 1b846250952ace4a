// The cursor line of CChart (Chart.h) and the value prompt beside it.
//
// While the cursor (2617) is on and the pointer is inside the plot, a dashed line follows the pointer:
//   5 a free line at the pointer; its prompt is the time after the data's start (kind 2, seconds);
//   4 the line snaps to the shown reading nearest the pointer (the nearest cell in time on each shown
//     subset, then the nearest of those on screen); its prompt is that reading (kind 0 on a left axis,
//     1 on a right one);
//   3 the line goes to the point the owner chose (subset 2618, cell 2619) when that point is shown
//     and has a reading, else it snaps as in 4.
// Each time the line is placed the chart fills its prompt record (kind, subset, value) and sends
// notification 3979; the owner writes the text. An empty text for a reading means "the same as the
// last reading prompt", which the chart keeps (process-wide, as the owner's rule is), so the prompt
// never goes blank or stale while the reading stays the same.
//
// When the axes change under a still pointer (a zoom), the owner asks for the line and its prompt
// again (RefreshCursor), so that they show the new axes' time and reading at once.
//
// The line and its prompt go when the pointer leaves the chart, and before the chart is drawn for
// print, export or the clipboard (they belong to the pointer, not to the graph).
//
// Thread rule: user-interface thread only (the kept text is shared by every chart).

#include <algorithm>
#include <cmath>
#include <limits>

#include <QEvent>
#include <QFontMetrics>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "chart/CursorSnap.h"
#include "chart/PlotTime.h"

namespace {

using plottime::FromPlotX;
using plottime::ToPlotX;

constexpr int kCursorSubset = 2618;
constexpr int kCursorCell = 2619;
constexpr int kPromptPadding = 2; // pixels around the prompt's text

// The text of the last reading prompt any chart showed.
QString& LastReadingPrompt()
{
    static QString text;
    return text;
}

QCPLayer* OverlayLayer(QCustomPlot* plot)
{
    if (!plot->layer(QStringLiteral("overlay")))
        plot->addLayer(QStringLiteral("overlay"));
    QCPLayer* layer = plot->layer(QStringLiteral("overlay"));
    layer->setMode(QCPLayer::lmBuffered);
    return layer;
}

} // namespace

bool CChart::cursorCellShown(int subset, std::ptrdiff_t cell) const
{
    if (subset < 0 || std::size_t(subset) >= m_subsets.size() || std::size_t(subset) >= m_graphs.size())
        return false;
    if (!m_graphs[std::size_t(subset)]->visible())
        return false;
    const Subset& sub = m_subsets[std::size_t(subset)];
    return cell >= 0 && std::size_t(cell) < std::min(sub.x.size(), sub.y.size()) &&
           !std::isnan(sub.y[std::size_t(cell)]);
}

bool CChart::snapCursor(int mode, int& subset, std::ptrdiff_t& cell)
{
    if (mode == 3) {
        subset = GetInt(kCursorSubset);
        cell = GetInt(kCursorCell);
        if (cursorCellShown(subset, cell))
            return true;
    }
    const double pointerX = FromPlotX(m_plot->xAxis->pixelToCoord(m_lastMouse.x()));
    double best = std::numeric_limits<double>::infinity();
    subset = -1;
    cell = -1;
    for (std::size_t s = 0; s < m_subsets.size() && s < m_graphs.size(); ++s) {
        if (!m_graphs[s]->visible())
            continue;
        const Subset& sub = m_subsets[s];
        const std::ptrdiff_t k = cursorsnap::NearestCell(sub.x.data(), sub.y.data(),
                                                         std::min(sub.x.size(), sub.y.size()), pointerX);
        if (k < 0)
            continue;
        const double dx = m_plot->xAxis->coordToPixel(ToPlotX(sub.x[std::size_t(k)])) - m_lastMouse.x();
        const double dy = SubsetAxis(int(s))->coordToPixel(sub.y[std::size_t(k)]) - m_lastMouse.y();
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            subset = int(s);
            cell = k;
        }
    }
    return subset >= 0;
}

void CChart::hideCursor()
{
    const bool shown = (m_cursorLine && m_cursorLine->visible()) || (m_promptItem && m_promptItem->visible());
    if (m_cursorLine)
        m_cursorLine->setVisible(false);
    if (m_promptItem)
        m_promptItem->setVisible(false);
    if (shown)
        m_cursorLine->layer()->replot();
    m_cursorX = -1;
}

bool CChart::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer left the chart: the line and its prompt go with it.
    if (watched == m_plot && event->type() == QEvent::Leave) {
        m_pointerOver = false;
        hideCursor();
    }
    // The plot would draw itself at every resize: it takes only the new viewport and draws at the
    // paint that shows it.
    if (watched == m_plot && event->type() == QEvent::Resize) {
        m_plot->setViewport(m_plot->rect());
        drawAtNextPaint();
        return true;
    }
    // The chart library queues drawings of its own (one from its constructor, others from its drags),
    // run from the event loop whether the plot is in sight or not: nothing else queues calls on the
    // plot, so each becomes a drawing at the plot's next paint.
    if (watched == m_plot && event->type() == QEvent::MetaCall) {
        drawAtNextPaint();
        return true;
    }
    // The paint of a chart whose drawing waits (every drawing does, CChart::drawAtNextPaint): draw it
    // first, then the plot shows the new image.
    if (watched == m_plot && event->type() == QEvent::Paint && m_replotPending && m_plot->width() > 0 &&
        m_plot->height() > 0) {
        m_replotPending = false;
        m_plot->replot(QCustomPlot::rpQueuedRefresh);
    }
    return QWidget::eventFilter(watched, event);
}

void CChart::moveCursorLine()
{
    const int mode = GetInt(chartprop::CursorMode);
    const QRect plot = m_plot->axisRect()->rect();
    if (mode == 0 || !plot.contains(m_lastMouse)) {
        hideCursor();
        return;
    }
    QCPLayer* layer = OverlayLayer(m_plot);
    if (!m_cursorLine) {
        auto* line = new QCPItemStraightLine(m_plot);
        line->setLayer(layer);
        line->setSelectable(false);
        for (QCPItemPosition* p : {line->point1, line->point2}) {
            p->setTypeX(QCPItemPosition::ptAbsolute);
            p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        line->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
        m_cursorLine = line;
    }
    if (!m_promptItem) {
        auto* text = new QCPItemText(m_plot);
        text->setLayer(layer);
        text->setSelectable(false);
        text->setClipToAxisRect(false);
        text->position->setType(QCPItemPosition::ptAbsolute);
        text->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setTextAlignment(Qt::AlignLeft);
        text->setPadding(QMargins(kPromptPadding, kPromptPadding, kPromptPadding, kPromptPadding));
        text->setPen(QPen(QColor(160, 160, 160)));
        text->setBrush(QBrush(QColor(255, 255, 255, 230)));
        m_promptItem = text;
    }

    // Where the line goes and what its prompt asks for.
    int subset = -1;
    std::ptrdiff_t cell = -1;
    int lineX = m_lastMouse.x();
    int anchorY = plot.top();
    m_prompt = CursorPrompt();
    bool ask = false;
    if ((mode == 3 || mode == 4) && snapCursor(mode, subset, cell)) {
        const Subset& sub = m_subsets[std::size_t(subset)];
        QCPAxis* axis = SubsetAxis(subset);
        lineX = int(std::lround(m_plot->xAxis->coordToPixel(ToPlotX(sub.x[std::size_t(cell)]))));
        lineX = std::clamp(lineX, plot.left(), plot.right());
        anchorY = int(std::lround(axis->coordToPixel(sub.y[std::size_t(cell)])));
        m_prompt.kind = axis->axisType() == QCPAxis::atRight ? 1 : 0;
        m_prompt.subset = subset;
        m_prompt.value = sub.y[std::size_t(cell)];
        ask = true;
    } else if (mode == 5 && m_autoXMax > m_autoXMin) {
        const double pointerX = FromPlotX(m_plot->xAxis->pixelToCoord(m_lastMouse.x()));
        m_prompt.kind = 2;
        m_prompt.value = std::max(0.0, (pointerX - m_autoXMin) * plottime::kSecondsPerDay);
        ask = true;
    }
    m_cursorLine->point1->setCoords(lineX, 0.0);
    m_cursorLine->point2->setCoords(lineX, 1.0);
    m_cursorLine->setVisible(true);
    m_cursorX = lineX;

    // The prompt: the owner writes its text.
    QString text;
    if (ask) {
        const int kind = m_prompt.kind;
        if (!emitNotify(chartnotify::CursorPrompt))
            return;
        text = m_prompt.text;
        if (kind != 2) {
            if (text.isEmpty())
                text = LastReadingPrompt();
            else
                LastReadingPrompt() = text;
        }
    }
    QCPItemText* prompt = m_promptItem;
    if (text.isEmpty()) {
        prompt->setVisible(false);
    } else {
        prompt->setFont(m_plot->xAxis->tickLabelFont());
        const QColor colour = subset >= 0 && std::size_t(subset) < m_graphs.size()
                                  ? m_graphs[std::size_t(subset)]->pen().color()
                                  : m_plot->xAxis->basePen().color();
        prompt->setColor(colour);
        prompt->setText(text);
        const QSize box = QFontMetrics(prompt->font()).size(0, text) +
                          QSize(2 * kPromptPadding + 1, 2 * kPromptPadding + 1);
        const QRect at = cursorsnap::PromptRect(lineX, anchorY, box, plot);
        prompt->position->setCoords(at.left(), at.top());
        prompt->setVisible(true);
    }
    layer->replot();
}

void CChart::RefreshCursor()
{
    if (m_pointerOver)
        moveCursorLine();
}

QString CChart::CursorPromptText() const
{
    return m_promptItem && m_promptItem->visible() ? m_promptItem->text() : QString();
}

QRect CChart::CursorPromptRect() const
{
    if (!m_promptItem || !m_promptItem->visible())
        return QRect();
    return QRectF(m_promptItem->topLeft->pixelPosition(), m_promptItem->bottomRight->pixelPosition())
        .toAlignedRect();
}
