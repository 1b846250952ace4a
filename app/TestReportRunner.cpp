#include "app/TestReportRunner.h"

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "export/ChartModuleApi.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "service/report/TestReportDlg.h"
#include "sessions/ChartModule.h"

namespace TestReportRunner {
namespace {

CCommsBase* Comms(CTrelvixApp& app)
{
    CMainFrame* frame = app.GetMainFrame();
    return frame ? frame->m_comms.get() : nullptr;
}

void Run(CTrelvixApp& app, CTestReportDlg& dialog, bool connected)
{
    if (connected) {
        if (CMainFrame* frame = app.GetMainFrame())
            frame->SetCommsOperation(CMainFrame::OP_TEST_REPORT);
    }
    app.ApplyLanguageFont(&dialog);
    dialog.exec();
}

} // namespace

void RunConnected(CTrelvixApp& app, bool autoCsv)
{
    if (!ChartModule()) // the report's list and printing
        return;
    CTestReportDlg dialog(Comms(app));
    dialog.m_autoCsv = autoCsv;
    Run(app, dialog, true);
}

void RunForGraph(CTrelvixApp& app, CGraphView& view)
{
    CTestReportDlg dialog(Comms(app));
    const ChartModuleApi& charts = *LoadedChartModule(); // loaded: a session window is open
    const CSessionDoc* doc = view.GetDocument();
    const int interval = doc && charts.gasCount(*doc) > 0 ? charts.gasLogInterval(*doc, 0) : 1;
    dialog.m_times = testreport::ResponseTimesFromT90(view.State().t90, interval);
    // The linearity report goes along when the window shows a linearisation log of the unit.
    CCommsBase* comms = Comms(app);
    if (QTableView* list = comms ? charts.linearityListFor(view, comms->GetSerialNumberText()) : nullptr) {
        dialog.m_linearity = true;
        dialog.m_linearityList = list;
    }
    Run(app, dialog, true);
}

void RunStored(CTrelvixApp& app, const QByteArray& image)
{
    if (!ChartModule()) // the report's list and printing
        return;
    CTestReportDlg dialog(Comms(app)); // read only for the connected unit's type
    dialog.m_connectedMode = false;
    *dialog.m_parameters = image;
    Run(app, dialog, false);
}

} // namespace TestReportRunner
