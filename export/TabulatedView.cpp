#include "export/TabulatedView.h"

#include <QApplication>
#include <QStyle>

#include "comms/CommsMsgDlg.h"
#include "data/model/Gas.h"
#include "data/model/JoinedParts.h"
#include "export/CsvExport.h"
#include "export/GraphCsvInput.h"
#include "export/GraphExportCommands.h"
#include "export/SpreadSheet.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace TabulatedView {

namespace {

const char* const kMixedGases =
    "Data from different Quorels cannot be exported from overlay graphs. The Join Sessions function in the "
    "Session Selector dialog box can be used as an alternative.";

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

void Collect(CGraphView& view, CSpreadSheet& sheet)
{
    const CSessionDoc& doc = *view.GetDocument();
    const CsvExportInput in = CsvInputFromView(view);

    const bool joined = doc.IsJoined();
    const bool modified = doc.IsSessionModified();

    sheet.m_instrumentName = doc.GetInstrumentName();
    sheet.m_serialText = doc.GetInstrumentDescription();
    sheet.m_sessionName = doc.GetDisplayName();
    sheet.m_sessionNumber = doc.GetSessionName();
    sheet.m_instrumentRange = doc.GetGasRangeMax(0);
    sheet.AddColumn(T("Date"));
    sheet.AddColumn(T("Time"));

    // The taken traces: all with the whole-session setting, else the shown ones.
    std::vector<int> gases;
    for (const CsvTrace& t : in.traces) {
        if (!in.wholeSession && t.hidden)
            continue;
        const int units = doc.GetGasUnitsCode(t.gasIndex);
        const QString unitsText =
            units >= 0 && units < in.unitsTexts.size() ? in.unitsTexts[units] : QString();
        sheet.AddColumn(t.name + QStringLiteral("-") + unitsText);
        const int column = int(gases.size());
        sheet.SetColumnDecimals(column, doc.GetGasDecimalPlaces(t.gasIndex));
        sheet.SetColumnRange(doc.GetGasRangeMax(t.gasIndex), column);
        gases.push_back(t.gasIndex);
    }

    // The row range, both ends included; the whole session counts gas 0's readings.
    CsvExportResult clamped;
    ExportRows range = CsvExport::RowsOf(in, clamped);
    int rowGas = in.traces.empty() ? 0 : in.traces.front().gasIndex;
    if (in.wholeSession) {
        rowGas = 0;
        range.first = 0;
        range.last = doc.GetGasReadingCount(0) - 1;
    }
    if (clamped.visibleStartSet)
        view.Ranges().visibleStart = clamped.visibleStart;
    if (clamped.visibleEndSet)
        view.Ranges().visibleEnd = clamped.visibleEnd;

    // The rows are the readings of the row gas in the range, at the times its timeline gives them; the
    // gap marker and its length words are no rows, and the rows after a gap start from a break.
    const std::shared_ptr<const ReadingTimeline> line = doc.GetGasTimeline(rowGas);
    struct Stretch
    {
        int from = 0;
        int to = 0; // inclusive
        double time = 0.0;
    };
    std::vector<Stretch> stretches;
    int rows = 0;
    for (const ReadingTimeline::Run& run : line->Runs()) {
        const int from = std::max(range.first, run.first);
        const int to = std::min(range.last, run.first + run.count - 1);
        if (to < from)
            continue;
        const double time = run.start + double(from - run.first) * line->Step();
        if (!stretches.empty())
            sheet.AddBreak(rows, OleDateTime(time));
        stretches.push_back({from, to, time});
        rows += to - from + 1;
    }
    sheet.Reserve(rows);

    const bool suppress = in.negativeSuppress && (doc.IsAveragedData() || doc.GetGasFamily(0) == 1);
    // An earlier join read back unchanged is read part by part; any other gas by its own rule.
    const bool partScaling = joined && JoinedParts::ReadByPart(doc.GetGas(0)->GetJoinedFlag(), modified);
    const int count0 = doc.GetGasReadingCount(0);
    const bool scaledForm = modified && !joined;
    for (std::size_t c = 0; c < gases.size(); ++c) {
        const int gas = gases[c];
        const int decimals = doc.GetGasDecimalPlaces(gas);
        const int family = int(doc.GetGasFamily(gas));
        const bool decay = in.sensorDecay && !doc.IsGasNoSensor(gas);
        const GasPtr held = doc.GetGas(gas);
        const Gas& g = *held;
        // A column whose gas has gaps of its own shows no reading where it has none.
        const std::shared_ptr<const ReadingTimeline> own = doc.GetGasTimeline(gas);
        const bool ownGaps = own != line && own->HasGaps();
        JoinedParts::ModeCursor parts(doc.GetJoinedPartSampleCounts(), doc.GetJoinedPartDeviceCodes());
        for (const Stretch& stretch : stretches) {
            for (int k = stretch.from; k <= stretch.to; ++k) {
                if (ownGaps && !own->IsReading(k)) {
                    sheet.AddEmpty(int(c));
                    continue;
                }
                const int mode = partScaling ? parts.ModeAt(k) : family;
                // As CSessionDoc::GetReading reads it, without its per-reading look-ups.
                float value = scaledForm ? g.GetScaledReadingAt(k) : g.GetReadingAt(k, mode);
                if (decay)
                    value = CsvExport::ApplySensorDecay(value, k + 1, count0, in.decayStartLevel,
                                                        in.decayEndLevel);
                if (suppress && value < 0.0f)
                    value = 0.0f;
                sheet.AddValue(int(c), k, TabulatedTable::Scale(value, decimals));
            }
        }
    }
    sheet.SetTableSize(int(gases.size()), rows);
    sheet.SetStartAndStep(stretches.empty() ? range.time : OleDateTime(stretches.front().time),
                          OleDateTimeSpan(line->Step()));

    const std::vector<GraphLabel> events = CsvExport::EventLabels(in.chartLabels);
    int index = 0;
    for (const GraphLabel& label : events)
        sheet.AddEvent(index++, label.eventDetailFlag != 0 ? 1 : 0, OleDateTime(label.xValue), label.text);
    sheet.SetEventCount(index);
}

void OnTabulatedView(CGraphView& view)
{
    for (;;) {
        if (view.GetDocument()->HasMixedGases()) {
            Prompt::current().information(QString::fromLatin1(kMixedGases), QStringLiteral("Trelvix"));
            return;
        }
        CSpreadSheet sheet(&view);
        {
            CCommsMsgDlg wait(&view, T("Loading - Please Wait") + QStringLiteral("..."),
                              QStringLiteral("Trelvix"), false);
            wait.ShowIcon(wait.style()->standardIcon(QStyle::SP_MessageBoxInformation));
            wait.show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            Collect(view, sheet);
            wait.accept();
        }
        sheet.exec();
        if (!sheet.m_exportRequested)
            return;
        GraphExportCommands::OnExport(view);
    }
}

} // namespace TabulatedView
