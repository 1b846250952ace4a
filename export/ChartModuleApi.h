#pragma once
// The entry points of the chart module (libtrelvix-charts.so beside the program, or in
// <program folder>/../lib/trelvix): the chart control, the session windows and graph view, and the
// export and print code, with QCustomPlot and Qt's printing behind them. The program loads the module
// the first time a session window, graph, print or print preview is wanted (sessions/ChartModule.h),
// so a start that shows only the start page maps none of them. Programs that link this code straight
// in (tests, benchmarks) get the same table without loading anything.
//
// Everything a higher layer asks of this code goes through the table: the program's own copy of the
// lower layers (platform to comms) serves the module too, so there is one copy of every singleton.
// User-interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "graph/LinearityReport.h"
#include "platform/OleDateTime.h"

class CDocument;
class CGraphView;
class CListCtrlPrint;
class CSessionDoc;
class CSpreadShtList;
class ExportHost;
class GraphExportHost;
class GraphHost;
class QMdiSubWindow;
class QTableView;
class QWidget;
struct ReportTables;
struct ReportTextOptions;

struct ChartModuleApi
{
    // ---- Session windows (the session template's factories).
    CDocument* (*newSessionDoc)();
    // The graph view of a session document; a plain widget for any other document.
    QWidget* (*newSessionView)(CDocument* document);
    QMdiSubWindow* (*newSessionFrame)();

    // ---- Hosts the shell installs into the module's code (null removes; the previous one back).
    GraphHost* (*installGraphHost)(GraphHost* host);
    GraphHost* (*currentGraphHost)();
    ExportHost* (*installExportHost)(ExportHost* host);
    ExportHost* (*currentExportHost)();
    GraphExportHost* (*installGraphExportHost)(GraphExportHost* host);
    GraphExportHost* (*currentGraphExportHost)();
    // The graph window's export, print and e-mail commands (owned by the caller).
    GraphExportHost* (*newGraphExportCommands)();

    // ---- A session window's document and view.
    int (*gasCount)(const CSessionDoc& doc);
    int (*gasLogInterval)(const CSessionDoc& doc, int gas);
    int (*gasReadingCount)(const CSessionDoc& doc, int gas);
    float (*reading)(const CSessionDoc& doc, int gas, int index, int flag);
    std::uint64_t (*serialNumber)(const CSessionDoc& doc);
    OleDateTime (*startTime)(const CSessionDoc& doc);
    bool (*copyVisibleTrace)(CGraphView& view, int position);
    QTableView* (*linearityListFor)(const CGraphView& view, const QString& unitSerialText);
    // The Graph Select dialog over `titles`; the chosen row, or -1.
    int (*runGraphSelect)(QWidget* parent, const QString& titles);

    // ---- Lists, reports and printing.
    CSpreadShtList* (*newSpreadList)(QWidget* parent);
    void (*sizeFlagTable)(CSpreadShtList& list, int table, int rows, int columns);
    void (*setFlag)(CSpreadShtList& list, int table, int row, int column, bool on);
    std::vector<int> (*selectedRows)(const CSpreadShtList& list);
    // A list print job, set up by `setUp`, then run (the print dialog, preview and printing).
    void (*printList)(const std::function<void(CListCtrlPrint& job)>& setUp);
    ReportTables (*walkReportText)(const QString& text, const ReportTextOptions& options);
    const std::array<const char*, linearreport::kColumns>* (*linearityColumnTitles)();
    const std::array<int, linearreport::kColumns>* (*linearityColumnPercents)();
    QList<QStringList> (*splitLinearityText)(const QString& text);

    // ---- Export of sessions.
    // The QR3 export dialog: true when accepted, with the choice (0 to a folder, 1 by e-mail) and folder.
    bool (*runExportQR3)(QWidget* parent, int& choice, QString& folder);
    int (*linkModel)(const QString& linkName, bool overIrDA);
};

inline constexpr const char* kChartModuleFileName = "libtrelvix-charts.so";

// The module's one entry point: the table, filled.
extern "C" {
using TrelvixChartModuleEntry = const ChartModuleApi* (*)();
}
#define TRELVIX_CHART_MODULE_ENTRY "trelvix_chart_module"
