#pragma once
// The K7 production test report opened from the Corvelle manufacturing page: maps the page's summary
// onto the report's fields and shows CK7TestReportDlg modally. The application installs one at
// start-up. The summary carries the SIM password and PIN: they go into the dialog only, never a log.
// Thread rule: user-interface thread only.

#include "params/pages/K7TestSummary.h"
#include "service/report/K7TestReport.h"

class K7TestReportService : public K7TestReportHost
{
public:
    // The report's fields from a summary (pure).
    static k7report::Fields FieldsOf(const K7TestSummary& summary);
    void ShowK7TestReport(QWidget* parent, const K7TestSummary& summary) override;
};
