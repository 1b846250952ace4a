/*
 * Fills the chart module's function table once, as a constant, and hands out its address through
 * the one exported C entry point. Each slot is either a capture-free lambda, which converts to the
 * plain function pointer the table holds, or the address of an existing function. Most lambdas
 * forward one call to the session document, graph view, list or dialog they receive. The table is
 * built by position, so its initializers must stay in the same order as the members of
 * ChartModuleApi. Slots of the same type, such as gasLogInterval and gasReadingCount, would still
 * compile if swapped but would then answer the wrong question.
 */
#include "export/ChartModuleApi.h"

#include "export/ExportHost.h"
#include "export/ExportQR3.h"
#include "export/GraphExportCommands.h"
#include "export/ListCtrlPrint.h"
#include "export/ReportTextWalker.h"
#include "export/SessionInfoText.h"
#include "export/SpreadShtList.h"
#include "graph/GraphExportHost.h"
#include "graph/GraphHost.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "graph/SessionFrame.h"
#include "graph/dialogs/GraphSelectDlg.h"

namespace {

// Aggregate initialization by position: the n-th initializer fills the n-th member of
// ChartModuleApi, and each lambda here captures nothing so it converts to that member's function
// pointer.
const ChartModuleApi kApi{
    [] { return static_cast<CDocument*>(new CSessionDoc); },
    [](CDocument* document) -> QWidget* {
        // qobject_cast gives null for a null document or a document of another type, and that case
        // falls through to a plain widget named "GraphView" in place of a graph.
        if (auto* doc = qobject_cast<CSessionDoc*>(document))
            return new CGraphView(doc);
        auto* plain = new QWidget;
        plain->setObjectName(QStringLiteral("GraphView"));
        return plain;
    },
    [] { return static_cast<QMdiSubWindow*>(new CSessionFrame); },

    &GraphHost::install,
    &GraphHost::current,
    &ExportHost::install,
    [] { return &ExportHost::current(); },
    &GraphExportHost::install,
    &GraphExportHost::current,
    [] { return static_cast<GraphExportHost*>(new GraphExportCommands); },

    [](const CSessionDoc& doc) { return doc.GetGasCount(); },
    [](const CSessionDoc& doc, int gas) { return doc.GetGasLogInterval(gas); },
    [](const CSessionDoc& doc, int gas) { return doc.GetGasReadingCount(gas); },
    [](const CSessionDoc& doc, int gas, int index, int flag) { return doc.GetReading(gas, index, flag); },
    [](const CSessionDoc& doc) { return doc.GetSerialNumber(); },
    [](const CSessionDoc& doc) { return doc.GetStartTime(); },
    [](CGraphView& view, int position) { return view.CopyVisibleTrace(position); },
    [](const CGraphView& view, const QString& serial) { return view.LinearityListFor(serial); },
    &RunGraphSelect,

    [](QWidget* parent) { return new CSpreadShtList(parent); },
    [](CSpreadShtList& list, int table, int rows, int columns) { list.SizeFlagTable(table, rows, columns); },
    [](CSpreadShtList& list, int table, int row, int column, bool on) {
        list.SetFlag(table, row, column, on);
    },
    [](const CSpreadShtList& list) { return list.SelectedRows(); },
    [](const std::function<void(CListCtrlPrint&)>& setUp) {
        // The print job is a local, so it exists only for this call: the caller's setUp configures
        // it, and then OnFilePrint runs it before it is destroyed.
        CListCtrlPrint job;
        setUp(job);
        job.OnFilePrint();
    },
    [](const QString& text, const ReportTextOptions& options) { return WalkReportText(text, options); },
    [] { return &linearreport::ColumnTitles(); },
    [] { return &linearreport::ColumnPercents(); },
    &linearreport::SplitText,

    [](QWidget* parent, int& choice, QString& folder) {
        // The dialog starts from the caller's choice and folder, and they are written back only
        // when it is accepted, so a cancel leaves both arguments as they were.
        CExportQR3 dialog(parent);
        dialog.choice = choice;
        dialog.folder = folder;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice = dialog.choice;
        folder = dialog.folder;
        return true;
    },
    &SessionInfo::LinkModel,
};

} // namespace

// extern "C" with default visibility keeps the name unmangled and exported, so the loader can find
// it by TRELVIX_CHART_MODULE_ENTRY; every call returns the same static table.
extern "C" __attribute__((visibility("default"))) const ChartModuleApi* trelvix_chart_module()
{
    return &kApi;
}
