#include "chart/Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <tuple>

#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <qcustomplot.h>

#include "chart/ChartProps.h"
#include "chart/PlotTime.h"
#include "chart/TraceGraph.h"
#include "controls/FontFallback.h"

namespace {

using namespace chartprop;

using plottime::FromPlotX;
using plottime::ToPlotX;

QColor ColourOf(const QVariant& v, const QColor& fallback)
{
    bool ok = false;
    const int rgb = v.toInt(&ok);
    return ok ? QColor(QRgb(rgb) | 0xFF000000u) : fallback;
}

// Title point sizes of the size codes 0..4.
int TitlePointSize(int code)
{
    return 10 + 2 * std::clamp(code, 0, 4);
}

qreal PenWidth(int code)
{
    return code >= 10 ? 3.0 : code >= 6 ? 2.0 : 1.0;
}

// Viewing styles 1 and 2 (ViewingStyle) draw the chart without colours.
bool Monochrome(int viewingStyle)
{
    return viewingStyle == 1 || viewingStyle == 2;
}

Qt::PenStyle PenStyleOf(int code)
{
    if (code == 6 || code == 10)
        return Qt::SolidLine;
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine};
    return kStyles[std::abs(code) % 5];
}

// The symbols of the monochrome-with-symbols style, one a subset in turn, and how many summary
// points lie between two of them (the summary holds about two points a pixel column).
constexpr QCPScatterStyle::ScatterShape kSymbols[] = {
    QCPScatterStyle::ssCircle,  QCPScatterStyle::ssSquare,          QCPScatterStyle::ssTriangle,
    QCPScatterStyle::ssDiamond, QCPScatterStyle::ssCross,           QCPScatterStyle::ssPlus,
    QCPScatterStyle::ssStar,    QCPScatterStyle::ssTriangleInverted};
constexpr int kSymbolSkip = 40;

} // namespace

CChart::CChart(QWidget* parent) : QWidget(parent)
{
    m_plot = new QCustomPlot(this);
    m_plot->setGeometry(rect());
    m_plot->setNoAntialiasingOnDrag(true);
    // The title elements join the layout while they have a text (applyTitles).
    m_mainTitle = new QCPTextElement(m_plot, QString(), QFont(font().family(), 14, QFont::Bold));
    m_subTitle = new QCPTextElement(m_plot, QString(), QFont(font().family(), 11));

    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeSpec(Qt::UTC); // OLE dates are wall-clock times
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss\ndd/MM/yy"));
    m_plot->xAxis->setTicker(ticker);
    m_plot->setSelectionRectMode(QCP::srmNone);
    // The axes are drawn under the traces: a reading at the foot of its range (0 on a gas range)
    // lies on the time axis's line and would be hidden under it. Tick labels lie outside the plot,
    // where no trace is drawn.
    m_plot->moveLayer(m_plot->layer(QStringLiteral("axes")), m_plot->layer(QStringLiteral("main")),
                      QCustomPlot::limBelow);
    // Room right of the plot for half of the last time label, which is centred on its tick.
    m_plot->axisRect()->setMinimumMargins(QMargins(0, 0, 32, 0));

    m_plot->installEventFilter(this); // the pointer leaving (ChartCursor.cpp)
    connect(m_plot, &QCustomPlot::mousePress, this, &CChart::onPress);
    connect(m_plot, &QCustomPlot::mouseMove, this, &CChart::onMove);
    connect(m_plot, &QCustomPlot::mouseRelease, this, &CChart::onRelease);
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this, &CChart::onBox);
    connect(m_plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this] { refreshSummaries(); });
    connect(m_plot, &QCustomPlot::beforeReplot, this, [this] { updateRangeMarks(); });
}

CChart::~CChart() = default;

CChart* ChartCreate(int type, bool visible, const QRect& rect, QWidget* parent, int controlId)
{
    Q_UNUSED(type);
    auto* chart = new CChart(parent);
    chart->setObjectName(QStringLiteral("chart%1").arg(controlId));
    chart->setProperty("controlId", controlId);
    chart->setGeometry(rect);
    chart->setVisible(visible);
    return chart;
}

void ChartDestroy(CChart* chart)
{
    if (chart) {
        // The cells go now, not with the widget at the next event-loop turn, so that the charts a
        // rebuild makes at once can reuse their storage.
        chart->ReleaseCells();
        chart->hide();
        chart->DeleteWhenIdle();
    }
}

// ---- Properties.

bool CChart::IsAxisProperty(int property)
{
    switch (property) {
    case LeftAxisLabel:
    case LeftLabelStyle:
    case RightLabelStyle:
    case LeftAxisColour:
    case RightAxisColour:
    case YScaleMode:
    case YMin:
    case YMax:
    case RightAxisLabel:
    case RightAxis:
    case 3090:
    case 3160:
    case 3161:
    case 3427:
        return true;
    default:
        return false;
    }
}

void CChart::log(int property, int index, const QVariant& value)
{
    if (m_logging)
        m_log.push_back({property, index, value});
}

void CChart::changed()
{
    m_dirty = true;
    queueApply();
}

void CChart::annotationChanged()
{
    // Lines and annotations change nothing of the layout or the axes: only they are made again.
    m_annotationsDirty = true;
    queueApply();
}

void CChart::tablesChanged()
{
    // Tables move the plot's edges but not its axes or graphs.
    m_tablesDirty = true;
    queueApply();
}

void CChart::queueApply()
{
    if (!m_applyQueued) {
        m_applyQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_applyQueued = false;
            ensureApplied();
            drawAtNextPaint();
        });
    }
}

int CChart::workingAxis() const
{
    const auto it = m_ints.find(WorkingAxis);
    return it == m_ints.end() ? 0 : std::max(0, it->second);
}

void CChart::SetInt(int property, int value)
{
    if (property == ZoomStyle && value == 0 && m_plot->selectionRect()->isActive()) {
        // No zoom box from here on: a box the press already began is dropped at once (a label or step
        // box dragged from that press would otherwise zoom on the release).
        m_plot->selectionRect()->cancel();
        m_plot->setSelectionRectMode(QCP::srmNone);
    }
    if (IsAnnotationProperty(property)) {
        log(property, -1, value);
        m_ints[property] = value;
        annotationChanged();
        return;
    }
    if (IsTableProperty(property)) {
        const int table = m_ints.count(2977) ? m_ints[2977] : 0;
        log(property, table, value);
        m_tableInts[{table, property}] = value;
        tablesChanged();
        return;
    } else if (IsAxisProperty(property)) {
        log(property, workingAxis(), value);
        m_indexed[{property, workingAxis()}] = value;
    } else {
        log(property, -1, value);
        m_ints[property] = value;
        if (property == Subsets) {
            m_subsets.resize(std::size_t(std::max(0, value)));
        }
        // Choosing the working axis or table changes nothing drawn.
        if (property == WorkingAxis || property == WorkingTable)
            return;
    }
    changed();
}

int CChart::GetInt(int property) const
{
    if (IsTableProperty(property))
        return GetTableInt(m_ints.count(2977) ? m_ints.at(2977) : 0, property);
    if (IsAxisProperty(property)) {
        const auto it = m_indexed.find({property, workingAxis()});
        return it == m_indexed.end() ? 0 : it->second.toInt();
    }
    const auto it = m_ints.find(property);
    return it == m_ints.end() ? 0 : it->second;
}

void CChart::SetDouble(int property, double value)
{
    if (IsAxisProperty(property)) {
        log(property, workingAxis(), value);
        m_indexed[{property, workingAxis()}] = value;
    } else {
        log(property, -1, value);
        m_doubles[property] = value;
    }
    changed();
}

double CChart::GetDouble(int property)
{
    switch (property) {
    case YMin:
    case YMax: {
        ensureAxes();
        const int a = workingAxis();
        if (a < int(m_axes.size()) && m_axes[std::size_t(a)])
            return property == YMin ? m_axes[std::size_t(a)]->range().lower
                                    : m_axes[std::size_t(a)]->range().upper;
        return 0.0;
    }
    case XMin:
        ensureAxes();
        return FromPlotX(m_plot->xAxis->range().lower);
    case XMax:
        ensureAxes();
        return FromPlotX(m_plot->xAxis->range().upper);
    default:
        break;
    }
    if (IsAxisProperty(property)) {
        const auto it = m_indexed.find({property, workingAxis()});
        return it == m_indexed.end() ? 0.0 : it->second.toDouble();
    }
    const auto it = m_doubles.find(property);
    return it == m_doubles.end() ? 0.0 : it->second;
}

void CChart::SetText(int property, const QString& text)
{
    if (IsAxisProperty(property)) {
        log(property, workingAxis(), text);
        m_indexed[{property, workingAxis()}] = text;
    } else {
        log(property, -1, text);
        m_texts[property] = text;
    }
    changed();
}

QString CChart::GetText(int property) const
{
    if (IsAxisProperty(property)) {
        const auto it = m_indexed.find({property, workingAxis()});
        return it == m_indexed.end() ? QString() : it->second.toString();
    }
    const auto it = m_texts.find(property);
    return it == m_texts.end() ? QString() : it->second;
}

void CChart::SetIndexed(int property, int index, const QVariant& value)
{
    log(property, index, value);
    m_indexed[{property, index}] = value;
    if (IsAnnotationProperty(property))
        annotationChanged();
    else
        changed();
}

QVariant CChart::GetIndexed(int property, int index) const
{
    const auto it = m_indexed.find({property, index});
    return it == m_indexed.end() ? QVariant() : it->second;
}

void CChart::SetCell(int property, int subset, int point, double value)
{
    if (subset < 0 || point < 0 || (property != CellX && property != CellY))
        return;
    if (std::size_t(subset) >= m_subsets.size())
        m_subsets.resize(std::size_t(subset) + 1);
    Subset& s = m_subsets[std::size_t(subset)];
    chart::CellArray& v = property == CellX ? s.x : s.y;
    if (std::size_t(point) >= v.size())
        v.resize(std::size_t(point) + 1, property == CellY ? std::numeric_limits<double>::quiet_NaN() : 0.0);
    v[std::size_t(point)] = value;
    s.indexDirty = true;
    m_dirty = true;
    changed();
}

double CChart::GetCellDouble(int property, int subset, int point) const
{
    if (subset < 0 || std::size_t(subset) >= m_subsets.size() || point < 0)
        return 0.0;
    const Subset& s = m_subsets[std::size_t(subset)];
    const chart::CellArray& v = property == CellX ? s.x : s.y;
    return std::size_t(point) < v.size() ? v[std::size_t(point)] : 0.0;
}

void CChart::ReleaseCells()
{
    for (QCPGraph* graph : m_graphs)
        graph->data()->clear();
    m_subsets.clear();
    m_dirty = true;
}

void CChart::SetSubsetCells(int subset, const std::vector<double>& x, const std::vector<double>& y)
{
    SetSubsetCells(subset, chart::CellArray(x.begin(), x.end()), chart::CellArray(y.begin(), y.end()));
}

void CChart::SetSubsetCells(int subset, chart::CellArray x, chart::CellArray y)
{
    if (subset < 0)
        return;
    if (std::size_t(subset) >= m_subsets.size())
        m_subsets.resize(std::size_t(subset) + 1);
    Subset& s = m_subsets[std::size_t(subset)];
    s.x = std::move(x);
    s.y = std::move(y);
    s.indexDirty = true;
    changed();
}

CChart::SubsetCells CChart::TakeSubsetCells(int subset)
{
    SubsetCells out;
    if (subset < 0 || std::size_t(subset) >= m_subsets.size())
        return out;
    Subset& s = m_subsets[std::size_t(subset)];
    out.x = std::move(s.x);
    out.y = std::move(s.y);
    out.indexed = !s.indexDirty;
    if (out.indexed) {
        out.index = std::move(s.index);
        std::tie(out.null1, out.null2) = nullValues();
    }
    s = Subset();
    changed();
    return out;
}

void CChart::SetSubsetCells(int subset, SubsetCells cells)
{
    const auto [null1, null2] = nullValues();
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const bool keepIndex = cells.indexed && same(cells.null1, null1) && same(cells.null2, null2) &&
                           cells.x.size() == cells.y.size();
    SetSubsetCells(subset, std::move(cells.x), std::move(cells.y));
    if (!keepIndex || subset < 0)
        return;
    Subset& s = m_subsets[std::size_t(subset)];
    s.index = std::move(cells.index);
    s.hasY = s.index.all.hasValue;
    s.yMin = s.index.all.min;
    s.yMax = s.index.all.max;
    s.indexDirty = false;
    s.summaryValid = false;
}

int CChart::axisInt(int property, int axis, int def) const
{
    const auto it = m_indexed.find({property, axis});
    return it == m_indexed.end() ? def : it->second.toInt();
}

double CChart::axisDouble(int property, int axis, double def) const
{
    const auto it = m_indexed.find({property, axis});
    return it == m_indexed.end() ? def : it->second.toDouble();
}

QString CChart::axisText(int property, int axis) const
{
    const auto it = m_indexed.find({property, axis});
    return it == m_indexed.end() ? QString() : it->second.toString();
}

std::pair<double, double> CChart::nullValues() const
{
    // A value not set matches nothing (NaN never compares equal).
    const double none = std::numeric_limits<double>::quiet_NaN();
    const auto a = m_doubles.find(NullValue);
    const auto b = m_doubles.find(NullValue2);
    return {a == m_doubles.end() ? none : a->second, b == m_doubles.end() ? none : b->second};
}

// ---- Applying the properties to the plot.

void CChart::Reinitialize()
{
    // The properties are applied when any changed since they last were (each change marks what it
    // touches: everything, the tables or the annotations).
    ensureApplied();
    // The plot's image is drawn when the window next paints it.
    drawAtNextPaint();
}

void CChart::ResetImage()
{
    ensureApplied();
    drawAtNextPaint();
}

void CChart::drawAtNextPaint()
{
    // Drawn in the paint itself (a chart of 20 traces of a million readings takes tens of
    // milliseconds): a separate layout of 20 charts, each set up through several property changes,
    // drew every chart several times when it opened, those out of the window's view as well.
    m_replotPending = true;
    m_plot->update();
}

void CChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_replotPending)
        m_plot->update();
}

void CChart::ensureAxes()
{
    // A chart given its geometry while it was not shown has its resize still to come: the plot lays
    // out for the chart's own size now, so that what is placed by the plot's pixels (time labels,
    // event labels) is placed for the size it is drawn at.
    const bool resized = !rect().isEmpty() && m_plot->viewport() != rect();
    if (resized) {
        m_plot->setGeometry(rect());
        m_plot->setViewport(rect());
        m_layoutStale = true;
    }
    // Axes, ranges and layout only: the lines and annotations drawn do not move them.
    if (m_dirty) {
        apply();
    } else if (m_tablesDirty) {
        m_tablesDirty = false;
        applyTables();
        m_layoutStale = true;
    }
    if (m_layoutStale) {
        // The plot's own layout pass: the margins (room for titles and the axes' labels), then the
        // elements in them.
        m_plot->plotLayout()->update(QCPLayoutElement::upPreparation);
        m_plot->plotLayout()->update(QCPLayoutElement::upMargins);
        m_plot->plotLayout()->update(QCPLayoutElement::upLayout);
        m_layoutStale = false;
    }
}

void CChart::ensureApplied()
{
    ensureAxes();
    if (m_annotationsDirty) {
        m_annotationsDirty = false;
        applyAnnotations();
    }
}

void CChart::prepareSubsets()
{
    // Null cells become gaps in the same pass that indexes them.
    const auto [null1, null2] = nullValues();
    for (Subset& s : m_subsets) {
        if (!s.indexDirty)
            continue;
        s.index = minmax::BuildReplacing(s.y, null1, null2);
        s.hasY = s.index.all.hasValue;
        s.yMin = s.index.all.min;
        s.yMax = s.index.all.max;
        s.indexDirty = false;
        s.summaryValid = false;
    }
}

void CChart::apply()
{
    m_dirty = false;
    const int subsets = GetInt(Subsets);
    if (int(m_subsets.size()) < subsets)
        m_subsets.resize(std::size_t(subsets));
    prepareSubsets();
    applyAxes();
    applyTitles();
    applyColours();
    applyMarkers();
    m_tablesDirty = false;
    applyTables();
    m_layoutStale = true;
    m_annotationsDirty = false;
    applyAnnotations();
    refreshSummaries();
}

void CChart::applyTitles()
{
    const auto flag = [this](int p) { return GetInt(p) != 0; };
    const int size = TitlePointSize(m_ints.count(TitleFontSize) ? GetInt(TitleFontSize) : 2);
    const auto make = [&](int face, int bold, int italic, int underline, int points) {
        // A face this machine lacks resolves through the controls' font fallback.
        QFont f(GetText(face).isEmpty() ? font().family() : InstalledFaceFor(GetText(face)), points);
        f.setBold(flag(bold));
        f.setItalic(flag(italic));
        f.setUnderline(flag(underline));
        return f;
    };
    const QString main = GetText(MainTitle).trimmed();
    const QString sub = GetText(SubTitle).trimmed();
    m_mainTitle->setText(main);
    m_mainTitle->setFont(make(MainTitleFace, MainTitleBold, MainTitleItalic, MainTitleUnderline, size));
    m_subTitle->setText(sub);
    m_subTitle->setFont(
        make(SubTitleFace, SubTitleBold, SubTitleItalic, SubTitleUnderline, std::max(8, size - 3)));
    // A title row is in the layout only while it has a text, so an empty one takes no room.
    QCPLayoutGrid* layout = m_plot->plotLayout();
    for (QCPTextElement* title : {m_mainTitle, m_subTitle})
        if (title->layout() == layout)
            layout->take(title);
    layout->simplify();
    int row = 0;
    for (QCPTextElement* title : {m_mainTitle, m_subTitle}) {
        if (title->text().isEmpty())
            continue;
        layout->insertRow(row);
        layout->addElement(row++, 0, title);
    }
    const QFont labelFont = make(LabelFace, LabelBold, LabelItalic, LabelUnderline, std::max(8, size - 5));
    m_plot->xAxis->setLabelFont(labelFont);
    for (QCPAxis* axis : m_axes)
        if (axis)
            axis->setLabelFont(labelFont);
}

void CChart::applyAxes()
{
    QCPAxisRect* rect = m_plot->axisRect();
    // Graphs and extra axes are made afresh from the properties.
    m_plot->clearGraphs();
    m_graphs.clear();
    ++m_graphGeneration;
    for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
        if (axis != m_plot->yAxis && axis != m_plot->yAxis2)
            rect->removeAxis(axis);
    }
    m_axes.clear();

    const int subsets = GetInt(Subsets);
    const int axisCount =
        std::max(1, GetIndexed(AxisCount, 0).isValid() ? GetIndexed(AxisCount, 0).toInt() : 1);
    bool usedLeft = false, usedRight = false;
    for (int a = 0; a < axisCount; ++a) {
        const bool right = axisInt(RightAxis, a, 0) != 0;
        QCPAxis* axis = nullptr;
        if (right) {
            axis = usedRight ? rect->addAxis(QCPAxis::atRight) : m_plot->yAxis2;
            usedRight = true;
        } else {
            axis = usedLeft ? rect->addAxis(QCPAxis::atLeft) : m_plot->yAxis;
            usedLeft = true;
        }
        axis->setVisible(true);
        axis->setTickLabels(true);
        m_axes.push_back(axis);
    }
    m_plot->yAxis->setVisible(usedLeft || !usedRight);
    m_plot->yAxis2->setVisible(usedRight);
    m_plot->yAxis2->setTickLabels(usedRight);

    // Subsets go to the axes in order, as many to each as 3001 says (the last axis takes the rest).
    m_subsetAxis.assign(std::size_t(std::max(0, subsets)), 0);
    int s = 0;
    for (int a = 0; a < axisCount && s < subsets; ++a) {
        const QVariant n = GetIndexed(SubsetsPerAxis, a);
        int count = n.isValid() ? n.toInt() : (a == axisCount - 1 ? subsets - s : 1);
        if (a == axisCount - 1)
            count = subsets - s;
        for (int k = 0; k < count && s < subsets; ++k)
            m_subsetAxis[std::size_t(s++)] = a;
    }

    const QVariant defaultColour = m_ints.count(SubsetColours) ? QVariant(GetInt(SubsetColours)) : QVariant();
    const int viewing = GetInt(ViewingStyle);
    const bool mono = Monochrome(viewing);
    const QColor monoColour = GetInt(QuickStyle) || !m_ints.count(GraphFore)
                                  ? QColor(Qt::black)
                                  : ColourOf(GetInt(GraphFore), Qt::black);
    const bool anyLabel = [&] {
        for (int i = 0; i < subsets; ++i)
            if (!GetIndexed(SubsetLabels, i).toString().trimmed().isEmpty())
                return true;
        return false;
    }();
    for (int i = 0; i < subsets; ++i) {
        QCPAxis* axis = m_axes[std::size_t(m_subsetAxis[std::size_t(i)])];
        QCPGraph* graph = new TraceGraph(m_plot->xAxis, axis);
        graph->setAdaptiveSampling(false); // the control hands it a per-column summary already
        QVariant colour = GetIndexed(SubsetColours, i);
        if (!colour.isValid())
            colour = defaultColour;
        QPen pen(mono ? monoColour : ColourOf(colour, Qt::blue));
        const int lineType = GetIndexed(LineWidth, i).toInt();
        pen.setWidthF(PenWidth(lineType));
        pen.setStyle(PenStyleOf(lineType));
        graph->setPen(pen);
        if (viewing == 2) {
            graph->setScatterStyle(QCPScatterStyle(kSymbols[i % std::size(kSymbols)], pen.color(), 6));
            graph->setScatterSkip(kSymbolSkip);
        }
        graph->setName(GetIndexed(SubsetLabels, i).toString());
        if (!anyLabel)
            graph->removeFromLegend();
        m_graphs.push_back(graph);
    }

    // Y ranges: manual (3050 = 3) or from the data drawn on the axis.
    for (int a = 0; a < int(m_axes.size()); ++a) {
        QCPAxis* axis = m_axes[std::size_t(a)];
        const bool right = axisInt(RightAxis, a, 0) != 0;
        axis->setLabel(axisText(right ? RightAxisLabel : LeftAxisLabel, a));
        if (axisInt(YScaleMode, a, 0) == 3) {
            axis->setRange(axisDouble(YMin, a, 0.0), axisDouble(YMax, a, 1.0));
            continue;
        }
        bool have = false;
        double lo = 0.0, hi = 1.0;
        for (int i = 0; i < subsets; ++i) {
            const Subset& sub = m_subsets[std::size_t(i)];
            if (m_subsetAxis[std::size_t(i)] != a || !sub.hasY)
                continue;
            lo = have ? std::min(lo, sub.yMin) : sub.yMin;
            hi = have ? std::max(hi, sub.yMax) : sub.yMax;
            have = true;
        }
        if (!have) {
            lo = 0.0;
            hi = 1.0;
        }
        if (hi <= lo)
            hi = lo + 1.0;
        const double margin = (hi - lo) * 0.05;
        axis->setRange(lo - margin, hi + margin);
    }

    // X range: manual (3615 = 3) or the span of the data.
    bool have = false;
    double lo = 0.0, hi = 1.0;
    for (int i = 0; i < subsets; ++i) {
        const Subset& sub = m_subsets[std::size_t(i)];
        if (sub.x.empty())
            continue;
        lo = have ? std::min(lo, sub.x.front()) : sub.x.front();
        hi = have ? std::max(hi, sub.x.back()) : sub.x.back();
        have = true;
    }
    if (!have || hi <= lo)
        hi = lo + 1.0 / 24.0;
    m_autoXMin = lo;
    m_autoXMax = hi;
    const QSignalBlocker block(m_plot->xAxis);
    if (GetInt(XScaleMode) == 3 && m_doubles.count(XMin) && m_doubles.count(XMax))
        m_plot->xAxis->setRange(ToPlotX(m_doubles[XMin]), ToPlotX(m_doubles[XMax]));
    else
        m_plot->xAxis->setRange(ToPlotX(lo), ToPlotX(hi));

    // Grid lines: 0 both, 1 horizontal only, 2 vertical only, 3 none.
    const int grid = GetInt(GridLines);
    m_plot->xAxis->grid()->setVisible(grid == 0 || grid == 2);
    for (QCPAxis* axis : m_axes)
        axis->grid()->setVisible(false);
    if (!m_axes.empty())
        m_axes.front()->grid()->setVisible(grid == 0 || grid == 1);

    m_plot->legend->setVisible(anyLabel);
    // Top left of the plot: the graph view keeps the top right corner for its legend button.
    m_plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    const int zoom = m_ints.count(ZoomStyle) ? GetInt(ZoomStyle) : 0;
    m_plot->setSelectionRectMode(zoom == 0 ? QCP::srmNone : QCP::srmCustom);
}

void CChart::applyColours()
{
    const int quick = GetInt(QuickStyle);
    QColor deskBack =
        quick ? QColor(Qt::white)
              : ColourOf(m_ints.count(DeskBack) ? QVariant(GetInt(DeskBack)) : QVariant(), Qt::white);
    QColor deskFore =
        quick ? QColor(Qt::black)
              : ColourOf(m_ints.count(DeskFore) ? QVariant(GetInt(DeskFore)) : QVariant(), Qt::black);
    QColor graphBack =
        quick ? QColor(Qt::white)
              : ColourOf(m_ints.count(GraphBack) ? QVariant(GetInt(GraphBack)) : QVariant(), Qt::white);
    QColor graphFore =
        quick ? QColor(Qt::black)
              : ColourOf(m_ints.count(GraphFore) ? QVariant(GetInt(GraphFore)) : QVariant(), Qt::black);
    m_plot->setBackground(deskBack);
    m_plot->axisRect()->setBackground(graphBack);
    m_mainTitle->setTextColor(deskFore);
    m_subTitle->setTextColor(deskFore);
    const auto style = [&](QCPAxis* axis, const QColor& c) {
        axis->setBasePen(QPen(c));
        axis->setTickPen(QPen(c));
        axis->setSubTickPen(QPen(c));
        axis->setTickLabelColor(deskFore);
        axis->setLabelColor(c == graphFore ? deskFore : c);
        QColor gridColour = graphFore;
        gridColour.setAlpha(60);
        axis->grid()->setPen(QPen(gridColour, 1, Qt::DotLine));
    };
    style(m_plot->xAxis, graphFore);
    for (int a = 0; a < int(m_axes.size()); ++a) {
        const bool right = axisInt(RightAxis, a, 0) != 0;
        const QVariant c = m_indexed.count({right ? RightAxisColour : LeftAxisColour, a})
                               ? m_indexed.at({right ? RightAxisColour : LeftAxisColour, a})
                               : QVariant();
        // Colour 0 (black) means "not coloured": the axis takes the foreground colour, as every axis
        // of a monochrome chart does.
        const bool mono = Monochrome(GetInt(ViewingStyle));
        const QColor colour = (!mono && c.isValid() && c.toInt() != 0) ? ColourOf(c, graphFore) : graphFore;
        style(m_axes[std::size_t(a)], colour);
    }
    m_plot->legend->setBrush(graphBack);
    m_plot->legend->setTextColor(deskFore);
    m_plot->legend->setBorderPen(QPen(graphFore));
}

void CChart::refreshSummaries(int columns)
{
    if (m_graphs.empty())
        return;
    prepareSubsets();
    const QCPRange range = m_plot->xAxis->range();
    const double lo = FromPlotX(range.lower), hi = FromPlotX(range.upper);
    if (columns <= 0)
        columns = std::max(1, m_plot->axisRect()->width() > 0 ? m_plot->axisRect()->width() : width());
    const std::size_t count = std::min(m_graphs.size(), m_subsets.size());
    // A summary is made again only for a new range, width or cells; a graph made afresh takes the
    // summary it lacks.
    for (std::size_t i = 0; i < count; ++i) {
        Subset& s = m_subsets[i];
        if (s.summaryValid && s.summaryLo == lo && s.summaryHi == hi && s.summaryColumns == columns)
            continue;
        s.summary = minmax::Summarise(s.x, s.y, s.index, lo, hi, columns);
        s.summaryLo = lo;
        s.summaryHi = hi;
        s.summaryColumns = columns;
        s.summaryValid = true;
        s.summaryGraphs = 0;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Subset& s = m_subsets[i];
        if (s.summaryGraphs == m_graphGeneration)
            continue; // the graph holds this summary already
        QVector<QCPGraphData> data;
        data.reserve(qsizetype(s.summary.x.size()));
        for (std::size_t k = 0; k < s.summary.x.size(); ++k)
            data.push_back(QCPGraphData(ToPlotX(s.summary.x[k]), s.summary.y[k]));
        m_graphs[i]->data()->set(data, true);
        s.summaryGraphs = m_graphGeneration;
    }
}

void CChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A chart squeezed to nothing keeps its plot's last size (the plot cannot draw at none).
    if (rect().isEmpty())
        return;
    m_plot->setGeometry(rect());
    m_layoutStale = true;
    ensureApplied();
    m_plot->plotLayout()->update(QCPLayoutElement::upLayout);
    refreshSummaries();
    drawAtNextPaint();
}

// ---- Reading state.

QCPGraph* CChart::SubsetGraph(int subset) const
{
    return subset >= 0 && std::size_t(subset) < m_graphs.size() ? m_graphs[std::size_t(subset)] : nullptr;
}

int CChart::SubsetAxisIndex(int subset) const
{
    return subset >= 0 && std::size_t(subset) < m_subsetAxis.size() ? m_subsetAxis[std::size_t(subset)] : 0;
}

QCPAxis* CChart::SubsetAxis(int subset) const
{
    const int a = SubsetAxisIndex(subset);
    if (a >= 0 && std::size_t(a) < m_axes.size())
        return m_axes[std::size_t(a)];
    return m_plot->yAxis;
}

std::pair<double, double> CChart::DataXRange() const
{
    return {m_autoXMin, m_autoXMax};
}

QRect CChart::PlotRect()
{
    ensureAxes();
    return m_plot->axisRect()->rect();
}

void CChart::ConvertCoords(int subset, double& px, double& py, double& vx, double& vy, int direction)
{
    ensureAxes();
    QCPAxis* yAxis = SubsetAxis(subset);
    if (direction == 1) {
        px = m_plot->xAxis->coordToPixel(ToPlotX(vx));
        py = yAxis->coordToPixel(vy);
    } else {
        vx = FromPlotX(m_plot->xAxis->pixelToCoord(px));
        vy = yAxis->pixelToCoord(py);
    }
}

CChart::HotSpot CChart::HitTest(const QPoint& pixel)
{
    ensureApplied();
    m_plot->plotLayout()->update(QCPLayoutElement::upLayout);
    HotSpot hot;
    if (hitAnnotation(pixel, hot) || hitTable(pixel, hot))
        return hot;
    if (m_plot->legend->visible()) {
        for (int i = 0; i < m_plot->legend->itemCount(); ++i) {
            auto* item = qobject_cast<QCPPlottableLegendItem*>(m_plot->legend->item(i));
            if (item && item->outerRect().contains(pixel)) {
                for (std::size_t s = 0; s < m_graphs.size(); ++s) {
                    if (m_graphs[s] == item->plottable()) {
                        hot.kind = charthot::LegendEntry;
                        hot.data0 = int(s);
                        return hot;
                    }
                }
            }
        }
    }
    if (!m_plot->axisRect()->rect().contains(pixel))
        return hot;
    constexpr double kReach = 6.0; // pixels
    double best = kReach * kReach + 1.0;
    const double x = FromPlotX(m_plot->xAxis->pixelToCoord(pixel.x()));
    for (std::size_t s = 0; s < m_subsets.size() && s < m_graphs.size(); ++s) {
        const Subset& sub = m_subsets[s];
        const auto it = std::lower_bound(sub.x.begin(), sub.x.end(), x);
        const std::ptrdiff_t at = it - sub.x.begin();
        QCPAxis* axis = SubsetAxis(int(s));
        for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, at - 2);
             k <= at + 1 && k < std::ptrdiff_t(std::min(sub.x.size(), sub.y.size())); ++k) {
            const double y = sub.y[std::size_t(k)];
            if (std::isnan(y))
                continue;
            const double dx = m_plot->xAxis->coordToPixel(ToPlotX(sub.x[std::size_t(k)])) - pixel.x();
            const double dy = axis->coordToPixel(y) - pixel.y();
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                hot.kind = charthot::DataPoint;
                hot.data0 = int(s);
                hot.data1 = int(k);
            }
        }
    }
    return hot;
}

// ---- Mouse.

void CChart::DeleteWhenIdle()
{
    if (m_answersRunning > 0) {
        m_deleteWhenIdle = true;
        return;
    }
    deleteLater();
}

bool CChart::emitNotify(int code)
{
    const QPointer<CChart> alive(this);
    ++m_answersRunning;
    emit notify(code);
    if (!alive)
        return false;
    if (--m_answersRunning == 0 && m_deleteWhenIdle) {
        // Posted from within the plot's handling of the event: the loop that delivered it runs the
        // deletion once that handling has returned.
        deleteLater();
    }
    return !m_deleteWhenIdle;
}

void CChart::onPress(QMouseEvent* event)
{
    m_lastMouse = event->pos();
    m_pointerOver = true;
    m_hot = HitTest(m_lastMouse);
    m_ints[HotAnnotation] = m_hot.kind == charthot::GraphAnnotation ? m_hot.data0 : -1;
    if (event->button() == Qt::RightButton)
        emitNotify(chartnotify::RightButton);
    else if (event->button() == Qt::LeftButton)
        emitNotify(chartnotify::LeftDown);
}

void CChart::onMove(QMouseEvent* event)
{
    m_lastMouse = event->pos();
    m_pointerOver = true;
    m_hot = HitTest(m_lastMouse);
    m_ints[HotAnnotation] = m_hot.kind == charthot::GraphAnnotation ? m_hot.data0 : -1;
    // The owner answers the move first: it may turn the cursor on or off, or choose the point a
    // snapped cursor goes to. The answer can run an event loop (a drag) in which the chart is closed
    // or rebuilt.
    if (emitNotify(chartnotify::MouseMove))
        moveCursorLine();
}

void CChart::onRelease(QMouseEvent* event)
{
    m_lastMouse = event->pos();
    m_pointerOver = true;
    m_hot = HitTest(m_lastMouse);
    m_ints[HotAnnotation] = m_hot.kind == charthot::GraphAnnotation ? m_hot.data0 : -1;
    if (event->button() == Qt::LeftButton)
        emitNotify(chartnotify::LeftUp);
}

void CChart::onBox(const QRect& rect, QMouseEvent* event)
{
    if (event)
        m_lastMouse = event->pos();
    const QRect box = rect.normalized();
    // A click (no drag) is no zoom box: the press and release handlers have it.
    if (box.width() < 3 && box.height() < 3)
        return;
    const double x0 = FromPlotX(m_plot->xAxis->pixelToCoord(box.left()));
    const double x1 = FromPlotX(m_plot->xAxis->pixelToCoord(box.right()));
    QCPAxis* yAxis = SubsetAxis(0);
    double y0 = yAxis->pixelToCoord(box.bottom());
    double y1 = yAxis->pixelToCoord(box.top());
    if (GetInt(ZoomStyle) == 1) {
        // A horizontal-only box spans the chart's current y range.
        y0 = yAxis->range().lower;
        y1 = yAxis->range().upper;
    }
    m_doubles[ZoomBoxXMin] = std::min(x0, x1);
    m_doubles[ZoomBoxXMax] = std::max(x0, x1);
    m_doubles[ZoomBoxYMin] = std::min(y0, y1);
    m_doubles[ZoomBoxYMax] = std::max(y0, y1);
    emitNotify(chartnotify::ZoomBoxDone);
}
