#pragma once
// Runs the test report dialog (CTestReportDlg, no parent, modal) for its three openers: the main
// frame's command and finished dispatch write (the connected unit; the dispatch write asks for the
// automatic CSV), the graph window's command (the connected unit with the window's response-time
// results in seconds), and the file browser's QEL INFO (a unit image's first bytes).
// Thread rule: user-interface thread only.

#include <QByteArray>

class CCommsBase;
class CGraphView;
class CTrelvixApp;

namespace TestReportRunner {

void RunConnected(CTrelvixApp& app, bool autoCsv);
void RunForGraph(CTrelvixApp& app, CGraphView& view);
void RunStored(CTrelvixApp& app, const QByteArray& image);

} // namespace TestReportRunner
