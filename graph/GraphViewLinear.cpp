// The graph window's low-range linearisation (GraphView.h): the analysis commands, the results on the
// chart (step labels placed by time and value, step boxes), the write prompt, the serial-number
// insert and the linearity report window. The rules are graph/LinearAnalysis.h and
// graph/LinearityReport.h; the unit's dialogs and the filing are the shell's, through GraphHost.

#include <algorithm>
#include <cmath>

#include <QWidget>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "docview/CommandIds.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/ProductionButtons.h"
#include "graph/InsertSN.h"
#include "graph/LinearAnalysis.h"
#include "graph/LinearityReportWindow.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

using namespace chartprop;
namespace la = linearanalysis;

namespace {

constexpr unsigned kLinearDeviceCode = 133;
constexpr int kLinearFeature = 1;

// The write prompt: table 5 of chart 0 (hot-spot kind 23 + 5), one row of three cells.
constexpr int kPromptTable = 5;
constexpr int kPromptOk = 1;
constexpr int kPromptCancel = 2;

const char* const kTooShort =
    "Session too small or Step Interval too large.\r\nAborting linearisation function";

bool TooShort(int readings, int interval, const std::array<std::uint16_t, la::kSteps>& intervals)
{
    long long sum = 0;
    for (const std::uint16_t v : intervals)
        sum += v;
    return (long long)readings * interval < sum;
}

// The five step intervals the session carries (header words 0 to 4, seconds).
std::array<std::uint16_t, la::kSteps> HeaderIntervals(const CSessionDoc& doc)
{
    std::array<std::uint16_t, la::kSteps> intervals{};
    for (int s = 0; s < la::kSteps; ++s)
        intervals[std::size_t(s)] = std::uint16_t(doc.GetHeaderWord(s));
    return intervals;
}

} // namespace

int CGraphView::linearOnset() const
{
    const int readings = m_doc->GetGasReadingCount(0);
    std::vector<float> gas0(std::size_t(std::max(0, readings)));
    for (int k = 0; k < readings; ++k)
        gas0[std::size_t(k)] = m_doc->GetReading(0, k, 0);
    return la::Onset(gas0, la::OnsetThreshold(m_doc->GetGasRangeMax(0)));
}

// ---- Availability.

bool CGraphView::LinearCommandRule(int id, unsigned deviceCode, bool feature1, bool connected,
                                   bool linearisationLog)
{
    // The toolbar's rule; "Insert Serial Number" goes with the linearity report.
    ProductionButtons::Facts facts;
    facts.feature1 = feature1;
    facts.deviceCode = deviceCode;
    facts.unitConnected = connected;
    facts.linearisationLog = linearisationLog;
    return ProductionButtons::Allowed(id == cmd::ID_INSERT_SERIAL_NUMBER ? ProductionButtons::kShowReport : id,
                                      facts);
}

bool CGraphView::LinearCommandAvailable(int id) const
{
    GraphHost* host = GraphHost::current();
    if (!host)
        return false;
    const bool connected = id == cmd::ID_DO_LINEARISATION && host->IsUnitConnected();
    return LinearCommandRule(id, m_doc->GetDeviceCode(), host->HasServiceFeature(kLinearFeature), connected,
                             m_doc->IsLinearisationLog());
}

// ---- Commands.

void CGraphView::OnDoLinearisation()
{
    if (!LinearCommandAvailable(cmd::ID_DO_LINEARISATION) || m_doc->GetGasCount() < 1)
        return;
    GraphHost* host = GraphHost::current();
    Prompt& prompt = Prompt::current();

    // The unit on the link must be the one that logged the session.
    const QString sessionSerial =
        QStringLiteral("QR%1").arg(std::int32_t(std::uint32_t(m_doc->GetSerialNumber() & 0xFFFFFFFFu)));
    if (sessionSerial != host->ConnectedSerialText()) {
        prompt.information(TranslateText(QStringLiteral(
            "SerialNumber mismatch between connected unit and downloaded session.\r\nAborting linearisation "
            "function")));
        return;
    }

    // Everything is worked out on a copy: the record changes only when the analysis runs through.
    SSNLinearParamsBlock record = m_state.linear;
    std::array<std::uint16_t, la::kSteps> intervals = HeaderIntervals(*m_doc);
    const int readings = m_doc->GetGasReadingCount(0);
    const int interval = m_doc->GetGasLogInterval(0);
    if (TooShort(readings, interval, intervals)) {
        prompt.information(TranslateText(QString::fromLatin1(kTooShort)));
        if (!host->EnterStepIntervals(*this, intervals))
            return;
        if (TooShort(readings, interval, intervals)) {
            prompt.information(TranslateText(QString::fromLatin1(kTooShort)));
            return;
        }
    }

    const int onset = linearOnset();
    if (onset < 0) {
        prompt.information(TranslateText(QStringLiteral(
            "No start of the gas exposure was found: no reading of the first gas rises above 2% of full "
            "scale and is still there 60 readings later.\r\nAborting linearisation function")));
        return;
    }

    GraphHost::UnitLinearisation unit;
    if (!host->CheckUnitLinearisation(*this, unit))
        return;

    std::array<float, la::kSteps> levels{};
    for (int s = 0; s < la::kSteps; ++s) {
        record.stepIntervals[std::size_t(s)] = intervals[std::size_t(s)];
        record.appliedLevels[std::size_t(s)] = levels[std::size_t(s)] = unit.levels[std::size_t(s)];
    }
    record.calGas = unit.calGas;
    record.phase = unit.phase != 0 ? 1 : 0;
    // In the final phase the labels name the factors the unit holds: those the check just read from
    // it (a new window's record holds none).
    if (record.phase != 0 && unit.factorsRead)
        for (int s = 0; s < la::kSteps; ++s)
            record.factors[std::size_t(s)] = unit.factors[std::size_t(s)];
    record.calStep = std::uint16_t(la::CalStep(levels, record.calGas, record.calStep));
    la::StoreWindows(record, 0, la::PlaceWindows(m_doc->GetStartTime().value(), onset, intervals, levels));
    m_state.linear = record;

    m_state.options.showLabels = 1;
    ShowLinearisationResults(true);
    RefreshAnnotations();
    m_modified = 1;
    if (record.phase == 0)
        ShowWriteFactorsPrompt(true);
    else
        host->FileFinalPhase(*this);
}

void CGraphView::OnShowCalPoints()
{
    if (!LinearCommandAvailable(cmd::ID_SHOW_CAL_POINTS) || m_doc->GetGasCount() < 1)
        return;
    GraphHost* host = GraphHost::current();
    std::array<std::uint16_t, la::kSteps> intervals = HeaderIntervals(*m_doc);
    const int readings = m_doc->GetGasReadingCount(0);
    if (TooShort(readings, m_doc->GetGasLogInterval(0), intervals) &&
        !host->EnterStepIntervals(*this, intervals))
        return;

    const int onset = linearOnset();
    if (onset < 0) {
        Prompt::current().information(TranslateText(QStringLiteral(
            "No start of the gas exposure was found: no reading of the first gas rises above 2% of full "
            "scale and is still there 60 readings later.")));
        return;
    }

    SSNLinearParamsBlock& record = m_state.linear;
    std::array<float, la::kSteps> levels{};
    for (int s = 0; s < la::kSteps; ++s) {
        record.stepIntervals[std::size_t(s)] = intervals[std::size_t(s)];
        levels[std::size_t(s)] = record.appliedLevels[std::size_t(s)];
    }
    record.calStep = std::uint16_t(la::CalStep(levels, record.calGas, record.calStep));
    la::StoreWindows(record, 0, la::PlaceWindows(m_doc->GetStartTime().value(), onset, intervals, levels));
    record.phase = 1;

    m_state.options.showLabels = 1;
    ShowLinearisationResults(true);
    RefreshAnnotations();
    m_modified = 1;
}

void CGraphView::OnInsertSerialNumber()
{
    if (!LinearCommandAvailable(cmd::ID_INSERT_SERIAL_NUMBER) || m_doc->GetGasCount() < 1)
        return;
    CInsertSN dialog(this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    if (const auto gas = m_doc->GetGas(0))
        gas->SetSerialWord(dialog.m_serial);
    m_modified = 1;
    ShowLinearisationResults(false);
    RefreshAnnotations();
}

// ---- Results.

void CGraphView::ShowLinearisationResults(bool show)
{
    SSNLinearParamsBlock& record = m_state.linear;
    const int gasCount = m_doc->GetGasCount();
    if (gasCount < 1)
        return;
    const bool linearisationLog = m_doc->IsLinearisationLog();
    // Gas 0 only, or both runs of a linearisation log (never more than two).
    const int gases = std::min(linearisationLog ? gasCount : 1, la::kGases);

    if (!la::RecordReadable(record, gases)) {
        // A record read from a damaged session file: its steps cannot be placed or analysed.
        if (show)
            Prompt::current().information(TranslateText(QStringLiteral(
                "The linearisation record saved with this session is damaged: its steps cannot be shown.")));
        return;
    }

    GraphTrace* target = displayed(m_current);
    if (show) {
        // The step labels are made again; event labels are made from the session each time anyway.
        for (const auto& trace : m_state.traces)
            trace->labels.erase(std::remove_if(trace->labels.begin(), trace->labels.end(),
                                               [](const GraphLabel& l) { return !l.IsEventLabel(); }),
                                trace->labels.end());
        record.labelCount = 0;
    }

    std::array<la::ReadingAt, la::kGases> readings;
    std::array<double, la::kGases> starts{};
    for (int g = 0; g < la::kGases; ++g) {
        const int gas = std::min(g, gasCount - 1);
        readings[std::size_t(g)] = [this, gas](int k) { return m_doc->GetReading(gas, k, 0); };
        starts[std::size_t(g)] = m_doc->GetGasStartTime(gas).value();
    }
    const la::Analysis analysis = la::Analyse(record, gases, readings, starts);
    // The final phase of an ordinary session labels the stored factors (the record's), the others the
    // new ones.
    const bool labelsStored = !linearisationLog && record.phase != 0;
    const std::array<float, SSNLinearParamsBlock::kSlots> stored = record.factors;
    record.toleranceFlags = analysis.toleranceFlags;
    record.factorFlags = analysis.factorFlags;

    BuildNataReport(analysis.averages);

    CChart* chart = Chart(m_current);
    const auto pixelX = [&](double x, double y) {
        double px = 0.0, py = 0.0;
        chart->ConvertCoords(0, px, py, x, y, 1);
        return std::round(px);
    };
    const int nfDecimals = m_doc->GetGasDecimalPlaces(0);
    for (int g = 0; g < gases; ++g) {
        const int decimals = m_doc->GetGasDecimalPlaces(g);
        for (int s = 0; s < la::kSteps; ++s) {
            const std::size_t i = std::size_t(la::kSteps * g + s);
            la::LabelInput in;
            in.calStep = s == std::clamp(int(record.calStep), 0, la::kSteps - 1);
            in.linearisationLog = linearisationLog;
            in.gas = g;
            in.phase = record.phase;
            in.factor = labelsStored ? stored[i] : analysis.factors[i];
            in.factorKnown = !labelsStored || la::StoredFactorKnown(stored[i]);
            in.ratio = analysis.ratios[std::size_t(g)];
            in.average = analysis.averages[i];
            in.level = record.appliedLevels[i];
            in.nfDecimals = nfDecimals;
            in.decimals = decimals;
            const QString text = la::LabelText(in);
            const double x = (record.windowStarts[i] + record.windowEnds[i]) / 2.0;
            const double y = record.highLines[i];
            if (!target)
                continue;
            if (show) {
                GraphLabel label;
                label.text = label.secondText = text;
                label.xValue = x;
                label.yValue = y;
                label.xOffset = la::LabelXOffset(s);
                label.yOffset = la::LabelYOffset(s);
                label.productionLabelFlag = 1; // placed by time and value
                label.slotNumber = std::uint16_t(i);
                label.subsetIndex = m_separate ? 0 : std::max(0, m_current);
                // Ahead of the event labels, which are taken out and appended again at every chart
                // creation: the stored indexes stay good.
                const std::size_t index = std::min<std::size_t>(record.labelCount, target->labels.size());
                record.labelIndexes[i] = std::uint16_t(index);
                target->labels.insert(target->labels.begin() + std::ptrdiff_t(index), label);
                ++record.labelCount;
            } else {
                std::size_t index = record.labelIndexes[i];
                const auto isStep = [i](const GraphLabel& l) {
                    return l.productionLabelFlag && l.slotNumber == i;
                };
                if (index >= target->labels.size() || !isStep(target->labels[index])) {
                    // The list changed since: the step's label by its slot number.
                    const auto it = std::find_if(target->labels.begin(), target->labels.end(), isStep);
                    if (it == target->labels.end())
                        continue;
                    index = std::size_t(it - target->labels.begin());
                    record.labelIndexes[i] = std::uint16_t(index);
                }
                GraphLabel label = target->labels[index];
                label.text = label.secondText = text;
                // The text box stays where it was: the offset takes up the anchor's move.
                if (chart)
                    label.xOffset += int(pixelX(label.xValue, label.yValue) - pixelX(x, y));
                label.xValue = x;
                label.yValue = y;
                target->labels[index] = label;
            }
        }
    }
    // The factor slots keep what the labels name: labelled as stored, they stay the stored factors, so
    // that a later showing of the labels names them again and not this run's own factors.
    if (!labelsStored)
        record.factors = analysis.factors;
    if (const auto session = m_doc->GetSession())
        session->GetLinearParams().labelCount = record.labelCount;
    // The step boxes are drawn and picked from the record itself (StepBoxAt).
}

// ---- The write prompt.

void CGraphView::ShowWriteFactorsPrompt(bool show)
{
    CChart* chart = Chart(0);
    if (!chart)
        return;
    chart->SetInt(WorkingTable, kPromptTable);
    if (show) {
        chart->SetInt(TableRows, 1);
        chart->SetInt(TableColumns, 3);
        chart->SetInt(3400, 1);
        chart->SetTableCell(TableCellText, 0, 0,
                            TranslateText(QStringLiteral("Write factors to instrument")) +
                                QStringLiteral("       "));
        chart->SetTableCell(TableCellText, 0, 1, TranslateText(QStringLiteral("[      OK      ]")));
        chart->SetTableCell(TableCellText, 0, 2, TranslateText(QStringLiteral("[   CANCEL   ]")));
        chart->SetTableCell(TableCellHotSpot, 0, 1, kPromptOk);
        chart->SetTableCell(TableCellHotSpot, 0, 2, kPromptCancel);
        chart->SetInt(TablePlacement, 7);
        chart->SetInt(TableLook, 0);
        chart->SetInt(2963, 0xFF0000);
        chart->SetInt(TableBorder, 0xFFFFFF);
    }
    chart->SetInt(TableShown, show ? 1 : 0);
    RepaintChart(chart);
}

bool CGraphView::WriteFactorsPromptShown() const
{
    CChart* chart = Chart(0);
    return chart && chart->GetTableInt(kPromptTable, TableShown) == 1;
}

void CGraphView::OnWriteFactorsCell(int id)
{
    if (id != kPromptOk && id != kPromptCancel)
        return;
    ShowWriteFactorsPrompt(false);
    if (id == kPromptOk)
        CompleteLinearisation();
}

void CGraphView::CompleteLinearisation()
{
    if (GraphHost* host = GraphHost::current())
        host->CompleteLinearisation(*this);
}

// ---- The linearity report.

void CGraphView::createNataReport()
{
    GraphHost* host = GraphHost::current();
    m_nataWindow = host ? host->CreateLinearityReport(*this) : nullptr;
    m_nataWidget = m_nataWindow ? m_nataWindow->Window() : nullptr;
    if (!m_nataWidget)
        m_nataWindow = nullptr;
}

LinearityReportWindow* CGraphView::NataReportWindow() const
{
    return m_nataWidget ? m_nataWindow : nullptr;
}

void CGraphView::BuildNataReport(const std::array<float, SSNLinearParamsBlock::kSlots>& averages)
{
    linearreport::Input in;
    in.record = m_state.linear;
    in.averages = averages;
    in.verification = m_doc->IsLinearisationLog() && m_doc->GetGasCount() > 1;
    in.decimals = m_doc->GetGasDecimalPlaces(0);
    in.fullScale = m_doc->GetGasRangeMax(0);
    in.serial = std::uint32_t(m_doc->GetGasSerialNumber(0));
    m_nataReport = linearreport::Build(in);
    if (LinearityReportWindow* window = NataReportWindow())
        window->SetReport(m_nataReport);
}

QTableView* CGraphView::LinearityListFor(const QString& unitSerialText) const
{
    LinearityReportWindow* window = NataReportWindow();
    if (!window || !linearreport::MatchesUnit(unitSerialText, m_doc->IsLinearisationLog(),
                                              std::uint32_t(m_doc->GetGasSerialNumber(0))))
        return nullptr;
    return window->List();
}

bool CGraphView::NataReportVisible() const
{
    return m_nataWidget && m_nataWidget->isVisible();
}

void CGraphView::OnShowNataReport()
{
    LinearityReportWindow* window = NataReportWindow();
    if (!window)
        return;
    QWidget* w = window->Window();
    if (w->isVisible()) {
        w->hide();
        return;
    }
    window->SetReport(m_nataReport);
    w->show();
    w->raise();
    w->activateWindow();
}
