#pragma once
// The linearity report window a graph window owns (made hidden with it, shown and hidden by command
// 32970). The service layer implements it (the window with its list); the graph window hands it each
// new report and reads its list for the test report. Ownership: a child window of the graph view,
// deleted with it. Thread rule: user-interface thread only.

#include "graph/LinearityReport.h"

class QTableView;
class QWidget;

class LinearityReportWindow
{
public:
    virtual ~LinearityReportWindow() = default;

    // Title, rows and cell marks of `report` (the first report inserts the rows, later ones overwrite
    // their cells).
    virtual void SetReport(const linearreport::Report& report) = 0;
    // The window, to show, hide and raise.
    virtual QWidget* Window() = 0;
    // The report list (the test report prints it as its second list).
    virtual QTableView* List() = 0;
};
