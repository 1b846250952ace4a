// The chart's pictures for other devices (CChart, Chart.h): the JPEG file and the clipboard image at
// the export size, and the render onto a printer or PDF page.
//
// A render onto a page lays the plot out in the page painter's logical units, as on screen, and lets
// the painter's transform take it to the device's own resolution: lines, traces and texts are drawn
// at that resolution, not played back from a recorded picture. The plot measures its texts at the
// screen's resolution; a font given in points would be drawn at the device's (a 1200-dpi printer
// draws it twelve times too large for the room the plot made for it), so for the time of the render
// every font of the plot is given as the pixel size it has on screen, which every device draws alike
// and the painter's transform scales with the rest. The traces are summarised for the render at the
// columns the device has across the plot, so a long series keeps its detail on paper.

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <QFont>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "chart/ChartTableElement.h"

namespace {

// Most columns a render summarises a trace at, per logical unit of the plot's width.
constexpr double kMostColumnsPerUnit = 4.0;

// Every font of a plot as its pixel size at `dpi` while the object lives; the fonts it found are
// given back in the order they were taken (a legend's font first, then its items' own).
class PixelFonts
{
public:
    PixelFonts(QCustomPlot& plot, double dpi) : m_dpi(dpi)
    {
        for (QCPAxisRect* rect : plot.axisRects()) {
            for (QCPAxis* axis : rect->axes()) {
                take(axis, &QCPAxis::labelFont, &QCPAxis::setLabelFont);
                take(axis, &QCPAxis::tickLabelFont, &QCPAxis::setTickLabelFont);
                take(axis, &QCPAxis::selectedLabelFont, &QCPAxis::setSelectedLabelFont);
                take(axis, &QCPAxis::selectedTickLabelFont, &QCPAxis::setSelectedTickLabelFont);
            }
        }
        std::vector<QCPLayoutElement*> elements;
        for (QCPLayoutElement* e : plot.plotLayout()->elements(true))
            elements.push_back(e);
        if (plot.legend && std::find(elements.begin(), elements.end(), plot.legend) == elements.end()) {
            elements.push_back(plot.legend);
            for (QCPLayoutElement* e : plot.legend->elements(true))
                elements.push_back(e);
        }
        for (QCPLayoutElement* e : elements) {
            if (auto* legend = qobject_cast<QCPLegend*>(e)) {
                take(legend, &QCPLegend::font, &QCPLegend::setFont);
                take(legend, &QCPLegend::selectedFont, &QCPLegend::setSelectedFont);
            } else if (auto* item = qobject_cast<QCPAbstractLegendItem*>(e)) {
                take(item, &QCPAbstractLegendItem::font, &QCPAbstractLegendItem::setFont);
                take(item, &QCPAbstractLegendItem::selectedFont, &QCPAbstractLegendItem::setSelectedFont);
            } else if (auto* text = qobject_cast<QCPTextElement*>(e)) {
                take(text, &QCPTextElement::font, &QCPTextElement::setFont);
                take(text, &QCPTextElement::selectedFont, &QCPTextElement::setSelectedFont);
            } else if (auto* table = dynamic_cast<ChartTableElement*>(e)) {
                const QFont font = table->Font();
                table->SetFont(pixels(font));
                m_restore.push_back([table, font] { table->SetFont(font); });
            }
        }
        for (int i = 0; i < plot.itemCount(); ++i) {
            if (auto* text = qobject_cast<QCPItemText*>(plot.item(i))) {
                take(text, &QCPItemText::font, &QCPItemText::setFont);
                take(text, &QCPItemText::selectedFont, &QCPItemText::setSelectedFont);
            }
        }
    }
    ~PixelFonts()
    {
        for (const auto& restore : m_restore)
            restore();
    }
    PixelFonts(const PixelFonts&) = delete;
    PixelFonts& operator=(const PixelFonts&) = delete;

private:
    QFont pixels(QFont font) const
    {
        if (font.pointSizeF() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * m_dpi / 72.0))));
        return font;
    }
    template <class T> void take(T* object, QFont (T::*get)() const, void (T::*set)(const QFont&))
    {
        const QFont font = (object->*get)();
        if (font.pointSizeF() <= 0)
            return; // a pixel size already
        (object->*set)(pixels(font));
        m_restore.push_back([object, set, font] { (object->*set)(font); });
    }

    double m_dpi;
    std::vector<std::function<void()>> m_restore;
};

// Every phase of the plot's layout at its viewport (what a replot runs first).
void LayOut(QCustomPlot& plot)
{
    for (const auto phase :
         {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        plot.plotLayout()->update(phase);
}

} // namespace

void CChart::SetExportSize(int width, int height)
{
    m_exportSize = QSize(std::max(1, width), std::max(1, height));
}

// The picture is laid out at the export size; the plot is laid out at its window's size again after
// it, so that pixels keep converting as the window shows them.
bool CChart::ExportJpeg(const QString& path)
{
    ensureApplied();
    hideCursor();
    const bool written = m_plot->saveJpg(path, m_exportSize.width(), m_exportSize.height());
    LayOut(*m_plot);
    return written;
}

QImage CChart::ClipboardImage()
{
    ensureApplied();
    hideCursor();
    const QImage image = m_plot->toPixmap(m_exportSize.width(), m_exportSize.height()).toImage();
    LayOut(*m_plot);
    return image;
}

void CChart::Render(QCPPainter& painter, const QRect& target)
{
    if (!painter.isActive() || target.width() <= 0 || target.height() <= 0)
        return;
    ensureApplied();
    hideCursor();
    {
        const PixelFonts fonts(*m_plot, m_plot->logicalDpiY());
        const QRect screen = m_plot->viewport();
        // The layout at the target's size, and the traces summarised at the device's columns.
        m_plot->setViewport(QRect(QPoint(0, 0), target.size()));
        LayOut(*m_plot);
        const int width = std::max(1, m_plot->axisRect()->width());
        const double deviceScale =
            std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
        const int columns = std::clamp(int(std::lround(width * deviceScale)), width,
                                       int(std::lround(width * kMostColumnsPerUnit)));
        refreshSummaries(columns);
        m_plot->setViewport(screen);
        // Symbols keep their spacing on the finer summary.
        std::vector<std::pair<QCPGraph*, int>> skips;
        for (QCPGraph* graph : m_graphs) {
            if (graph && graph->scatterSkip() > 0) {
                skips.push_back({graph, graph->scatterSkip()});
                graph->setScatterSkip(graph->scatterSkip() * columns / width);
            }
        }

        const QCPPainter::PainterModes modes = painter.modes();
        painter.save();
        painter.translate(target.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), target.size()), Qt::IntersectClip);
        painter.setModes(QCPPainter::pmVectorized | QCPPainter::pmNoCaching | QCPPainter::pmNonCosmetic);
        m_plot->toPainter(&painter, target.width(), target.height());
        painter.restore();
        painter.setModes(modes);
        for (const auto& [graph, skip] : skips)
            graph->setScatterSkip(skip);
    }
    // Back to the screen's layout, fonts and summaries (the image on screen is unchanged).
    LayOut(*m_plot);
    m_layoutStale = false;
    refreshSummaries();
}
