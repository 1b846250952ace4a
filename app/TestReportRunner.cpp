#include "app/TestReportRunner.h"

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "service/report/TestReportDlg.h"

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
    CTestReportDlg dialog(Comms(app));
    dialog.m_autoCsv = autoCsv;
    Run(app, dialog, true);
}

void RunForGraph(CTrelvixApp& app, CGraphView& view)
{
    CTestReportDlg dialog(Comms(app));
    const CSessionDoc* doc = view.GetDocument();
    const int interval = doc && doc->GetGasCount() > 0 ? doc->GetGasLogInterval(0) : 1;
    dialog.m_times = testreport::ResponseTimesFromT90(view.State().t90, interval);
    // The linearity report goes along when the window shows a linearisation log of the unit.
    CCommsBase* comms = Comms(app);
    if (QTableView* list = comms ? view.LinearityListFor(comms->GetSerialNumberText()) : nullptr) {
        dialog.m_linearity = true;
        dialog.m_linearityList = list;
    }
    Run(app, dialog, true);
}

void RunStored(CTrelvixApp& app, const QByteArray& image)
{
    CTestReportDlg dialog(Comms(app)); // read only for the connected unit's type
    dialog.m_connectedMode = false;
    *dialog.m_parameters = image;
    Run(app, dialog, false);
}

} // namespace TestReportRunner
