// The graph view's options and styles commands: the dialogs get copies of the view's records and
// clones of the displayed traces; "Use" takes them back, sets the modified flag and posts "Recreate
// Graphs", which rebuilds the displayed traces and the charts from the per-gas list. Cancel changes
// nothing.
#include "graph/GraphView.h"

#include "data/model/Gas.h"
#include "graph/GraphHost.h"
#include "graph/OriginShift.h"
#include "graph/SessionDoc.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/GraphOptionsDialog.h"
#include "graph/dialogs/GraphStylesDialog.h"
#include "tables/AppMessages.h"

namespace {

// Service feature that lets events with extended text keep their own times in an origin shift.
constexpr int kExtendedTextFeature = 9;

} // namespace

std::vector<std::unique_ptr<GraphTrace>> CGraphView::cloneDisplayed() const
{
    std::vector<std::unique_ptr<GraphTrace>> clones;
    for (const GraphTrace* t : m_displayed)
        clones.push_back(t->Clone());
    return clones;
}

void CGraphView::takeClonesBack(std::vector<std::unique_ptr<GraphTrace>>& clones)
{
    std::vector<int> shown; // gas indexes of the displayed traces, before any is replaced
    for (const GraphTrace* t : m_displayed)
        shown.push_back(t->gasIndex);
    for (auto& clone : clones) {
        if (!clone || !graphdialogs::CloneGoesBack(clone->gasIndex, TraceCount()))
            continue; // a clone that names no trace of the view is dropped
        m_state.traces[std::size_t(clone->gasIndex)] = std::move(clone);
    }
    clones.clear();
    // Until "Recreate Graphs" rebuilds it, the displayed list points at the traces now in place.
    for (std::size_t i = 0; i < m_displayed.size(); ++i)
        m_displayed[i] = m_state.traces[std::size_t(shown[i])].get();
}

void CGraphView::OnGraphPreferences()
{
    ShowGraphOptions(false, 0);
}

void CGraphView::ShowGraphOptions(bool onRange, int trace)
{
    const OleDateTime sessionStart = m_doc->GetStartTime();
    CGraphOptionsDialog dlg(this);
    dlg.m_options = m_state.options;
    // The start of relative time from a date begins at the session start unless the user chose one.
    if (dlg.m_options.timeAxisMode != 2 || !dlg.m_options.relativeStart.isValid())
        dlg.m_options.relativeStart = sessionStart;
    dlg.m_gasAction = m_state.gasAction;
    dlg.m_page = onRange ? CGraphOptionsDialog::RangePage : CGraphOptionsDialog::GeneralPage;
    dlg.m_rangeRow = onRange ? trace : 0;
    dlg.m_mixed = m_doc->HasMixedGases();
    dlg.m_deviceCode = int(m_doc->GetDeviceCode());
    dlg.m_sessionStart = sessionStart;
    dlg.m_axes = m_axes;
    dlg.m_traces = cloneDisplayed();
    dlg.m_showAction = m_doc->IsAveragedData() || (m_doc->GetGasCount() > 0 && m_doc->GetGasFamily(0) == 1);
    if (dlg.DoModal() != QDialog::Accepted)
        return; // the clones go with the dialog

    if (dlg.m_mixed) {
        for (const auto& clone : dlg.m_traces)
            if (clone && clone->gasIndex >= 0 && clone->gasIndex < m_doc->GetGasCount())
                if (const GasPtr gas = m_doc->GetGas(clone->gasIndex))
                    gas->SetTimeOffset(OleDateTime(clone->timeOffset));
    }
    takeClonesBack(dlg.m_traces);
    m_state.options = dlg.m_options;
    m_state.gasAction = dlg.m_gasAction;
    // A start that does not convert moves nothing.
    if (!dlg.m_mixed && dlg.m_sessionStart.isValid())
        ShiftSessionOrigin(dlg.m_sessionStart);
    m_modified = 1;
    PostRegisteredMessage(this, msg::RecreateGraphs);
}

void CGraphView::OnGraphStyle()
{
    CGraphStylesDialog dlg(this);
    dlg.m_options = m_state.options;
    dlg.m_overlayFonts = m_state.overlayFonts;
    dlg.m_separateFonts = m_state.separateFonts;
    dlg.m_colours = m_state.colours;
    dlg.m_traceCount = int(m_displayed.size());
    dlg.m_gasAction = m_state.gasAction;
    dlg.m_mixed = m_doc->HasMixedGases();
    dlg.m_axes = m_axes;
    dlg.m_traces = cloneDisplayed();
    for (const GraphTrace* t : m_displayed) {
        dlg.m_traceAxes.push_back(t->yAxisIndex);
        dlg.m_traceNames << t->name;
    }
    if (dlg.DoModal() != QDialog::Accepted)
        return;
    takeClonesBack(dlg.m_traces);
    m_state.options = dlg.m_options;
    m_state.overlayFonts = dlg.m_overlayFonts;
    m_state.separateFonts = dlg.m_separateFonts;
    m_state.colours = dlg.m_colours;
    m_state.gasAction = dlg.m_gasAction;
    m_modified = 1;
    PostRegisteredMessage(this, msg::RecreateGraphs);
}

void CGraphView::ShiftSessionOrigin(const OleDateTime& newStart)
{
    GraphHost* host = GraphHost::current();
    ::ShiftSessionOrigin(*m_doc, newStart, host && host->HasServiceFeature(kExtendedTextFeature));
}
