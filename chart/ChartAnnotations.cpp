// Horizontal lines and graph annotations of CChart (Chart.h).
//
// Horizontal lines, indexed by line: 3003 axis, 3216 style (1 dotted, 2 dash-dot, 3 dashed, 4 solid;
// other values draw nothing), 3213 y (data units), 3217 colour, 3214 text (drawn at the line's right
// end when not empty). 3290 is only stored.
//
// Graph annotations, indexed by slot: 3002 axis, 3291 x (OLE date), 3292 y, 3246 type, 3236 colour,
// 3293 text, 3089 hot spot. Types drawn:
//   0 text (nothing when empty), 10 a vertical line across the plot, 18 a hot-spot square, 38 a point
//   marker, 44 a range-end tick, 45 a leader from the slot before it (38 or 44) to this point;
//   46 and 47 the two corners of a box (drawn framed in 46's colour), 48 the box framed and crossed
//   in 48's colour, 61 the box filled lightly in 61's colour.
// A text may start with a two-character placement: "|l" above its point, "|E" above and "|e" below
// its point's right; other texts stand right of the point, centred on it. A text that would run past
// the plot's right edge ends at its point instead; the texts of consecutive slots at one point and of
// one placement (the lines of a callout) choose that side together, by the widest. A text whose point lies so little beyond the edge
// that the edge would cut it ends at the edge while the view reaches the last reading (a log's end
// stamped after it); it stays out of view with its point when the point lies farther out or the view
// ends before the last reading (zoomed). 3242 is the text size in percent of the label font (3223 only
// stored). A slot of type 18 with hot spot 1 answers HitTest with kind 6 and its slot.

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <qcustomplot.h>

#include "chart/AnnotationText.h"
#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "chart/ChartTableElement.h"
#include "chart/PlotTime.h"

namespace {

QColor Rgb(int value)
{
    return QColor(QRgb(value) | 0xFF000000u);
}

// A text that stands right of its point, unless it would run past the plot's right edge: then it
// ends at its point instead (a callout at the last reading keeps its words on the chart). The lines
// of one callout (consecutive text slots at one point) share one group and choose their side
// together, by the widest of them, so that they stay together on one side of the point.
class EdgeText : public QCPItemText
{
public:
    using Group = std::vector<EdgeText*>;

    explicit EdgeText(QCustomPlot* plot) : QCPItemText(plot) {}
    void setWantedAlignment(Qt::Alignment align)
    {
        m_wanted = align;
        setPositionAlignment(align);
    }
    // The last reading's x in plot units, asked at each drawing (the data can change under the text).
    void setDataEnd(std::function<double()> dataEnd) { m_dataEnd = std::move(dataEnd); }
    // The texts this one chooses its side with (itself among them); owned by the plot like this one,
    // and removed with it.
    void setGroup(std::shared_ptr<Group> group) { m_group = std::move(group); }
    Qt::Alignment wantedAlignment() const { return m_wanted; }

protected:
    void draw(QCPPainter* painter) override
    {
        Qt::Alignment align = m_wanted;
        if (m_wanted & Qt::AlignLeft) {
            const QPointF at = position->pixelPosition();
            const QRect clip = clipRect();
            double width = ownWidth();
            if (m_group)
                for (const EdgeText* other : *m_group)
                    width = std::max(width, other->ownWidth());
            if (at.x() > clip.right() && at.x() - width < clip.right() &&
                clip.right() - width >= clip.left() && viewReachesDataEnd()) {
                // The point lies just past the plot's right edge while the view reaches the last
                // reading (a log's end stamped after it), where the edge would cut the text: it ends
                // at the edge, so it is read whole. A point farther out, or past a zoomed view that
                // ends before the last reading, keeps its text out of the plot with the point, as a
                // point before the left edge does.
                const QPointF kept = position->coords();
                position->setPixelPosition(QPointF(clip.right(), at.y()));
                setPositionAlignment((m_wanted & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight);
                QCPItemText::draw(painter);
                position->setCoords(kept);
                return;
            }
            if (annotationtext::EndsAtPoint(at.x(), width, clip))
                align = (m_wanted & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
        }
        setPositionAlignment(align);
        QCPItemText::draw(painter);
    }

private:
    // The width of this text's box (text and padding), as it is drawn.
    double ownWidth() const
    {
        const QFontMetrics metrics(mainFont());
        return metrics.boundingRect(QRect(), int(Qt::TextDontClip | textAlignment()), text()).width() +
               padding().left() + padding().right();
    }

    bool viewReachesDataEnd() const
    {
        if (!m_dataEnd || !position->keyAxis())
            return true;
        const QCPRange range = position->keyAxis()->range();
        return range.upper >= m_dataEnd() - range.size() * 1e-9;
    }

    Qt::Alignment m_wanted = Qt::AlignLeft | Qt::AlignVCenter;
    std::function<double()> m_dataEnd;
    std::shared_ptr<Group> m_group;
};

} // namespace

bool CChart::IsAnnotationProperty(int property)
{
    switch (property) {
    case 3002: // graph annotations
    case 3291:
    case 3292:
    case 3246:
    case 3236:
    case 3293:
    case 3089:
    case 3223:
    case 3242:
    case 3003: // horizontal lines
    case 3216:
    case 3213:
    case 3217:
    case 3214:
    case 3290:
        return true;
    default:
        return false;
    }
}

std::vector<CChart::DrawnAnnotation> CChart::DrawnLines()
{
    ensureApplied();
    return m_drawnLines;
}

std::vector<CChart::DrawnAnnotation> CChart::DrawnAnnotations()
{
    ensureApplied();
    return m_drawnAnnotations;
}

void CChart::ClearHotSpot()
{
    m_hot = HotSpot();
    m_ints[chartprop::HotAnnotation] = -1;
}

bool CChart::hitAnnotation(const QPoint& pixel, HotSpot& hot)
{
    constexpr double kReach = 6.0; // pixels around the marker
    for (const auto& [item, slot] : m_hotAnnotations) {
        const QPointF at = static_cast<QCPItemTracer*>(item)->position->pixelPosition();
        if (QRectF(at.x() - kReach, at.y() - kReach, 2 * kReach, 2 * kReach).contains(pixel)) {
            hot.kind = charthot::GraphAnnotation;
            hot.data0 = slot;
            return true;
        }
    }
    return false;
}

void CChart::applyAnnotations()
{
    for (QCPAbstractItem* item : m_annotationItems)
        m_plot->removeItem(item);
    m_annotationItems.clear();
    m_drawnLines.clear();
    m_drawnAnnotations.clear();
    m_hotAnnotations.clear();
    if (m_axes.empty())
        return;
    const auto axisOf = [this](const QVariant& v) {
        const int a = std::clamp(v.toInt(), 0, int(m_axes.size()) - 1);
        return m_axes[std::size_t(a)];
    };
    const auto place = [this](QCPItemPosition* p, QCPAxis* y, double x, double v) {
        p->setAxes(m_plot->xAxis, y);
        p->setType(QCPItemPosition::ptPlotCoords);
        p->setCoords(plottime::ToPlotX(x), v);
    };
    const QFont font = annotationtext::Font(*m_plot, GetInt(3242));

    // Horizontal lines.
    for (auto it = m_indexed.lower_bound({3213, std::numeric_limits<int>::min()});
         it != m_indexed.end() && it->first.first == 3213; ++it) {
        const int index = it->first.second;
        const int style = GetIndexed(3216, index).toInt();
        if (style < 1 || style > 4)
            continue;
        const double y = it->second.toDouble();
        QCPAxis* axis = axisOf(GetIndexed(3003, index));
        const int colour = GetIndexed(3217, index).toInt();
        const QString text = GetIndexed(3214, index).toString();
        auto* line = new QCPItemStraightLine(m_plot);
        line->setSelectable(false);
        for (QCPItemPosition* p : {line->point1, line->point2}) {
            p->setAxes(m_plot->xAxis, axis);
            p->setTypeX(QCPItemPosition::ptAxisRectRatio);
            p->setTypeY(QCPItemPosition::ptPlotCoords);
        }
        line->point1->setCoords(0.0, y);
        line->point2->setCoords(1.0, y);
        line->setPen(QPen(Rgb(colour), 1.5, ChartTableElement::LineStyle(style)));
        m_annotationItems.push_back(line);
        if (!text.isEmpty()) {
            auto* label = new QCPItemText(m_plot);
            label->setSelectable(false);
            label->position->setAxes(m_plot->xAxis, axis);
            label->position->setTypeX(QCPItemPosition::ptAxisRectRatio);
            label->position->setTypeY(QCPItemPosition::ptPlotCoords);
            label->position->setCoords(0.995, y);
            label->setPositionAlignment(Qt::AlignRight | Qt::AlignBottom);
            label->setFont(font);
            label->setColor(Rgb(colour));
            label->setText(text);
            m_annotationItems.push_back(label);
        }
        m_drawnLines.push_back({index, style, 0.0, y, text, colour,
                                m_indexed.count({3003, index}) ? GetIndexed(3003, index).toInt() : 0});
    }

    // Graph annotations.
    struct Corner
    {
        bool set = false;
        double x = 0.0, y = 0.0;
        QCPAxis* axis = nullptr;
        int colour = 0;
    };
    Corner a, b;
    double lastX = 0.0, lastY = 0.0;
    int lastType = -1;
    QCPAxis* lastAxis = nullptr;
    const auto box = [&](const QPen& pen, const QBrush& brush) {
        if (!a.set || !b.set)
            return;
        auto* rect = new QCPItemRect(m_plot);
        rect->setSelectable(false);
        place(rect->topLeft, a.axis, a.x, a.y);
        place(rect->bottomRight, a.axis, b.x, b.y);
        rect->setPen(pen);
        rect->setBrush(brush);
        m_annotationItems.push_back(rect);
    };
    // The texts of the callout being laid, for its lines to choose their side together.
    std::shared_ptr<EdgeText::Group> group;
    int groupSlot = -1;
    double groupX = 0.0;
    QCPAxis* groupAxis = nullptr;
    for (auto it = m_indexed.lower_bound({3246, std::numeric_limits<int>::min()});
         it != m_indexed.end() && it->first.first == 3246; ++it) {
        const int slot = it->first.second;
        const int type = it->second.toInt();
        QString text = GetIndexed(3293, slot).toString();
        if (type == 0 && text.isEmpty())
            continue; // a cleared slot, or a text slot with nothing to say
        const double x = GetIndexed(3291, slot).toDouble();
        const double y = GetIndexed(3292, slot).toDouble();
        const int colour = GetIndexed(3236, slot).toInt();
        QCPAxis* axis = axisOf(GetIndexed(3002, slot));
        m_drawnAnnotations.push_back({slot, type, x, y, text, colour, GetIndexed(3002, slot).toInt()});
        const QColor c = Rgb(colour);
        switch (type) {
        case 10: {
            auto* line = new QCPItemStraightLine(m_plot);
            line->setSelectable(false);
            for (QCPItemPosition* p : {line->point1, line->point2}) {
                p->setTypeX(QCPItemPosition::ptPlotCoords);
                p->setTypeY(QCPItemPosition::ptAxisRectRatio);
            }
            line->point1->setCoords(plottime::ToPlotX(x), 0.0);
            line->point2->setCoords(plottime::ToPlotX(x), 1.0);
            line->setPen(QPen(c, 1, Qt::DashLine));
            m_annotationItems.push_back(line);
            break;
        }
        case 18:
        case 38:
        case 44: {
            auto* tracer = new QCPItemTracer(m_plot);
            tracer->setSelectable(false);
            tracer->setGraph(nullptr);
            place(tracer->position, axis, x, y);
            tracer->setStyle(type == 38 ? QCPItemTracer::tsCircle : QCPItemTracer::tsSquare);
            tracer->setSize(type == 44 ? 5 : 7);
            tracer->setPen(QPen(c));
            tracer->setBrush(type == 38 ? QBrush(Qt::NoBrush) : QBrush(c));
            m_annotationItems.push_back(tracer);
            if (type == 18 && GetIndexed(3089, slot).toInt() == 1)
                m_hotAnnotations.emplace_back(tracer, slot);
            break;
        }
        case 45:
            if (lastType == 38 || lastType == 44) {
                auto* leader = new QCPItemLine(m_plot);
                leader->setSelectable(false);
                place(leader->start, lastAxis, lastX, lastY);
                place(leader->end, axis, x, y);
                leader->setPen(QPen(c));
                if (lastType == 44)
                    leader->setHead(QCPLineEnding::esSpikeArrow);
                m_annotationItems.push_back(leader);
            }
            break;
        case 46:
            a = {true, x, y, axis, colour};
            b = Corner();
            break;
        case 47:
            b = {true, x, y, axis, colour};
            box(QPen(Rgb(a.colour)), Qt::NoBrush);
            break;
        case 48: {
            box(QPen(c, 2), Qt::NoBrush);
            if (a.set && b.set) {
                auto* diagonal = new QCPItemLine(m_plot);
                diagonal->setSelectable(false);
                place(diagonal->start, a.axis, a.x, a.y);
                place(diagonal->end, a.axis, b.x, b.y);
                diagonal->setPen(QPen(c, 2));
                m_annotationItems.push_back(diagonal);
            }
            break;
        }
        case 61: {
            QColor fill = c;
            fill.setAlpha(40);
            box(QPen(c), QBrush(fill));
            break;
        }
        default:
            break;
        }
        if (type != 45 && type != 48 && type != 61 && type != 10) {
            lastX = x;
            lastY = y;
            lastType = type;
            lastAxis = axis;
        }
        if (!text.isEmpty() && type != 10) {
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            if (text.size() >= 2 && text.at(0) == QLatin1Char('|')) {
                const QChar code = text.at(1);
                align = code == QLatin1Char('e') ? (Qt::AlignLeft | Qt::AlignTop)
                                                 : (Qt::AlignLeft | Qt::AlignBottom);
                text = text.mid(2);
            }
            auto* label = new EdgeText(m_plot);
            label->setDataEnd([this] { return plottime::ToPlotX(m_autoXMax); });
            label->setSelectable(false);
            place(label->position, axis, x, y);
            label->setWantedAlignment(align);
            // A text in the slot after another text at the same point, of the same alignment, is the
            // next line of one callout.
            if (!(group && groupSlot == slot - 1 && groupX == x && groupAxis == axis &&
                  group->back()->wantedAlignment() == align))
                group = std::make_shared<EdgeText::Group>();
            group->push_back(label);
            label->setGroup(group);
            groupSlot = slot;
            groupX = x;
            groupAxis = axis;
            label->setFont(font);
            label->setColor(c);
            label->setText(text);
            m_annotationItems.push_back(label);
        }
    }
}
