// The graph window's response-time test: starting and cancelling it, the trace and T100 level, and
// the measurement on the clicked data point (the rules are graph/ResponseTest.h).
#include <QLabel>

#include "graph/GasT100Dlg.h"
#include "graph/GraphView.h"
#include "graph/ResponseTest.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

// Remembered for the next T100 dialog while the program runs.
int g_lastTrace = 0;
// Together with g_lastTrace, this sets the dialog's starting values. Only an accepted dialog
// updates either one.
double g_lastConcentration = 0.0;

// Finding the label by this object name among direct children lets every call reuse one banner.
const char* const kBannerName = "responseBanner";

} // namespace

// Empty text hides the banner if it exists, and never creates one. Other text creates the banner
// on first use, sizes it to the text, centres it 8 px below the top and raises it above the
// charts.
void CGraphView::ShowResponseBanner(const QString& text)
{
    auto* banner = findChild<QLabel*>(QString::fromLatin1(kBannerName), Qt::FindDirectChildrenOnly);
    if (text.isEmpty()) {
        if (banner)
            banner->hide();
        return;
    }
    if (!banner) {
        banner = new QLabel(this);
        banner->setObjectName(QString::fromLatin1(kBannerName));
        banner->setStyleSheet(
            QStringLiteral("QLabel { background: #fff8c0; border: 1px solid #a08000; padding: 4px; }"));
    }
    banner->setText(text);
    banner->adjustSize();
    // For example, an 800 px wide view and a 300 px banner give x = 250.
    banner->move((width() - banner->width()) / 2, 8);
    banner->raise();
    banner->show();
}

// When ResponseMode() reports 1, the command stops the test instead of starting it again. A
// cancelled gas dialog also clears the direction and the banner.
void CGraphView::OnResponseIncline()
{
    if (ResponseMode() == 1) {
        ShowResponseBanner({});
        m_state.t90.partA.direction = 0;
        return;
    }
    m_state.t90.partA.direction = 1;
    ShowResponseBanner(TranslateText(QStringLiteral("Click where selected gas first starts to incline.")));
    AskResponseTestGas();
}

// Works like OnResponseIncline, with mode and direction 2 for a decline.
void CGraphView::OnResponseDecline()
{
    if (ResponseMode() == 2) {
        ShowResponseBanner({});
        m_state.t90.partA.direction = 0;
        return;
    }
    m_state.t90.partA.direction = 2;
    ShowResponseBanner(TranslateText(QStringLiteral("Click where selected gas first starts to decline.")));
    AskResponseTestGas();
}

// Lists every trace in m_state.traces, so the selection is an index into that list, which is what
// MeasureResponseTimes reads. Returns false, with the test ended, on cancel.
bool CGraphView::AskResponseTestGas()
{
    CGasT100Dlg dialog(this);
    for (const auto& trace : m_state.traces)
        dialog.AddName(trace->name);
    dialog.m_selection = g_lastTrace;
    dialog.m_concentration = g_lastConcentration;
    if (dialog.DoModal() != QDialog::Accepted) {
        m_state.t90.partA.direction = 0;
        ShowResponseBanner({});
        return false;
    }
    // The stored level is AppliedLevel's conversion, while the raw concentration is kept for the
    // next dialog.
    m_state.t90.partA.appliedConcentration = responsetest::AppliedLevel(dialog.m_concentration);
    m_state.t90.partA.traceIndex = std::uint8_t(dialog.m_selection);
    g_lastTrace = dialog.m_selection;
    g_lastConcentration = dialog.m_concentration;
    return true;
}

void CGraphView::MeasureResponseTimes(int clickedSample)
{
    const int mode = ResponseMode();
    // Every outcome of the measurement ends with this: the banner hidden and the direction
    // cleared.
    const auto stop = [this] {
        ShowResponseBanner({});
        m_state.t90.partA.direction = 0;
    };
    const int index = m_state.t90.partA.traceIndex;
    // Mode 0, or an index no longer inside m_state.traces, ends the test without measuring.
    if (mode == 0 || index >= int(m_state.traces.size())) {
        stop();
        return;
    }
    GraphTrace& trace = *m_state.traces[std::size_t(index)];
    const int gas = trace.gasIndex;
    std::vector<float> readings;
    const int count = m_doc->GetGasReadingCount(gas);
    // A negative count reserves nothing and reads nothing.
    readings.reserve(std::size_t(std::max(0, count)));
    for (int k = 0; k < count; ++k)
        readings.push_back(m_doc->GetReading(gas, k, 0));
    const unsigned level = m_state.t90.partA.appliedConcentration;
    const int interval = m_doc->GetGasCount() > 0 ? m_doc->GetGasLogInterval(0) : 0;
    const responsetest::Result result = responsetest::Measure(
        readings, clickedSample, level, mode, trace.maximum, interval, m_doc->GetGasDecimalPlaces(gas));
    // A failed measurement shows a message and stores nothing in m_state.t90.
    if (result.outcome == responsetest::Outcome::NeverReached) {
        Prompt::current().information(TranslateText(
            QStringLiteral("Actual Gas Reading never reached 90% of applied gas concentration level")));
        stop();
        return;
    }
    if (result.outcome == responsetest::Outcome::NoCrossing) {
        Prompt::current().information(
            TranslateText(
                QStringLiteral("The gas reading never crosses %1% of the applied gas concentration after the "
                               "selected point: nothing was measured."))
                .arg(result.missedPercent));
        stop();
        return;
    }
    responsetest::Store(m_state.t90, result, mode, level);
    const double start = m_doc->GetGasStartTime(gas).value();
    // The x values are in days, so the log interval in seconds is divided by 86400. For example,
    // position 30 at 10 s lies start + 300/86400.
    const double step = m_doc->GetGasLogInterval(gas) / 86400.0;
    for (const responsetest::Label& l : result.labels) {
        GraphLabel label;
        label.text = l.text;
        label.xOffset = l.xOffset;
        label.yOffset = l.yOffset;
        label.pointIndex = l.position;
        label.xValue = start + l.position * step;
        // A label positioned past the last reading gets y = 0.
        label.yValue = l.position < int(readings.size()) ? readings[std::size_t(l.position)] : 0.0;
        trace.labels.push_back(label);
    }
    stop();
    // Labels are switched on so the new ones are visible after the refresh.
    m_state.options.showLabels = 1;
    RefreshAnnotations();
}
