#include "export/GraphPrint.h"

#include <algorithm>

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>

#include <qcustomplot.h>

#include "chart/Chart.h"
#include "controls/SCDlg.h"
#include "export/PrintFileTarget.h"
#include "export/PrintInfo.h"
#include "export/PrinterSource.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace GraphPrint {

namespace {

// The logical page the charts are drawn on: about a screen's width, so the charts are laid out as on
// a large screen and scaled to the page (texts, lines and traces alike) at the printer's resolution.
constexpr int kLogicalWidth = 1400;
constexpr int kHeaderHeight = 60; // logical units above the grid of the separate layout

struct Options
{
    int viewingStyle = 0;
    int borderStyle = 0;
    int thickness = 0;
    bool axisLabels = false;
    bool blackWhite = false;
};

Options ReadOptions(CGraphView& view)
{
    const GraphOptions& o = view.State().options;
    return {o.viewingStyle, o.borderStyle, o.traceThickness, o.axisLabels != 0, o.printBlackWhite != 0};
}

// `info` receives the pages the print dialog asked for; all pages without the dialog.
std::unique_ptr<QPrinter> TakePrinter(CGraphView& view, bool withDialog, bool& cancelled, CPrintInfo& info)
{
    cancelled = false;
    if (!withDialog)
        return PrinterSource::current().DefaultPrinter();
    std::unique_ptr<QPrinter> printer = PrinterSource::current().ChoosePrinter(&view, info);
    cancelled = !printer;
    return printer;
}

// The painter's logical page: kLogicalWidth wide, the page's own proportions.
QRect LogicalPage(QPainter& painter, const QPrinter& printer)
{
    const QRect device = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect page(0, 0, device.width(), device.height());
    const int height = page.width() > 0 ? kLogicalWidth * page.height() / page.width() : kLogicalWidth;
    painter.setViewport(page);
    painter.setWindow(0, 0, kLogicalWidth, height);
    return QRect(0, 0, kLogicalWidth, height);
}

// The label style property of trace `i` when axis labels are off.
int LabelStyleProperty(CGraphView& view, int i)
{
    const CSessionDoc* doc = view.GetDocument();
    const std::vector<GraphTrace*>& traces = view.DisplayedTraces();
    const unsigned firstFamily = traces.empty() ? 0 : doc->GetGasFamily(traces.front()->gasIndex);
    const int gas = traces[std::size_t(i)]->gasIndex;
    const bool right = (firstFamily < 4 && doc->IsGasNoSensor(gas)) ||
                       (firstFamily >= 4 && doc->GetGasExtraFlag(gas) != 0 && firstFamily != 99999);
    return right ? kRightLabelStyle : kLeftLabelStyle;
}

void SetLabelStyles(CGraphView& view, CChart& chart, int value)
{
    const std::vector<GraphTrace*>& traces = view.DisplayedTraces();
    for (int i = 0; i < int(traces.size()); ++i) {
        chart.SetInt(kWorkingAxis, traces[std::size_t(i)]->yAxisIndex);
        chart.SetInt(LabelStyleProperty(view, i), value);
    }
}

// `started`: the painter began on the printer (the document was started).
bool PrintSeparate(CGraphView& view, QPrinter& printer, const Options& o, const CPrintInfo& info,
                   bool& started)
{
    const int charts = view.ChartCount();
    for (int c = 0; c < charts; ++c) {
        CChart* chart = view.Chart(c);
        chart->SetInt(kViewingStyle, 1);
        chart->SetInt(kBorderStyle, 0);
        chart->SetInt(kFontSizeX, 60);
        chart->SetInt(kFontSizeY, 60);
    }
    QCPPainter painter;
    bool ok = painter.begin(&printer);
    started = ok;
    if (ok) {
        const QRect page = LogicalPage(painter, printer);
        const int cw = page.width() / 2;
        const int ch = (page.height() - kHeaderHeight) / 2;
        const int pages = SeparatePages(charts);
        const PageSpan span = PagesToPrint(pages, info.fromPage, info.toPage);
        const QString name = view.GetDocument()->GetDisplayName();
        QFont font = QApplication::font();
        font.setPixelSize(kHeaderHeight / 3);
        for (int p = span.first - 1; p < span.last && ok; ++p) {
            if (p > span.first - 1)
                ok = printer.newPage();
            painter.setFont(font);
            painter.drawText(QRect(0, 0, page.width(), kHeaderHeight), Qt::AlignCenter,
                             name + QStringLiteral("   (Page - %1 of %2)").arg(p + 1).arg(pages));
            for (int cell = 0; cell < 4; ++cell) {
                const int c = p * 4 + cell;
                if (c >= charts)
                    break;
                const QRect target((cell % 2) * cw, kHeaderHeight + (cell / 2) * ch, cw, ch);
                view.Chart(c)->Render(painter, target);
            }
        }
        ok = painter.end() && ok;
    }
    for (int c = 0; c < charts; ++c) {
        CChart* chart = view.Chart(c);
        if (o.viewingStyle >= 0 && o.viewingStyle <= 2)
            chart->SetInt(kViewingStyle, o.viewingStyle);
        chart->SetInt(kBorderStyle, BorderValueOf(o.borderStyle));
        chart->SetInt(kFontSizeX, 85);
        chart->SetInt(kFontSizeY, 85);
        chart->ResetImage();
    }
    return ok;
}

bool PrintOverlay(CGraphView& view, QPrinter& printer, const Options& o, bool& started)
{
    CChart* chart = view.Chart(0);
    const std::vector<GraphTrace*>& traces = view.DisplayedTraces();
    if (o.blackWhite) {
        for (int i = 0; i < int(traces.size()); ++i) {
            chart->SetInt(kWorkingAxis, traces[std::size_t(i)]->yAxisIndex);
            chart->SetIndexed(kLineType, i, i); // a line type of its own per trace
        }
        chart->SetInt(kViewingStyle, 1);
        chart->SetInt(kBorderStyle, 1);
        if (!o.axisLabels)
            SetLabelStyles(view, *chart, 0);
    }
    chart->SetInt(kFontSizeX, 60);
    chart->SetInt(kFontSizeY, 60);
    QCPPainter painter;
    bool ok = painter.begin(&printer);
    started = ok;
    if (ok) {
        chart->Render(painter, LogicalPage(painter, printer));
        ok = painter.end();
    }
    for (int i = 0; i < int(traces.size()); ++i)
        chart->SetIndexed(kLineType, i, LineTypeOf(o.thickness));
    if (o.viewingStyle >= 0 && o.viewingStyle <= 2)
        chart->SetInt(kViewingStyle, o.viewingStyle);
    if (!o.axisLabels)
        SetLabelStyles(view, *chart, 2);
    chart->SetInt(kBorderStyle, BorderValueOf(o.borderStyle));
    chart->SetInt(kFontSizeX, 105);
    chart->SetInt(kFontSizeY, 105);
    chart->ResetImage();
    chart->update();
    return ok;
}

} // namespace

int SeparatePages(int charts)
{
    return charts <= 0 ? 0 : (charts + 3) / 4;
}

PageSpan PagesToPrint(int pages, int fromPage, int toPage)
{
    if (pages <= 0)
        return {1, 0};
    const int first = std::clamp(fromPage, 1, pages);
    return {first, std::clamp(toPage, first, pages)};
}

int LineTypeOf(int thickness)
{
    return thickness == 1 ? 10 : thickness == 2 ? 6 : 0;
}

int BorderValueOf(int borderStyle)
{
    return borderStyle == 1 ? 1 : 2;
}

bool PrintGraphs(CGraphView& view, bool withDialog)
{
    if (view.ChartCount() <= 0 || !view.Chart(0))
        return false;
    // Label-insert mode ends first: its prompt is no part of the printout.
    if (view.IsLabelInsert())
        view.OnLabelGraph();
    bool cancelled = false;
    CPrintInfo info;
    std::unique_ptr<QPrinter> printer = TakePrinter(view, withDialog, cancelled, info);
    if (cancelled)
        return false; // nothing changed
    if (!printer) {
        Prompt::current().stop(TranslateText(QStringLiteral("Could not start print job.")));
        return false;
    }
    printer->setDocName(QStringLiteral("Trelvix"));
    printer->setPageOrientation(QPageLayout::Landscape);
    const Options o = ReadOptions(view);
    // A PDF file is written beside its target and put in place only when whole.
    PrintFileTarget file(*printer);
    bool started = false;
    const bool printed = view.IsSeparate() ? PrintSeparate(view, *printer, o, info, started)
                                           : PrintOverlay(view, *printer, o, started);
    QString why;
    if (started && file.ToFile() && !file.Finish(printed, &why)) {
        Prompt::current().warning(file.FailureText(why), QStringLiteral("Trelvix"));
        return false;
    }
    if (!printed) {
        Prompt::current().stop(TranslateText(QStringLiteral("Could not start print job.")));
        return false;
    }
    SCDlg done(TranslateText(QStringLiteral("Printing")) + QStringLiteral("..."), QString(), 0, 374, &view);
    return true;
}

} // namespace GraphPrint
